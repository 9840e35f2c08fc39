// The modulation slots as a person sees them, compared with pictures checked by eye: a few connections
// in both widths (one inverted, one bypassed), a full list scrolled to its end, connections refused as
// loops, and the two hints of an empty list. LUMENOR_UPDATE_GOLDEN=1 writes the pictures anew.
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

const std::string kGolden = std::string(LUMENOR_SOURCE_ROOT) + "/tests/golden/";

class SlotPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(SlotPicture, LooksAsChecked) {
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

INSTANTIATE_TEST_SUITE_P(Slots, SlotPicture, ::testing::ValuesIn(pictures()),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

} // namespace
