// The XLFO panel as a person sees it, drawn offscreen and compared with pictures checked by eye: one, two and
// sixteen steps, random steps and the keyboard grid of Snap, a selection with the step interface over the
// knobs, tempo sync, in both widths. LUMENOR_UPDATE_GOLDEN=1 writes the pictures anew into tests/golden/.
#include "gui/ImageFile.h"
#include "tools/editorshot/EditorShot.h"

#include "tests/editor/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string stepName(int step, const char* field) {
    return "XLFO 1 Step " + std::to_string(step) + " " + field;
}

EditorShot xlfo(int steps, bool wide) {
    EditorShot s;
    s.modulation = true;
    s.wide = wide;
    s.source = "XLFO 1";
    s.set = {{"Num Active XLFOs", "1"}, {"Num Active XLFO 1 Steps", std::to_string(steps)}};
    // A melody-like pattern, the same for every count.
    const char* values[] = {"0.75", "-0.5", "0.25", "1", "-1", "0.5", "0", "-0.25",
                            "0.6", "-0.8", "0.35", "0.9", "-0.4", "0.1", "-0.65", "0.45"};
    for (int i = 0; i < steps; ++i) s.set.push_back({stepName(i + 1, "Value"), values[i]});
    return s;
}

std::vector<Picture> pictures() {
    std::vector<Picture> all;
    all.push_back({"xlfo-one-step", xlfo(1, false)});
    all.push_back({"xlfo-two-steps", xlfo(2, false)});
    EditorShot sixteen = xlfo(16, false);
    sixteen.set.push_back({stepName(5, "Random"), "Random"});
    sixteen.set.push_back({stepName(12, "Random"), "Random"});
    sixteen.set.push_back({"XLFO 1 Snap", "Snap"});
    all.push_back({"xlfo-sixteen-steps-snap", sixteen});
    EditorShot selection = xlfo(8, false);
    selection.set.push_back({stepName(5, "Glide"), "0.4"});
    selection.set.push_back({stepName(5, "Glide function"), "Sine"});
    selection.ctrlClick = {stepName(3, "Value"), stepName(5, "Value")};
    all.push_back({"xlfo-selection", selection});
    EditorShot wide = xlfo(16, true);
    wide.set.push_back({"XLFO 1 Sync Mode", "1/4"});
    wide.set.push_back({"XLFO 1 MIDI Trigger", "On"});
    all.push_back({"xlfo-wide-sixteen-steps-sync", wide});
    EditorShot wideSelection = xlfo(5, true);
    wideSelection.set.push_back({stepName(2, "Random"), "Random"});
    wideSelection.ctrlClick = {stepName(2, "Value")};
    all.push_back({"xlfo-wide-selection", wideSelection});
    return all;
}

class XLFOPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(XLFOPicture, LooksAsChecked) {
    expectLooksAsChecked(GetParam());
}

INSTANTIATE_TEST_SUITE_P(XLFO, XLFOPicture, ::testing::ValuesIn(pictures()), pictureTestName);

} // namespace
