// The slot strip of the modulation section, driven as a user drives it: one view per slot in use, each
// bound to its slot's parameters; Remove Slot takes one connection out and moves the rest up as one step
// to undo; Sort Slots orders the slots as the matrix does; a connection that would loop is marked; an
// empty strip says what to do next.
#include "editor/LumenorInterface.h"
#include "editor/ModulationScrollStrip.h"
#include "editor/ModulationSection.h"
#include "editor/SourceKinds.h"
#include "editor/TopBar.h"
#include "gui/Menu.h"
#include "product/LumenorPlugin.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// Matrix numbers of the product's sources and targets.
const int kXlfo1 = sourceNumber(SourceKind::XLFO, 0), kXlfo2 = sourceNumber(SourceKind::XLFO, 1);
const int kEg1 = sourceNumber(SourceKind::EG, 0), kEf1 = sourceNumber(SourceKind::EF, 0);
const int kXy1Y = sourceNumber(SourceKind::XY, 0, 1);
constexpr int kFilter1Freq = 0, kFilter2Pan = 5, kFilter3Peak = 10, kXlfo1Freq = 16, kXlfo2Freq = 20;
// kSlotLevel + k is the level target of the zero-based slot k: the tests show kSlotLevel + 1 as
// "Slot 2 Level", and after a removal a slot on kSlotLevel + 2 must move to kSlotLevel + 1.
constexpr int kSlotLevel = 89; // + slot

// One slot's source and target by matrix number; the defaulted == lets whole lists of slots be
// compared with EXPECT_EQ.
struct Connection {
    int source;
    int target;
    bool operator==(const Connection&) const = default;
};

class SlotStrip : public ::testing::Test {
protected:
    // Modulation is shown before any editor is built, so open() can reach the modulation section
    // and its slot strip.
    SlotStrip() { model.settings().showModulation.assign(true); }

    // Sets how many of each source kind are in use; MIDI sources are not touched here, and xys
    // defaults to none.
    void useSources(int xlfos, int egs, int efs, int xys = 0) {
        model.setParameterValue(model.xlfos.numActiveParameter().id(), float(xlfos), 0);
        model.setParameterValue(model.egs.numActiveParameter().id(), float(egs), 0);
        model.setParameterValue(model.efs.numActiveParameter().id(), float(efs), 0);
        model.setParameterValue(model.xyControllers.numActiveParameter().id(), float(xys), 0);
    }
    // The count in use is set first, then slot k gets the k-th connection; slots past the end of
    // the list are not written.
    void connect(const std::vector<Connection>& connections) {
        ModMatrixParamController& matrix = model.matrixController();
        model.setParameterValue(model.slots.numActiveParameter().id(), float(connections.size()), 0);
        for (int k = 0; k < int(connections.size()); ++k) {
            matrix.setSource(k, connections[std::size_t(k)].source);
            matrix.setTarget(k, connections[std::size_t(k)].target);
        }
    }
    // Reads the slots in use back in order; matrixController is reached through a const_cast
    // because this helper is const.
    std::vector<Connection> connections() const {
        ModMatrixParamController& matrix = const_cast<LumenorPlugin&>(model).matrixController();
        std::vector<Connection> all;
        for (int k = 0; k < model.slots.activeCount(); ++k)
            all.push_back({matrix.source(k), matrix.target(k)});
        return all;
    }
    // The editor, opened over the model as it stands, with its first frame drawn.
    ModulationScrollStrip& open() {
        // Each call builds a new editor over the model as it stands, so changes made before open()
        // are already there in its first frame.
        editor = std::make_unique<LumenorInterface>(model);
        // The editor's lock stays held until guard is reset, so the strip can be read and clicked
        // from the test thread.
        guard = std::make_unique<std::lock_guard<std::recursive_mutex>>(editor->lock());
        editor->update(1.0);
        return editor->modulation().slotArea();
    }
    // One turn of the window's loop: the parameter changes reach the views, the commands their states.
    void frame() {
        editor->update(1.0);
        editor->idle(1.0);
    }

    LumenorPlugin model;
    std::unique_ptr<LumenorInterface> editor;
    // Members are destroyed in reverse order, so guard releases the editor's mutex before editor
    // is destroyed.
    std::unique_ptr<std::lock_guard<std::recursive_mutex>> guard;
};

TEST_F(SlotStrip, ShowsOneBoundViewPerSlotInUseAndFollowsNumActiveSlots) {
    useSources(2, 1, 1, 1);
    // Three kinds of source, one of them aimed at another source's parameter (XLFO 2's frequency),
    // so a source can also be a target.
    connect({{kXlfo1, kFilter1Freq}, {kEg1, kFilter2Pan}, {kXy1Y, kXlfo2Freq}});
    ModulationScrollStrip& strip = open();
    ASSERT_EQ(strip.rowCount(), 3);
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"XLFO 1", "Filter 1 Freq"}, {"EG 1", "Filter 2 Pan"}, {"XY 1 Y", "XLFO 2 Freq"}};
    for (int k = 0; k < 3; ++k) {
        SourceSlotController& row = strip.row(k);
        EXPECT_EQ(row.sourceText(), shown[std::size_t(k)].first);
        EXPECT_EQ(row.targetText(), shown[std::size_t(k)].second);
        EXPECT_TRUE(row.reachable());
        // The row's root origin, mapped back into strip coordinates, must fall inside the strip's
        // own bounds, so every row is within the strip.
        EXPECT_TRUE(strip.localBounds().contains(strip.fromRoot(row.rectInRoot().origin())));
        const ModulationSlotParameterSet& set = *model.slots.typedSet(k);
        // controlFor maps a parameter id to the control that edits it, so each row must be bound
        // to its own slot's set and not to the first set.
        EXPECT_EQ(editor->controlFor(set.level.id()), &row.level()) << "slot " << k + 1;
        EXPECT_EQ(editor->controlFor(set.inverted.id()), &row.invert());
        EXPECT_EQ(editor->controlFor(set.bypassed.id()), &row.bypass());
    }

    // The switches and the knob edit their own slot's parameters.
    SourceSlotController& second = strip.row(1);
    const ModulationSlotParameterSet& set = *model.slots.typedSet(1);
    // Slot 2's invert and bypass go to 1 while slot 1's invert stays 0, so the clicks reach only
    // this row's parameters.
    guitest::click(*editor, guitest::centre(second.invert()));
    guitest::click(*editor, guitest::centre(second.bypass()));
    EXPECT_EQ(model.parameterValue(set.inverted.id()), 1.0f);
    EXPECT_EQ(model.parameterValue(set.bypassed.id()), 1.0f);
    EXPECT_EQ(model.parameterValue(model.slots.typedSet(0)->inverted.id()), 0.0f);
    const float level = model.parameterValue(set.level.id());
    const gui::Point knob = guitest::centre(second.level());
    // The knob is dragged 40 pixels up and only the direction of the change is checked: the level
    // must rise.
    guitest::drag(*editor, knob, {knob.x, knob.y - 40.0f});
    EXPECT_GT(model.parameterValue(set.level.id()), level);

    // Fewer slots in use (the host or an undo): the views follow at the next frame.
    model.setParameterValue(model.slots.numActiveParameter().id(), 1.0f, 0);
    // The strip sees the model change only after a frame; second is still asked afterwards, so the
    // row is hidden, not destroyed.
    frame();
    EXPECT_EQ(strip.rowCount(), 1);
    EXPECT_FALSE(second.visible());
    // Growing back to three shows the third row again, with the target that was set on the matrix
    // while it was hidden.
    model.setParameterValue(model.slots.numActiveParameter().id(), 3.0f, 0);
    model.matrixController().setTarget(2, kFilter3Peak);
    frame();
    ASSERT_EQ(strip.rowCount(), 3);
    EXPECT_EQ(strip.row(2).targetText(), "Filter 3 Peak");
}

TEST_F(SlotStrip, RemoveSlotTakesOutOneConnectionMovesTheRestUpAndIsOneStepToUndo) {
    useSources(1, 1, 1);
    // Slot 4 modulates slot 3's level: after the removal it must follow that slot to its new place.
    const std::vector<Connection> before = {
        {kXlfo1, kFilter1Freq}, {kEg1, kFilter2Pan}, {kEf1, kFilter3Peak}, {kXlfo1, kSlotLevel + 2}};
    // The four slots before the removal; slot 4's target is slot 3's level.
    connect(before);
    ModulationScrollStrip& strip = open();
    ASSERT_EQ(strip.rowCount(), 4);

    // Removing row 1 (slot 2) moves slots 3 and 4 up one place, and slot 4's target moves with
    // slot 3, from kSlotLevel + 2 to kSlotLevel + 1.
    guitest::click(*editor, guitest::centre(strip.row(1).removeButton()));
    // The matrix has changed as soon as the click is handled; the strip's text changes only after
    // the next frame.
    EXPECT_EQ(connections(), (std::vector<Connection>{{kXlfo1, kFilter1Freq}, {kEf1, kFilter3Peak},
                                                      {kXlfo1, kSlotLevel + 1}}));
    frame();
    ASSERT_EQ(strip.rowCount(), 3);
    EXPECT_EQ(strip.row(1).sourceText(), "EF 1");
    // The moved target now reads "Slot 2 Level", so the renumbering reaches the names shown.
    EXPECT_EQ(strip.row(2).targetText(), "Slot 2 Level");

    TopBar& bar = editor->topBar();
    // An active undo button shows that the removal went into the undo history.
    ASSERT_TRUE(bar.undoButton().active());
    guitest::click(*editor, guitest::centre(bar.undoButton()));
    frame();
    // A single undo brings back all four slots, with slot 4 on its first target again, so the
    // removal and the renumbering were recorded as one step.
    EXPECT_EQ(connections(), before) << "one step brings the slot back where it was";
    EXPECT_EQ(strip.rowCount(), 4);
    EXPECT_EQ(strip.row(1).sourceText(), "EG 1");

    // The last view removes itself too.
    guitest::click(*editor, guitest::centre(strip.row(3).removeButton()));
    frame();
    EXPECT_EQ(connections(), (std::vector<Connection>(before.begin(), before.begin() + 3)));
    EXPECT_EQ(strip.rowCount(), 3);
}

TEST_F(SlotStrip, SortSlotsFromTheSlotMenuOrdersAsTheMatrixDoesInOneStep) {
    useSources(2, 1, 1);
    // Six slots out of order, two of them aimed at slot levels and one with source -1.
    const std::vector<Connection> unsorted = {{kEf1, kFilter2Pan},     {kXlfo2, kFilter1Freq},
                                              {kXlfo1, kSlotLevel + 0}, {kXlfo1, kFilter3Peak},
                                              {kEg1, kSlotLevel + 3},   {-1, kFilter1Freq}};
    connect(unsorted);
    // What the matrix's own sort makes of the same slots, in a second model.
    LumenorPlugin reference;
    {
        ModMatrixParamController& matrix = reference.matrixController();
        reference.setParameterValue(reference.slots.numActiveParameter().id(), float(unsorted.size()), 0);
        for (int k = 0; k < int(unsorted.size()); ++k) {
            matrix.setSource(k, unsorted[std::size_t(k)].source);
            matrix.setTarget(k, unsorted[std::size_t(k)].target);
        }
        matrix.sortSlots(int(unsorted.size()));
    }
    std::vector<Connection> expected;
    for (int k = 0; k < int(unsorted.size()); ++k)
        expected.push_back({reference.matrixController().source(k), reference.matrixController().target(k)});
    // The sort must actually change the order, or the comparison below would pass without sorting.
    ASSERT_NE(expected, unsorted);
    EXPECT_EQ(expected.front().source, kXlfo1);
    EXPECT_EQ(expected.back().source, -1) << "a slot without a source goes last";

    ModulationScrollStrip& strip = open();
    // The menu button opens a menu session; its first panel is the top-level slot menu.
    guitest::click(*editor, guitest::centre(strip.menuButton()));
    gui::MenuSession* menu = gui::MenuSession::current(*editor);
    ASSERT_NE(menu, nullptr);
    gui::MenuPanel& panel = *menu->panel(0);
    ASSERT_GE(panel.items().size(), 1u);
    EXPECT_EQ(panel.items()[0].title, "Sort Slots");
    EXPECT_EQ(panel.items().back().title, "Slot Presets");
    // itemRect is in panel coordinates, so it is shifted by the panel's root position before its
    // centre is clicked.
    guitest::click(*editor, panel.itemRect(0).translated(panel.rectInRoot().x, panel.rectInRoot().y).center());
    // The matrix is sorted as soon as the item is chosen; the first row's text follows after a
    // frame.
    EXPECT_EQ(connections(), expected);
    frame();
    EXPECT_EQ(strip.row(0).sourceText(), "XLFO 1");

    // This frame runs idle again, which updates the undo button's state before it is checked.
    frame();
    ASSERT_TRUE(editor->topBar().undoButton().active());
    guitest::click(*editor, guitest::centre(editor->topBar().undoButton()));
    // One undo restores the unsorted list, so the whole sort is a single step.
    EXPECT_EQ(connections(), unsorted);
}

TEST_F(SlotStrip, AConnectionThatWouldLoopIsMarkedWithAWarning) {
    struct Case {
        const char* what;
        std::vector<Connection> slots;
        std::vector<bool> loops;
    };
    // A source on its own frequency loops, two XLFOs on each other's frequency both loop, and a
    // slot on its own level loops, while a slot on another slot's level does not.
    const std::vector<Case> cases = {
        {"a plain connection", {{kXlfo1, kFilter1Freq}}, {false}},
        {"a source on its own parameter", {{kXlfo1, kXlfo1Freq}, {kEg1, kXlfo2Freq}}, {true, false}},
        {"two sources on each other", {{kXlfo1, kXlfo2Freq}, {kXlfo2, kXlfo1Freq}}, {true, true}},
        {"a slot on its own level", {{kEg1, kFilter1Freq}, {kXlfo1, kSlotLevel + 1}}, {false, true}},
        {"a slot on another's level", {{kEg1, kFilter1Freq}, {kXlfo1, kSlotLevel + 0}}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no slots in use before connect sets its own count and connections.
        model.setParameterValue(model.slots.numActiveParameter().id(), 0.0f, 0);
        useSources(2, 1, 0);
        connect(c.slots);
        ModulationScrollStrip& strip = open();
        ASSERT_EQ(strip.rowCount(), int(c.loops.size()));
        for (int k = 0; k < strip.rowCount(); ++k) {
            SourceSlotController& row = strip.row(k);
            EXPECT_EQ(row.loopWarning(), c.loops[std::size_t(k)]) << "slot " << k + 1;
            // The mark must agree with the matrix: a row is marked exactly when isActive reports
            // its slot as off.
            EXPECT_EQ(row.loopWarning(), !model.matrixController().isActive(k)) << "as the matrix decides";
            // The help text gives the reason only for marked rows.
            EXPECT_EQ(row.helpText().find("loops are not possible") != std::string::npos, c.loops[std::size_t(k)]);
        }
        // The guard goes first, while the mutex it holds still exists; the next open() builds a
        // new editor for the next case.
        guard.reset();
        editor.reset();
    }
}

TEST_F(SlotStrip, AnEmptyStripSaysWhatToDoNext) {
    ModulationScrollStrip& strip = open();
    EXPECT_EQ(strip.rowCount(), 0);
    EXPECT_STREQ(strip.hint(), "Click the Add Source button to create new modulation sources");
    // One MIDI source in use is enough to switch from the first hint to the connection hint.
    model.setParameterValue(model.midiSources.numActiveParameter().id(), 1.0f, 0);
    frame();
    EXPECT_STREQ(strip.hint(), "Drag and drop a source to a target knob to create modulation connections");
    connect({{sourceNumber(SourceKind::Midi, 0), kFilter1Freq}});
    frame();
    EXPECT_EQ(strip.rowCount(), 1);
    // A MIDI source's row shows the short label "MS 1".
    EXPECT_EQ(strip.row(0).sourceText(), "MS 1");
    // Once a slot is in use the hint is empty.
    EXPECT_STREQ(strip.hint(), "");
}

} // namespace

namespace {

TEST_F(SlotStrip, ClickingANameOffersTheSourcesInUseOrTheTargetsBySectionAndRewiresTheSlot) {
    useSources(2, 1, 0);
    // The target number is read from the filter's own parameter instead of a constant.
    const int filter1Freq = model.filters.typedSet(0)->freq.targetNumber();
    connect({{8, filter1Freq}});
    ModulationScrollStrip& strip = open();
    SourceSlotController& row = strip.row(0);

    // Clicking the source box opens a menu; it is closed with finish(), and the same items are
    // then built by sourceMenu() so they can be inspected.
    guitest::click(*editor, row.toRoot(row.sourceBox().center()));
    ASSERT_NE(gui::MenuSession::current(*editor), nullptr) << "the source's name opens a menu";
    gui::MenuSession::current(*editor)->finish();
    const gui::Menu sources = row.sourceMenu();
    std::vector<std::string> titles;
    for (const gui::MenuItem& item : sources)
        titles.push_back(item.title + (item.checked ? " *" : ""));
    // Only the sources in use are offered, two XLFOs and one EG with no EF, and the slot's current
    // source is checked.
    EXPECT_EQ(titles, (std::vector<std::string>{"XLFO 1 *", "XLFO 2", "EG 1"}));
    // Running the third item's action rewires the slot directly; 14 is the source number the
    // matrix then holds.
    sources[2].action();
    frame();
    EXPECT_EQ(model.matrixController().source(0), 14);

    const gui::Menu targets = row.targetMenu();
    std::vector<std::string> sections;
    for (const gui::MenuItem& item : targets)
        sections.push_back(item.title);
    // Targets come grouped by section, and each section's submenu holds its parameters, so Peak is
    // found in Filter 2's submenu by its title.
    EXPECT_EQ(sections, (std::vector<std::string>{"Filter 1", "Filter 2", "Filter 3", "Filter 4", "XLFO 1", "XLFO 2",
                                                  "EG 1", "Global"}))
        << "no targets of sources not in use, and not the slot's own level";
    const gui::MenuItem& filter2 = targets[1];
    const auto peak = std::find_if(filter2.submenu.begin(), filter2.submenu.end(),
                                   [](const gui::MenuItem& item) { return item.title == "Peak"; });
    ASSERT_NE(peak, filter2.submenu.end());
    EXPECT_TRUE(targets[0].checked) << "the current target's section is marked";
    peak->action();
    frame();
    EXPECT_EQ(model.matrixController().target(0), model.filters.typedSet(1)->peak.targetNumber());
    EXPECT_EQ(row.targetText(), "Filter 2 Peak");
    // editor->undo() takes back only the target choice.
    editor->undo();
    frame();
    EXPECT_EQ(model.matrixController().target(0), filter1Freq) << "each choice is one step to undo";
}

} // namespace
