// The editor as a person sees it, drawn offscreen and compared with pictures checked by eye: the defaults,
// a changed state, a hovered knob, an open option menu, both widths and two scales. The same pictures hold
// for every platform (the canvas draws the same pixels everywhere). LUMENOR_UPDATE_GOLDEN=1 writes the
// pictures anew into tests/golden/ instead of comparing, after a change that is meant to show.
#include "gui/ImageFile.h"
#include "persistence/SharedSettings.h"
#include "product/LumenorShared.h"
#include "tools/editorshot/EditorShot.h"

#include "tests/editor/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

EditorShot changedState() {
    EditorShot s;
    s.set = {{"Num Active Filters", "3"},       {"Routing", "3"},
             {"Filter 1 Enabled", "Enabled"},   {"Filter 2 Enabled", "Enabled"},
             {"Filter 3 Enabled", "Enabled"},   {"Filter 1 Freq", "800 Hz"},
             {"Filter 1 Peak", "0.7"},          {"Filter 2 Response", "HP"},
             {"Filter 2 Slope", "48"},          {"Filter 2 Characteristic", "Tube"},
             {"Filter 3 Response", "BP"},       {"Filter 3 Linked", "Linked"},
             {"Filter 1 Pan", "0.5"},           {"Mix", "70"},
             {"Routing Mode", "Mid/Side"},      {"Auto Mute Self-Osc", "Off"}};
    return s;
}

std::vector<Picture> pictures() {
    std::vector<Picture> all;
    all.push_back({"editor-defaults", EditorShot{}});
    all.push_back({"editor-changed", changedState()});
    EditorShot hover = changedState();
    hover.hover = "Filter 1 Peak";
    all.push_back({"editor-hover-knob", hover});
    EditorShot menu = changedState();
    menu.openMenu = "Filter 2 Characteristic";
    all.push_back({"editor-open-menu", menu});
    EditorShot wide = changedState();
    wide.wide = true;
    all.push_back({"editor-wide", wide});
    EditorShot doubled = changedState();
    doubled.scale = 2.0f;
    all.push_back({"editor-scale-2", doubled});
    EditorShot wideDoubled = EditorShot{};
    wideDoubled.wide = true;
    wideDoubled.scale = 2.0f;
    all.push_back({"editor-wide-scale-2", wideDoubled});
    // The filter display: every response and slope, pan curves, a linked group with its handle, a held dot.
    EditorShot display;
    display.wide = true;
    display.set = {{"Num Active Filters", "4"},   {"Filter 1 Enabled", "Enabled"}, {"Filter 2 Enabled", "Enabled"},
                   {"Filter 3 Enabled", "Enabled"}, {"Filter 4 Enabled", "Enabled"}, {"Filter 1 Freq", "300 Hz"},
                   {"Filter 1 Peak", "0.7"},          {"Filter 2 Response", "HP"},     {"Filter 2 Freq", "5 kHz"},
                   {"Filter 2 Slope", "48"},          {"Filter 2 Peak", "0.4"},        {"Filter 3 Response", "BP"},
                   {"Filter 3 Freq", "1.2 kHz"},      {"Filter 3 Peak", "0.9"},        {"Filter 4 Freq", "100 Hz"},
                   {"Filter 4 Slope", "24"},          {"Filter 4 Pan", "0.5"},         {"Filter 2 Linked", "Linked"},
                   {"Filter 3 Linked", "Linked"},     {"Filter 4 Linked", "Linked"}};
    display.holdDot = 3;
    all.push_back({"display-four-filters", display});
    EditorShot single;
    single.set = {{"Filter 1 Response", "BP"}, {"Filter 1 Freq", "2 kHz"}, {"Filter 1 Peak", "0.6"},
                  {"Filter 1 Slope", "48"}};
    single.holdDot = 1;
    all.push_back({"display-one-filter", single});
    EditorShot learn = changedState();
    learn.learn = "Filter 2 Peak";
    all.push_back({"editor-midi-learn", learn});
    // Menus whose entries do not depend on the machine's preset folder or controller map.
    EditorShot help;
    help.topMenu = "Help";
    all.push_back({"menu-help", help});
    return all;
}

class EditorPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(EditorPicture, LooksAsChecked) {
    const Picture& picture = GetParam();
    // The Help menu's check mark shows this shared setting, which other tests may have changed.
    const std::shared_ptr<LumenorShared> product = LumenorShared::acquire();
    SharedSettings& shared = product->settings();
    const bool hints = shared.showInteractiveHelp.value();
    shared.showInteractiveHelp.assign(true);
    expectLooksAsChecked(picture);
    shared.showInteractiveHelp.assign(hints);
}

INSTANTIATE_TEST_SUITE_P(Editor, EditorPicture, ::testing::ValuesIn(pictures()), pictureTestName);

} // namespace
