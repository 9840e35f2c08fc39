// Undo, redo and the A/B compare states of the model: how many steps each history keeps, which state and
// which A/B slot each command leads to, and what a restore tells the listener and the shell.
#include "core/GenericPlugin.h"
#include "core/GenericPluginCompareStates.h"
#include "core/GenericPluginUndoHistory.h"
#include "parameters/FloatPluginParameter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Only parametersChanged and presetChanged are recorded; every other call from the model is
// accepted and ignored.
class RecordingAdapter : public GenericPlugin::Adapter {
public:
    void performEdit(int, float) override {}
    void updateControllerMap() override {}
    void endEdit(int) override {}
    void sendMidiToProcessor(const MidiMessage&) override {}
    void parametersChanged(int index) override { reports.push_back(index); }
    void presetChanged(int flag) override { presetFlags.push_back(flag); }
    void exchangeDisplayData() override {}
    void beginEdit(int) override {}

    std::vector<int> reports;
    std::vector<int> presetFlags;
};

class RecordingListener : public GenericPlugin::Listener {
public:
    void modelNotification(int code, intptr_t) override { codes.push_back(code); }
    int count(int code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
    std::vector<int> codes;
};

// Three float parameters, each ranging 0 to 1000 with default 0, which values() reads back in the
// order a, b, c.
class Model : public GenericPlugin {
public:
    Model() : GenericPlugin(GenericPluginInfo{}) {
        for (auto* p : {&a, &b, &c})
            p->setRange(0.0f, 1000.0f, 0.0f);
    }
    FloatPluginParameter a{this, "A"}, b{this, "B"}, c{this, "C"};
};

using Values = std::vector<float>;

class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        model.setAdapter(&adapter);
        model.setListener(&listener);
    }
    // Members are destroyed in reverse order, so the listener goes before the model; detaching it
    // keeps the model from pointing at a destroyed listener.
    void TearDown() override { model.setListener(nullptr); }

    // An edit made in the editor: it reaches the model through the shell, then the editor records it.
    void edit(FloatPluginParameter& parameter, float value) {
        // The value is set first and the undo step recorded after, so each step's snapshot already
        // holds the edit.
        parameter.setValue(value, 1);
        model.recordUndoStep();
    }
    Values values() const { return {model.a.value(), model.b.value(), model.c.value()}; }
    const std::string& currentStepName() const {
        const GenericPlugin::UndoHistory& history = model.undoHistory();
        // The name of the snapshot at the history's current position, which is how the tests tell
        // the initial state from an edit.
        return history.snapshots().snapshot(history.position()).name;
    }
    void clearRecords() {
        listener.codes.clear();
        adapter.reports.clear();
        adapter.presetFlags.clear();
    }

    Model model;
    RecordingAdapter adapter;
    RecordingListener listener;
};

TEST_F(UndoHistoryTest, ThreeEditsUndoneReturnToTheInitialStateAndNoFurther) {
    // Set before initialiseHistories, so a = 4 is part of the initial state that undo returns to.
    model.a.setValue(4.0f, 1);
    model.initialiseHistories();
    EXPECT_FALSE(model.undoEnabled());
    EXPECT_FALSE(model.redoEnabled());

    edit(model.a, 1.0f);
    edit(model.b, 2.0f);
    edit(model.c, 3.0f);
    EXPECT_TRUE(model.undoEnabled());
    EXPECT_EQ(model.undoHistory().undoCount(), 3);

    model.undo();
    EXPECT_EQ(values(), (Values{1.0f, 2.0f, 0.0f}));
    model.undo();
    EXPECT_EQ(values(), (Values{1.0f, 0.0f, 0.0f}));
    model.undo();
    EXPECT_EQ(values(), (Values{4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(currentStepName(), "Initial state");
    EXPECT_FALSE(model.undoEnabled());
    EXPECT_EQ(model.undoHistory().redoCount(), 3);

    clearRecords();
    // Undo at position 0 changes nothing and sends no notification, leaving all three redo steps
    // in place.
    model.undo();
    EXPECT_EQ(values(), (Values{4.0f, 0.0f, 0.0f}));
    EXPECT_EQ(model.undoHistory().position(), 0);
    EXPECT_EQ(model.undoHistory().redoCount(), 3);
    EXPECT_TRUE(listener.codes.empty());

    // Redo walks the same states forward again.
    model.redo();
    model.redo();
    EXPECT_EQ(values(), (Values{1.0f, 2.0f, 0.0f}));
    model.redo();
    EXPECT_EQ(values(), (Values{1.0f, 2.0f, 3.0f}));
    EXPECT_FALSE(model.redoEnabled());
    EXPECT_EQ(model.undoHistory().undoCount(), 3);
}

TEST_F(UndoHistoryTest, AnEditAfterUndoDiscardsTheUndoneStates) {
    model.initialiseHistories();
    edit(model.a, 1.0f);
    // After three edits of a and two undos, a is 1 and two redo steps remain; a new edit of b then
    // drops them, so redo does nothing.
    edit(model.a, 2.0f);
    edit(model.a, 3.0f);
    model.undo();
    model.undo();
    EXPECT_EQ(model.undoHistory().redoCount(), 2);

    edit(model.b, 9.0f);
    EXPECT_FALSE(model.redoEnabled());
    model.redo();
    EXPECT_EQ(values(), (Values{1.0f, 9.0f, 0.0f}));
    model.undo();
    EXPECT_EQ(values(), (Values{1.0f, 0.0f, 0.0f}));
    model.undo();
    EXPECT_EQ(values(), (Values{0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(model.undoEnabled());
}

TEST_F(UndoHistoryTest, AHundredEditsOverwriteTheInitialStateAndKeepNinetyNineSteps) {
    model.initialiseHistories();
    // 100 edits plus the initial state make 101 states, but only 99 undo steps are kept; the
    // hundredth edit reuses slot 0, so that slot holds a = 100 and no longer carries the name
    // "Initial state".
    for (int i = 1; i <= 100; ++i)
        edit(model.a, float(i));
    EXPECT_EQ(model.undoHistory().undoCount(), 99);

    for (int i = 0; i < 99; ++i)
        model.undo();
    EXPECT_EQ(model.a.value(), 1.0f);
    // Slot 0 now holds the hundredth edit, so the oldest reachable state is a = 1, ninety-nine
    // undos back.
    EXPECT_EQ(model.undoHistory().snapshots().snapshot(0).parameterValues[0], 100.0f);
    EXPECT_NE(model.undoHistory().snapshots().snapshot(0).name, "Initial state");
    EXPECT_FALSE(model.undoEnabled());
    EXPECT_EQ(model.undoHistory().redoCount(), 99);

    for (int i = 0; i < 99; ++i)
        model.redo();
    EXPECT_EQ(model.a.value(), 100.0f);
}

TEST_F(UndoHistoryTest, EachToggleRestoresTheOtherSlotAndAddsOneUndoStep) {
    model.initialiseHistories();
    EXPECT_EQ(model.currentCompareSlot(), 0);
    // Copy is disabled while both slots hold the same state, and the first edit to A makes them
    // differ.
    EXPECT_FALSE(model.copyCompareEnabled());
    edit(model.a, 5.0f);
    EXPECT_TRUE(model.copyCompareEnabled());

    model.toggleCompare(); // B still holds the state the editor first showed
    EXPECT_EQ(model.currentCompareSlot(), 1);
    EXPECT_EQ(values(), (Values{0.0f, 0.0f, 0.0f}));
    // One undo step for the edit plus one for the toggle; the edit to B and the next toggle bring
    // the count to 4.
    EXPECT_EQ(model.undoHistory().undoCount(), 2);
    edit(model.b, 7.0f);

    model.toggleCompare();
    EXPECT_EQ(model.currentCompareSlot(), 0);
    EXPECT_EQ(values(), (Values{5.0f, 0.0f, 0.0f}));
    EXPECT_EQ(model.undoHistory().undoCount(), 4);

    model.toggleCompare();
    // Leaving B kept its edit, so toggling back shows b = 7 again.
    EXPECT_EQ(values(), (Values{0.0f, 7.0f, 0.0f}));
}

TEST_F(UndoHistoryTest, UndoAcrossAToggleSelectsTheSlotOfTheRestoredState) {
    model.initialiseHistories();
    edit(model.a, 5.0f);
    model.toggleCompare();
    edit(model.c, 8.0f);

    // Undo restores the state after the toggle (slot 1, all zero), then the state after the edit
    // of A (slot 0, a = 5); each restore selects the slot that was current when its snapshot was
    // taken.
    model.undo();
    EXPECT_EQ(model.currentCompareSlot(), 1);
    EXPECT_EQ(values(), (Values{0.0f, 0.0f, 0.0f}));
    model.undo();
    EXPECT_EQ(model.currentCompareSlot(), 0);
    EXPECT_EQ(values(), (Values{5.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(model.copyCompareEnabled());

    // Leaving B kept what B showed then, so toggling over shows it again.
    model.toggleCompare();
    EXPECT_EQ(values(), (Values{0.0f, 0.0f, 0.0f}));

    // Undo and redo again land on the state recorded by that toggle, which is in slot 1.
    model.undo();
    model.redo();
    EXPECT_EQ(model.currentCompareSlot(), 1);
    EXPECT_EQ(values(), (Values{0.0f, 0.0f, 0.0f}));
}

TEST_F(UndoHistoryTest, CopyThenToggleShowsTheSameValuesInBothSlots) {
    model.initialiseHistories();
    edit(model.a, 5.0f);
    edit(model.b, 6.0f);
    // Copies the current state into the other slot, leaving the slots equal, so copy is disabled
    // again.
    model.copyCompare();
    EXPECT_FALSE(model.copyCompareEnabled());

    model.toggleCompare();
    EXPECT_EQ(model.currentCompareSlot(), 1);
    EXPECT_EQ(values(), (Values{5.0f, 6.0f, 0.0f}));
    const GenericPlugin::SnapshotList& slots = model.compareStates().snapshots();
    EXPECT_EQ(slots.snapshot(0).parameterValues, slots.snapshot(1).parameterValues);
    // A toggle is no edit: the slots still agree.
    EXPECT_FALSE(model.copyCompareEnabled());
}

TEST_F(UndoHistoryTest, ARestoreReachesTheProcessorAsOneJump) {
    model.initialiseHistories();
    edit(model.a, 1.0f);
    edit(model.b, 2.0f);
    clearRecords();

    model.undo();
    // One restore reports a single -2 to the adapter and one parameter notification, rather than
    // one report per changed parameter.
    EXPECT_EQ(adapter.reports, std::vector<int>{-2});
    EXPECT_EQ(listener.count(GenericPlugin::ParameterChangedNotification), 1);

    // Nothing to change: nothing goes to the processor.
    clearRecords();
    // After copying, the toggle restores identical values, so nothing reaches the adapter.
    model.copyCompare();
    model.toggleCompare();
    EXPECT_TRUE(adapter.reports.empty());
}

TEST_F(UndoHistoryTest, ARestoreBringsBackPresetDataAndSettingsAndSaysSo) {
    using Preset = GenericPlugin::PresetRecord;
    struct Case {
        const char* label;
        Preset initial, later;
        bool presetNotified;
    } cases[] = {
        {"same preset", {"Warm", "/presets/Warm.lmp"}, {"Warm", "/presets/Warm.lmp"}, false},
        {"other path", {"Warm", "/presets/Warm.lmp"}, {"Warm", "/presets/User/Warm.lmp"}, true},
        {"other name without path", {"Warm", ""}, {"Cold", ""}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh instance per case, so each starts with its own histories while sharing the
        // fixture's adapter and listener.
        Model instance;
        instance.setAdapter(&adapter);
        instance.setListener(&listener);
        instance.setCurrentPreset(c.initial.name, c.initial.path);
        // Marked unmodified before initialiseHistories, so the initial snapshot records an
        // unmodified preset, which undo must restore.
        instance.setPresetModified(false);
        instance.settingsMap()["Colour"] = "Blue";
        instance.setInstanceData({1, 2, 3});
        instance.initialiseHistories();

        instance.setCurrentPreset(c.later.name, c.later.path);
        instance.settingsMap()["Colour"] = "Red";
        instance.setInstanceData({9});
        instance.a.setValue(3.0f, 1);
        // The later step changes the preset, settings, instance data and one parameter at once, so
        // one undo has to restore all of them.
        instance.recordUndoStep();
        ASSERT_TRUE(instance.presetModified());
        clearRecords();

        instance.undo();
        EXPECT_EQ(instance.presetRecord().name, c.initial.name);
        EXPECT_EQ(instance.presetRecord().path, c.initial.path);
        EXPECT_FALSE(instance.presetModified());
        EXPECT_EQ(instance.settingsMap().at("Colour"), "Blue");
        EXPECT_EQ(instance.instanceData(), (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(listener.count(GenericPlugin::PresetChangedNotification), c.presetNotified ? 1 : 0);
        // Every restore changes the project; only one that brings another preset back tells the host's
        // preset browser (flag 0).
        EXPECT_EQ(adapter.presetFlags, std::vector<int>{c.presetNotified ? 0 : 1});
        // Instance data and settings are each announced exactly once per restore.
        EXPECT_EQ(listener.count(GenericPlugin::InstanceDataChangedNotification), 1);
        EXPECT_EQ(listener.count(GenericPlugin::SettingsChangedNotification), 1);

        // Settings equal to the restored ones are still announced: the editor refreshes after every restore.
        instance.redo();
        instance.settingsMap()["Colour"] = "Blue";
        clearRecords();
        instance.undo();
        EXPECT_EQ(listener.count(GenericPlugin::SettingsChangedNotification), 1);
        // Detached before the instance goes out of scope at the end of the iteration.
        instance.setListener(nullptr);
    }
}

// No initialiseHistories here, so no initial snapshot exists: undo is disabled, the edit stays,
// and neither settings nor preset are touched.
TEST_F(UndoHistoryTest, StepsRecordedBeforeTheEditorOpenedRestoreNothingTheyNeverHeld) {
    model.settingsMap()["Colour"] = "Blue";
    model.setCurrentPreset("Warm", "/presets/Warm.lmp");
    edit(model.a, 5.0f);
    clearRecords();

    model.undo();
    EXPECT_FALSE(model.undoEnabled());
    EXPECT_EQ(model.a.value(), 5.0f);
    EXPECT_EQ(model.settingsMap().at("Colour"), "Blue");
    EXPECT_EQ(model.presetRecord().name, "Warm");
    EXPECT_TRUE(listener.codes.empty());
}

} // namespace
