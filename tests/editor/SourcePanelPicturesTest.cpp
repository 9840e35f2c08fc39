// The source panels as a person sees them, drawn offscreen and compared with pictures checked by eye: each
// kind in the normal width, the envelope generator and the XY pad also wide. LUMENOR_UPDATE_GOLDEN=1 writes
// them anew into tests/golden/.
#include "gui/ImageFile.h"
#include "tools/editorshot/EditorShot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Picture {
    const char* name;
    EditorShot shot;
};

EditorShot panel(const char* source, std::vector<std::pair<std::string, std::string>> set, bool wide = false) {
    EditorShot s;
    s.source = source;
    s.set = std::move(set);
    s.wide = wide;
    s.modulation = true;
    return s;
}

std::vector<Picture> pictures() {
    const std::vector<std::pair<std::string, std::string>> eg = {
        {"Num Active EGs", "2"},      {"EG 2 Delay", "100 ms"}, {"EG 2 Attack", "300 ms"},
        {"EG 2 Hold", "200 ms"},      {"EG 2 Decay", "500 ms"}, {"EG 2 Sustain", "-6 dB"},
        {"EG 2 Release", "1.2 s"},    {"EG 2Triggering", "MIDI"}};
    const std::vector<std::pair<std::string, std::string>> xy = {{"Num Active XY Controllers", "3"},
                                                                 {"XY Controller 1 Hor", "0.4"},
                                                                 {"XY Controller 1 Ver", "-0.3"},
                                                                 {"XY Controller 3 Hor", "-0.6"},
                                                                 {"XY Controller 3 Ver", "0.7"}};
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

const std::string kGolden = std::string(LUMENOR_SOURCE_ROOT) + "/tests/golden/";

class SourcePanelPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(SourcePanelPicture, LooksAsChecked) {
    const Picture& picture = GetParam();
    std::string error;
    const gui::PixelBuffer drawn = picture.shot.render(error);
    ASSERT_GT(drawn.width(), 0) << error;
    const std::string path = kGolden + picture.name + ".png";
    if (const char* update = std::getenv("LUMENOR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        ASSERT_TRUE(gui::writePng(drawn, path)) << path;
        return;
    }
    const std::optional<gui::PixelBuffer> expected = gui::readPng(path);
    ASSERT_TRUE(expected) << "no picture " << path << " (LUMENOR_UPDATE_GOLDEN=1 writes it)";
    gui::PixelBuffer difference;
    const gui::ImageComparison result = gui::compareImages(drawn, *expected, 2, &difference);
    ASSERT_TRUE(result.sameSize) << drawn.width() << " x " << drawn.height();
    EXPECT_LE(result.differingPixels, drawn.width() * drawn.height() / 2000)
        << result.differingPixels << " pixels differ by up to " << result.largestDifference << "; see "
        << (gui::writePng(difference, kGolden + picture.name + "-difference.png") ? "" : "(unwritten) ")
        << kGolden << picture.name << "-difference.png";
}

INSTANTIATE_TEST_SUITE_P(SourcePanel, SourcePanelPicture, ::testing::ValuesIn(pictures()),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

} // namespace
