// The modulation slots as a person sees them, compared with pictures checked by eye: a few connections
// in both widths (one inverted, one bypassed), a full list scrolled to its end, connections refused as
// loops, and the two hints of an empty list. LUMENOR_UPDATE_GOLDEN=1 writes the pictures anew.
#include "gui/ImageFile.h"
#include "tools/editorshot/EditorShot.h"

#include "tests/editor/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

void addSlot(Settings& set, int slot, const std::string& source, const std::string& target) {
    const std::string name = "Slot " + std::to_string(slot);
    set.push_back({name + " Source", source});
    set.push_back({name + " Target", target});
}

EditorShot withSources() {
    EditorShot s;
    s.modulation = true;
    s.source = "XLFO 1";
    s.set = {{"Num Active XLFOs", "2"}, {"Num Active EGs", "1"}, {"Num Active EFs", "1"},
             {"Num Active MIDI Sources", "1"}, {"Num Active XY Controllers", "1"}};
    return s;
}

EditorShot threeSlots() {
    EditorShot s = withSources();
    s.set.push_back({"Num Active Slots", "3"});
    addSlot(s.set, 1, "XLFO 1", "Filter 1 Freq");
    addSlot(s.set, 2, "EG 1", "XLFO 2 Frequency Offset");
    addSlot(s.set, 3, "MIDI Source 1", "Filter 2 Peak");
    s.set.push_back({"Slot 1 Level", "0.8"});
    s.set.push_back({"Slot 2 Inverted", "Inverted"});
    s.set.push_back({"Slot 3 Bypassed", "Bypassed"});
    return s;
}

EditorShot fullList() {
    EditorShot s = withSources();
    s.set.push_back({"Num Active Slots", "24"});
    const char* sources[] = {"XLFO 1", "XLFO 2", "EG 1", "EF 1", "MIDI Source 1", "XY Controller 1 Hor"};
    const char* targets[] = {"Filter 1 Freq", "Filter 2 Pan", "Filter 3 Peak", "Filter 4 Delay", "Mix",
                             "Output Gain", "EG 1 Attack"};
    for (int k = 1; k <= 24; ++k)
        addSlot(s.set, k, sources[(k - 1) % 6], targets[(k - 1) % 7]);
    s.slotScroll = 10000.0f; // to the end
    return s;
}

EditorShot loops() {
    EditorShot s = withSources();
    s.set.push_back({"Num Active Slots", "4"});
    addSlot(s.set, 1, "XLFO 1", "XLFO 1 Frequency");        // its own parameter
    addSlot(s.set, 2, "XLFO 1", "Filter 1 Freq");           // fine
    addSlot(s.set, 3, "EG 1", "Slot 3 Level");              // its own level
    addSlot(s.set, 4, "XY Controller 1 Ver", "Slot 2 Level"); // fine: another slot's level
    return s;
}

std::vector<Picture> pictures() {
    std::vector<Picture> all;
    all.push_back({"slots-three", threeSlots()});
    EditorShot wide = threeSlots();
    wide.wide = true;
    all.push_back({"slots-three-wide", wide});
    all.push_back({"slots-full-scrolled-to-end", fullList()});
    all.push_back({"slots-loop-warning", loops()});
    EditorShot loopsWide = loops();
    loopsWide.wide = true;
    all.push_back({"slots-loop-warning-wide", loopsWide});
    EditorShot nothing;
    nothing.modulation = true;
    all.push_back({"slots-hint-no-sources", nothing});
    all.push_back({"slots-hint-no-slots", withSources()});
    return all;
}

class SlotPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(SlotPicture, LooksAsChecked) {
    expectLooksAsChecked(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotPicture, ::testing::ValuesIn(pictures()), pictureTestName);

} // namespace
