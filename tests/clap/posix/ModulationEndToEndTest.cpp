// Modulation as a person makes and sees it in a host: an XLFO's handle dragged onto Filter 1 Freq with
// xdotool creates slot 1, which the host hears as whole gestures and one Undo takes back; with audio
// playing, the modulated knob's live mark moves on screen and nothing else does, and it rests when the
// host stops processing.
#include "editor/ModulationSection.h"
#include "editor/TopBar.h"
#include "tests/clap/ProcessRig.h"
#include "tests/clap/posix/OpenEditor.h"
#include "support/posix/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace editortest;

constexpr int kXLFO1 = 8;

// Each modulation test needs the shared virtual display; a failed assertion in SetUp skips the
// test body.
class ModulationEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        auto& display = testsupport::XvfbDisplay::shared();
        ASSERT_TRUE(display.running()) << display.error();
    }
};

// Sets parameters by their value texts, as automation before the editor opens.
void setByText(claphost::PluginInstance& instance, const std::vector<std::pair<int, std::string>>& values) {
    // All values go into one event list at time 0 and are sent with one flush; a text the plug-in
    // cannot parse fails the test, but a failed ASSERT here returns only from this helper.
    claphost::InputEventList events;
    for (const auto& [id, text] : values) {
        const std::optional<double> value = instance.textToValue(clap_id(id), text);
        ASSERT_TRUE(value.has_value()) << text;
        events.paramValue(0, clap_id(id), *value);
    }
    claphost::OutputEventList ignored;
    ASSERT_TRUE(instance.flushParams(events, ignored));
}

TEST_F(ModulationEndToEnd, AnXlfoDraggedOntoFilter1FreqCreatesSlot1AndOneUndoRemovesIt) {
    // Scoped, so the setting is put back when the test ends.
    ScopedSetting modulation{"ShowModulation", 1, 0};
    OpenEditor e(640, 510);
    ASSERT_NE(e.plugin.instance, nullptr);
    LumenorPlugin reference;
    const int freq = reference.filters.typedSet(0)->freq.id();
    const ModulationSlotParameterSet& slot = *reference.slots.typedSet(0);
    const int numSlots = reference.slots.numActiveParameter().id();
    // One active XLFO before the editor opens, so that its drag handle is on screen.
    setByText(*e.plugin.instance, {{reference.xlfos.numActiveParameter().id(), "1"}});
    ASSERT_TRUE(e.open());
    e.pump();
    e.edits();

    // Where things are: the same editor in this process.
    reference.settings().showModulation.assign(true);
    reference.setParameterValue(reference.xlfos.numActiveParameter().id(), 1.0f, 0);
    LumenorInterface layout(reference);
    const gui::Point handle = layout.modulation().sources().dragHandleOf(kXLFO1)->rectInRoot().center();
    const gui::Point knob = layout.controlFor(freq)->rectInRoot().center();
    const gui::Point undo = layout.topBar().undoButton().rectInRoot().center();

    ASSERT_TRUE(xdotool(at(e, handle) + " mousedown 1"));
    e.pump(0.05);
    // Eight moves along the straight line from handle to knob, at t = 0.125, 0.25 and so on up to
    // 1 at the knob, each pumped so the editor follows the drag.
    for (int step = 1; step <= 8; ++step) {
        const float t = float(step) / 8.0f;
        ASSERT_TRUE(xdotool(at(e, {handle.x + (knob.x - handle.x) * t, handle.y + (knob.y - handle.y) * t})));
        e.pump(0.03);
    }
    ASSERT_TRUE(xdotool("mouseup 1"));
    e.pump();

    claphost::PluginInstance& plugin = *e.plugin.instance;
    // The drop must give one active slot, with XLFO 1 as source and Filter 1 Freq as target,
    // checked through the host's text for each value.
    EXPECT_EQ(*plugin.paramValue(clap_id(numSlots)), 1.0);
    EXPECT_EQ(plugin.valueToText(clap_id(slot.source.id()), *plugin.paramValue(clap_id(slot.source.id()))), "XLFO 1");
    EXPECT_EQ(plugin.valueToText(clap_id(slot.target.id()), *plugin.paramValue(clap_id(slot.target.id()))),
              "Filter 1 Freq");
    // Every slot parameter the drop set came as a whole gesture, and nothing else moved.
    const std::vector<std::string> edits = e.edits(true);
    // For each of source, target, level and slot count, the first begin, value and end logged for
    // that id must come in that order.
    for (int id : {slot.source.id(), slot.target.id(), slot.level.id(), numSlots}) {
        const auto begin = std::find(edits.begin(), edits.end(), "begin " + std::to_string(id));
        const auto value = std::find(edits.begin(), edits.end(), "value " + std::to_string(id));
        const auto end = std::find(edits.begin(), edits.end(), "end " + std::to_string(id));
        ASSERT_TRUE(begin != edits.end() && value != edits.end() && end != edits.end()) << id;
        EXPECT_TRUE(begin < value && value < end) << id;
    }
    // No log entry may mention the frequency id: the drop adds a slot and leaves the knob's own
    // value alone.
    for (const std::string& edit : edits)
        EXPECT_EQ(edit.find(" " + std::to_string(freq)), std::string::npos) << "the knob itself was not edited";

    // One click of the top bar's undo button must take back the whole drop.
    ASSERT_TRUE(xdotool(at(e, undo) + " click 1"));
    e.pump();
    EXPECT_EQ(*plugin.paramValue(clap_id(numSlots)), 0.0);
    EXPECT_EQ(*plugin.paramValue(clap_id(slot.source.id())), 0.0) << "the slot is empty again";
}

TEST_F(ModulationEndToEnd, TheModulatedKnobsMarkMovesWhileAudioPlaysAndRestsWhenProcessingStops) {
    OpenEditor e;
    ASSERT_NE(e.plugin.instance, nullptr);
    claphost::PluginInstance& plugin = *e.plugin.instance;
    LumenorPlugin reference;
    const XLFOParameterSet& xlfo = *reference.xlfos.typedSet(0);
    const ModulationSlotParameterSet& slot = *reference.slots.typedSet(0);
    // An XLFO at 1.7 Hz, stepping between 1 and -1 with glide 100, modulates the frequency through
    // slot 1.
    setByText(plugin, {{reference.xlfos.numActiveParameter().id(), "1"},
                       {xlfo.frequency.id(), "1.7 Hz"},
                       {xlfo.glide.id(), "100"},
                       {xlfo.steps.typedSet(0)->value.id(), "1"},
                       {xlfo.steps.typedSet(1)->value.id(), "-1"},
                       {reference.slots.numActiveParameter().id(), "1"},
                       {slot.source.id(), "XLFO 1"},
                       {slot.target.id(), "Filter 1 Freq"},
                       // In the middle, so that the mark swings both ways instead of resting at the top.
                       {reference.filters.typedSet(0)->freq.id(), "1 kHz"}});
    // Activated before the editor opens, with blocks of 32 to 256 frames; 256 is the size the
    // audio thread runs.
    ASSERT_TRUE(plugin.activate(48000.0, 32, 256));
    ASSERT_TRUE(e.open());

    std::atomic<bool> playing{true};
    std::atomic<int> failures{0};
    // Plays as a host would, in 256-frame blocks until told to stop, each followed by a sleep of
    // 5333 µs, which is 256 / 48000 s; failures are counted so the main thread can check them
    // after the join.
    std::thread audio([&] {
        claptest::ProcessRig rig(plugin, 256);
        if (!plugin.startProcessing()) ++failures;
        while (playing.load()) {
            if (!rig.run({256})) ++failures;
            std::this_thread::sleep_for(std::chrono::microseconds(5333)); // about real time
        }
        plugin.stopProcessing();
    });

    // A default-built instance, used only for the knob's rectangle.
    LumenorPlugin placed;
    LumenorInterface layout(placed);
    const gui::Rect dial = layout.controlFor(placed.filters.typedSet(0)->freq.id())->rectInRoot();
    // Counts pixels whose low 24 bits differ between two captures over their common area and sets
    // box to the bounding rectangle of them, with exclusive right and bottom edges; when nothing
    // differs, box is empty.
    auto differences = [](const claphost::HostWindow::Image& a, const claphost::HostWindow::Image& b, gui::Rect& box) {
        int count = 0;
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (int y = 0; y < std::min(a.height, b.height); ++y)
            for (int x = 0; x < std::min(a.width, b.width); ++x)
                if ((a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF)) {
                    ++count;
                    left = std::min(left, float(x));
                    top = std::min(top, float(y));
                    right = std::max(right, float(x + 1));
                    bottom = std::max(bottom, float(y + 1));
                }
        box = count ? gui::Rect::fromEdges(left, top, right, bottom) : gui::Rect{};
        return count;
    };

    // Frames 100 ms apart over more than a cycle: the mark moves between some of them, and only the knob
    // changes.
    e.pump(0.6);
    // After 0.6 s of settling, five frames 100 ms apart span 0.5 s, close to the 1.7 Hz period of
    // about 0.59 s.
    claphost::HostWindow::Image previous = e.window.capture();
    int moved = 0;
    gui::Rect changed, everything;
    for (int frame = 0; frame < 5; ++frame) {
        e.pump(0.1);
        claphost::HostWindow::Image next = e.window.capture();
        if (differences(previous, next, changed) > 0) {
            ++moved;
            // The union of every changed box, all of which must lie inside the knob.
            everything = everything.isEmpty() ? changed : everything.united(changed);
        }
        previous = std::move(next);
    }
    EXPECT_GE(moved, 3) << "the live mark did not move";
    // right() and bottom() are exclusive, hence the minus one to test the last pixel inside.
    EXPECT_TRUE(dial.contains(everything.origin()) &&
                dial.contains({everything.right() - 1.0f, everything.bottom() - 1.0f}))
        << "something outside the knob changed: " << everything.x << "," << everything.y << " " << everything.width
        << "x" << everything.height;

    // Clearing the flag ends the audio loop, which calls stopProcessing before the join returns.
    playing = false;
    audio.join();
    EXPECT_EQ(failures.load(), 0);
    // 0.4 s for the mark to come to rest; two captures taken 0.2 s apart must then be identical.
    e.pump(0.4);
    const claphost::HostWindow::Image rest = e.window.capture();
    e.pump(0.2);
    EXPECT_EQ(differences(rest, e.window.capture(), changed), 0) << "the mark moved without processing";
    // Deactivated only after processing has stopped on the audio thread.
    plugin.deactivate();
}

} // namespace
