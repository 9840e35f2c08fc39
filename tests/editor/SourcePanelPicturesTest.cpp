// The source panels as a person sees them, drawn offscreen and compared with pictures checked by eye: each
// kind in the normal width, the envelope generator and the XY pad also wide. LUMENOR_UPDATE_GOLDEN=1 writes
// them anew into tests/golden/.
#include "gui/ImageFile.h"
#include "tools/editorshot/EditorShot.h"

#include "tests/editor/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Builds a shot of the modulation section with the named source selected and the given parameters
// set by their display text; wide picks the wider layout.
EditorShot panel(const char* source, std::vector<std::pair<std::string, std::string>> set, bool wide = false) {
    EditorShot s;
    s.source = source;
    s.set = std::move(set);
    s.wide = wide;
    s.modulation = true;
    return s;
}

std::vector<Picture> pictures() {
    // Two envelope generators are in use and the second is the one set and shown; the first keeps
    // its defaults.
    const std::vector<std::pair<std::string, std::string>> eg = {
        {"Num Active EGs", "2"},      {"EG 2 Delay", "100 ms"}, {"EG 2 Attack", "300 ms"},
        {"EG 2 Hold", "200 ms"},      {"EG 2 Decay", "500 ms"}, {"EG 2 Sustain", "-6 dB"},
        {"EG 2 Release", "1.2 s"},    {"EG 2Triggering", "MIDI"}};
    // Three XY controllers are in use but only the first and third are moved, so set 2 keeps its
    // defaults.
    const std::vector<std::pair<std::string, std::string>> xy = {{"Num Active XY Controllers", "3"},
                                                                 {"XY Controller 1 Hor", "0.4"},
                                                                 {"XY Controller 1 Ver", "-0.3"},
                                                                 {"XY Controller 3 Hor", "-0.6"},
                                                                 {"XY Controller 3 Ver", "0.7"}};
    // Each picture pairs a name, which pictureTestName also turns into the test's name, with its
    // shot.
    return {
        {"panel-eg", panel("EG 2", eg)},
        {"panel-eg-wide", panel("EG 2", eg, true)},
        {"panel-ef", panel("EF 1", {{"Num Active EFs", "1"}, {"EF 1Input", "Side Chain"}, {"EF 1 Release", "800 ms"}})},
        {"panel-midi",
         panel("MIDI 1", {{"Num Active MIDI Sources", "1"}, {"MIDI Source 1 Input", "Controller"},
                          {"MIDI Source 1 Controller Number", "74"}, {"MIDI Source 1 Response Curve", "Exp"}})},
        {"panel-xy", panel("XY 1", xy)},
        {"panel-xy-wide", panel("XY 1", xy, true)},
    };
}

class SourcePanelPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(SourcePanelPicture, LooksAsChecked) {
    expectLooksAsChecked(GetParam());
}

// One test runs for each picture, so a mismatch names the panel whose picture changed.
INSTANTIATE_TEST_SUITE_P(SourcePanel, SourcePanelPicture, ::testing::ValuesIn(pictures()), pictureTestName);

} // namespace
