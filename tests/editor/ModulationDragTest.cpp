// Connections made by dragging a source's handle onto the editor: a knob gets one slot after the existing
// ones, a filter's dot two (Freq and Peak), in one step to undo; a control that is no target and a full
// slot list explain themselves; the modulated knob then shows its range and its live value.
#include "editor/FilterController.h"
#include "editor/FilterPanel.h"
#include "editor/LumenorInterface.h"
#include "editor/ModulationDragStage.h"
#include "editor/ModulationIndicator.h"
#include "editor/ModulationScrollStrip.h"
#include "editor/ModulationSection.h"
#include "product/LumenorPlugin.h"
#include "tests/editor/DisplayDataFeed.h"
#include "tests/editor/FakeEditorServices.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Source numbers in the form the slots store them; slots().source is compared with these.
constexpr int kXLFO1 = 8, kEG1 = 14;

// The fixture activates one XLFO and one EG before the editor is built, so both have drag handles.
// Service messages are captured, and the editor's lock is held for the whole test.
class ModulationDrag : public ::testing::Test {
protected:
    ModulationDrag() {
        model.settings().showModulation.assign(true);
        model.setParameterValue(model.xlfos.numActiveParameter().id(), 1.0f, 0);
        model.setParameterValue(model.egs.numActiveParameter().id(), 1.0f, 0);
        editor = std::make_unique<LumenorInterface>(model);
        editor->setServices(&services);
        guard = std::make_unique<std::lock_guard<std::recursive_mutex>>(editor->lock());
        editor->update(0.0);
    }
    // The lock is released before the editor is destroyed, because the guard holds a mutex
    // obtained from the editor.
    ~ModulationDrag() override {
        guard.reset();
        editor.reset();
    }
    // Drags from the centre of the source's handle to the given root point, then updates so that
    // slots and indicators reflect the drop.
    void dragSource(int source, gui::Point to) {
        SourceDragButton* handle = editor->modulation().sources().dragHandleOf(source);
        ASSERT_NE(handle, nullptr);
        guitest::drag(*editor, guitest::centre(*handle), to);
        editor->update(0.1);
    }
    // Modulation targets have their own numbering, which differs from parameter ids. The drag
    // stage translates between them.
    int targetOf(const AbstractPluginParameter& p) const { return editor->dragStage().targetOfParameter(p.id()); }
    gui::Point knobOf(const AbstractPluginParameter& p) const { return guitest::centre(*editor->controlFor(p.id())); }
    ModMatrixParamController& slots() { return model.matrixController(); }

    LumenorPlugin model;
    FakeServices services;
    std::unique_ptr<LumenorInterface> editor;
    std::unique_ptr<std::lock_guard<std::recursive_mutex>> guard;
};

TEST_F(ModulationDrag, ASourceDroppedOnAKnobFillsTheNextSlotAndOneUndoRemovesIt) {
    FilterParameterSet& filter = *model.filters.typedSet(0);
    // The first drop fills slot 0. It starts at the default level, not inverted, not bypassed, and
    // without any message.
    dragSource(kXLFO1, knobOf(filter.freq));
    ASSERT_EQ(model.slots.activeCount(), 1);
    EXPECT_EQ(slots().source(0), kXLFO1);
    EXPECT_EQ(slots().target(0), targetOf(filter.freq));
    const ModulationSlotParameterSet& slot = *model.slots.typedSet(0);
    EXPECT_EQ(model.parameterValue(slot.level.id()), slot.level.defaultValue());
    EXPECT_FALSE(slots().inverted(0));
    EXPECT_FALSE(slots().bypassed(0));
    EXPECT_TRUE(services.messages.empty());
    EXPECT_NE(editor->indicators().indicatorFor(targetOf(filter.freq)), nullptr) << "the knob shows its modulation";

    editor->undo();
    editor->update(0.2);
    EXPECT_EQ(model.slots.activeCount(), 0);
    // After the undo, slot 0 reads source -1 again, the value of an empty slot.
    EXPECT_EQ(slots().source(0), -1);
    EXPECT_EQ(editor->indicators().indicatorFor(targetOf(filter.freq)), nullptr);
}

TEST_F(ModulationDrag, ADotStandsForFreqAndPeakWhichFillTwoSlotsAfterTheExistingOnes) {
    FilterParameterSet& second = *model.filters.typedSet(1);
    dragSource(kEG1, knobOf(second.pan));
    // These two drops fill slots 0 and 1, so the drop on the dot must append after them.
    dragSource(kXLFO1, knobOf(second.delay));
    ASSERT_EQ(model.slots.activeCount(), 2);

    FilterController& display = editor->display();
    // The dot's centre is in display coordinates and is converted to root coordinates for the
    // drag.
    dragSource(kXLFO1, display.toRoot(display.dotCentre(0)));
    FilterParameterSet& first = *model.filters.typedSet(0);
    // The dot stands for two targets, so one drop adds Freq in slot 2 and Peak in slot 3.
    ASSERT_EQ(model.slots.activeCount(), 4);
    EXPECT_EQ(slots().target(0), targetOf(second.pan));
    EXPECT_EQ(slots().target(1), targetOf(second.delay));
    EXPECT_EQ(slots().target(2), targetOf(first.freq));
    EXPECT_EQ(slots().target(3), targetOf(first.peak));
    EXPECT_EQ(slots().source(2), kXLFO1);
    EXPECT_EQ(slots().source(3), kXLFO1);
    editor->undo();
    EXPECT_EQ(model.slots.activeCount(), 2) << "the two slots of one drop are one step";
}

TEST_F(ModulationDrag, DropsThatCannotConnectSaySoOrNothingAndCreateNothing) {
    FilterParameterSet& filter = *model.filters.typedSet(0);
    struct Case {
        const char* what;
        int slotsBefore;
        std::function<gui::Point()> where;
        const char* message; // null: none
    };
    // With 23 slots in use, the dot's two targets do not fit. The drop is refused whole and no
    // single slot is filled. The last case drops three pixels inside the editor's bottom-right
    // corner.
    const std::vector<Case> cases = {
        {"a switch that is no target", 0, [&] { return knobOf(filter.response); }, ModulationDragStage::kHoverOnly},
        {"every slot in use", 24, [&] { return knobOf(filter.freq); }, ModulationDragStage::kNoFreeSlots},
        {"two targets with one slot free", 23, [&] { return editor->display().toRoot(editor->display().dotCentre(0)); },
         ModulationDragStage::kNoFreeSlots},
        {"empty space", 0, [&] { return gui::Point{editor->size().width - 3.0f, editor->size().height - 3.0f}; },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets the slot count directly and updates, so the editor sees the count before
        // the drag.
        model.setParameterValue(model.slots.numActiveParameter().id(), float(c.slotsBefore), 0);
        editor->update(0.0);
        services.messages.clear();
        dragSource(kXLFO1, c.where());
        EXPECT_EQ(model.slots.activeCount(), c.slotsBefore);
        if (c.message) {
            ASSERT_EQ(services.messages.size(), 1u);
            EXPECT_EQ(services.messages[0], c.message);
        } else {
            EXPECT_TRUE(services.messages.empty());
        }
    }
}

TEST_F(ModulationDrag, TheIndicatorShowsTheReachAndFollowsTheLiveOffset) {
    FilterParameterSet& filter = *model.filters.typedSet(0);
    float thousand = 0.0f;
    // The frequency is set from text so that the base value is a known 1 kHz.
    ASSERT_TRUE(filter.freq.parseText("1 kHz", thousand));
    model.setParameterValue(filter.freq.id(), thousand, 0);
    dragSource(kXLFO1, knobOf(filter.freq));
    const int target = targetOf(filter.freq);
    const ModulationIndicator* indicator = editor->indicators().indicatorFor(target);
    ASSERT_NE(indicator, nullptr);
    const float knob = editor->controlFor(filter.freq.id())->value();
    EXPECT_LT(indicator->low, knob) << "an XLFO swings both ways";
    EXPECT_GT(indicator->high, knob);
    // Without display data, the live marker sits on the knob's own value.
    EXPECT_NEAR(indicator->live, knob, 1e-4f) << "no display data yet: the base value";

    DisplayDataFeed feed;
    feed.offsets[std::size_t(target)] = 1.0f; // an octave up (the unit value is log2 Hz)
    feed.sendTo(model);
    // The live marker reads the fed offsets only when showLive runs.
    editor->indicators().showLive();
    EXPECT_GT(editor->indicators().indicatorFor(target)->live, knob + 0.01f);
    // The live value is expected to stay within the reach, here at most the top of the range.
    EXPECT_LE(editor->indicators().indicatorFor(target)->live, indicator->high + 1e-4f);

    // The reach follows every change that moves it: the slot's level, the snap, the knob's base value.
    const auto width = [&] {
        // Returns -1 when the target has lost its indicator.
        const ModulationIndicator* i = editor->indicators().indicatorFor(target);
        return i ? i->high - i->low : -1.0f;
    };
    const float full = width();
    ModulationSlotParameterSet& slot = *model.slots.typedSet(0);
    // The level is halved in unit terms and converted back to the internal value before it is
    // written.
    const float level = slot.level.unitValueFromInternal(model.parameterValue(slot.level.id()));
    model.setParameterValue(slot.level.id(), slot.level.internalFromUnitValue(0.5f * level), 0);
    editor->update(0.0);
    EXPECT_LT(width(), 0.9f * full) << "a lower level reaches less far";
    const float half = width();
    // Snap is set on the first XLFO's extension set.
    model.setParameterValue(model.xlfoExtensions.typedSet(0)->snap.id(), 1.0f, 0);
    editor->update(0.0);
    EXPECT_NE(width(), half) << "snapped, the XLFO's depth is an octave";
    const float low = editor->indicators().indicatorFor(target)->low;
    float twoThousand = 0.0f;
    ASSERT_TRUE(filter.freq.parseText("2 kHz", twoThousand));
    model.setParameterValue(filter.freq.id(), twoThousand, 0);
    editor->update(0.0);
    // The reach moves with the base value: raising the knob to 2 kHz raises the low end.
    EXPECT_GT(editor->indicators().indicatorFor(target)->low, low) << "the reach moves with the knob";
}

TEST_F(ModulationDrag, TheAddSourceMenuNamesTheFiveKindsInOrderAndStopsAtEachListsMaximum) {
    SourceController& bar = editor->modulation().sources();
    gui::Menu menu = bar.addSourceMenu();
    std::vector<std::string> titles;
    for (const gui::MenuItem& item : menu)
        titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"New XY Controller", "New XLFO", "New Envelope Generator",
                                                "New Envelope Follower", "New MIDI Source"}));
    // The fixture already has one EG, so the third entry makes a second one, at index 1, and
    // selects it.
    menu[2].action();
    EXPECT_EQ(model.egs.activeCount(), 2);
    EXPECT_EQ(bar.selected(), (SourceController::Selection{SourceKind::EG, 1})) << "the new source is shown";
    // With the followers at their maximum, the fourth entry is disabled, and adding another
    // changes nothing.
    model.setParameterValue(model.efs.numActiveParameter().id(), float(model.efs.setCount()), 0);
    EXPECT_FALSE(bar.addSourceMenu()[3].enabled);
    bar.addSource(SourceKind::EF);
    EXPECT_EQ(model.efs.activeCount(), model.efs.setCount());
}

} // namespace

namespace {

// Returns the first item with that title, or null when there is none.
const gui::MenuItem* entry(const gui::Menu& menu, const std::string& title) {
    for (const gui::MenuItem& item : menu)
        if (item.title == title) return &item;
    return nullptr;
}

TEST_F(ModulationDrag, AKnobsMenuOffersAddModulationUntilConnectedAndShowModulationAfter) {
    FilterParameterSet& filter = *model.filters.typedSet(0);
    // Before any connection, the menu offers Add Modulation, with the active sources and the New
    // entries, but not Show Modulation.
    const gui::Menu before = editor->parameterMenu(filter.peak.id());
    ASSERT_NE(entry(before, "MIDI Learn"), nullptr);
    EXPECT_EQ(entry(before, "Show Modulation"), nullptr);
    const gui::MenuItem* add = entry(before, "Add Modulation");
    ASSERT_NE(add, nullptr);
    const gui::MenuItem* xlfo = entry(add->submenu, "XLFO 1");
    ASSERT_NE(xlfo, nullptr);
    EXPECT_NE(entry(add->submenu, "EG 1"), nullptr);
    EXPECT_NE(entry(add->submenu, "New XY Controller"), nullptr);
    xlfo->action();
    editor->update(0.1);
    ASSERT_EQ(model.slots.activeCount(), 1);
    EXPECT_EQ(slots().source(0), kXLFO1);
    EXPECT_EQ(slots().target(0), targetOf(filter.peak));

    const gui::Menu after = editor->parameterMenu(filter.peak.id());
    EXPECT_EQ(entry(after, "Add Modulation"), nullptr);
    const gui::MenuItem* show = entry(after, "Show Modulation");
    ASSERT_NE(show, nullptr);
    editor->modulation().select({SourceKind::EG, 0});
    // Show Modulation selects and highlights the connected XLFO even when another source is
    // selected.
    show->action();
    EXPECT_TRUE(editor->modulation().sources().highlighted(SourceKind::XLFO, 0));
    EXPECT_FALSE(editor->modulation().sources().highlighted(SourceKind::EG, 0));
    EXPECT_EQ(editor->modulation().sources().selected(), (SourceController::Selection{SourceKind::XLFO, 0}));

    // A new source from the menu is created and connected as one step to undo.
    const gui::Menu other = editor->parameterMenu(filter.pan.id());
    entry(entry(other, "Add Modulation")->submenu, "New Envelope Follower")->action();
    editor->update(0.2);
    EXPECT_EQ(model.efs.activeCount(), 1);
    ASSERT_EQ(model.slots.activeCount(), 2);
    // The new follower's source number, as the slot stores it.
    EXPECT_EQ(slots().source(1), 20);
    // One undo removes both the new follower and its slot.
    editor->undo();
    EXPECT_EQ(model.efs.activeCount(), 0);
    EXPECT_EQ(model.slots.activeCount(), 1);

    // Response is no modulation target, so its menu has no Add Modulation.
    EXPECT_EQ(entry(editor->parameterMenu(filter.response.id()), "Add Modulation"), nullptr) << "no target";
}

} // namespace

namespace {

TEST_F(ModulationDrag, TheSlotMenuOffersTheSlotSectionPresets) {
    // The slot area's menu carries the slot presets submenu.
    const gui::Menu menu = editor->modulation().slotArea().slotMenu();
    const gui::MenuItem* presets = entry(menu, "Slot Presets");
    ASSERT_NE(presets, nullptr);
    EXPECT_NE(entry(presets->submenu, "Save As..."), nullptr);
    EXPECT_NE(entry(presets->submenu, "Save As Default"), nullptr);
}

} // namespace
