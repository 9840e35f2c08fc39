// An XLFO's step row under the pointer: Ctrl, Shift and plain clicks select steps as musicians expect, the
// step interface edits the highest selected step and applies its controls to every selected one, Add Step
// inserts a copy after the selection as one undo step, Remove Step keeps one step, Snap puts typed values on
// the keyboard grid, selected steps drag together as far as all of them can go, the sliders narrow as steps
// are added, the step count changed from outside keeps the remaining selection, and the playing step is
// found where the engine plays it.
#include "core/GenericPluginUndoHistory.h"
#include "editor/LumenorInterface.h"
#include "editor/ModulationSection.h"
#include "editor/XLFOController.h"
#include "editor/XLFOPanel.h"
#include "editor/XLFOStepInterface.h"
#include "gui/Button.h"
#include "gui/Knob.h"
#include "product/LumenorPlugin.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using gui::Modifier;
using gui::Point;

// Field indices given both to stepParameter and to the step interface's control(), which name the
// same field with the same index.
constexpr int kValue = 0, kGlide = 1, kRandom = 3;

class XLFOSteps : public ::testing::Test {
protected:
    // The layout is a parameter so XLFOStepsWide can run the fixture with layout 1; the default
    // lets TEST_F build XLFOSteps with no argument.
    explicit XLFOSteps(int layout = 0) {
        model.settings().layout.assign(layout);
        model.settings().showModulation.assign(true);
        set(model.xlfos.numActiveParameter().id(), 1.0f);
        editor = std::make_unique<LumenorInterface>(model);
        {
            // The lock is held only while selecting; each helper below takes it again for itself.
            std::lock_guard guard(editor->lock());
            editor->modulation().select({SourceKind::XLFO, 0});
        }
        // The first update lays out the steps, and the recorded undo step keeps the setup apart
        // from the steps a test counts and undoes.
        frame();
        model.recordUndoStep();
    }

    void frame() {
        std::lock_guard guard(editor->lock());
        // update(0.0) carries parameter changes into the step views.
        editor->update(0.0);
    }
    void set(int id, float value) { model.setParameterValue(id, value, 0); }
    float value(int id) { return model.parameterValue(id); }
    // The panel is looked up again on every call rather than kept.
    XLFOPanel& panel() { return *dynamic_cast<XLFOPanel*>(editor->modulation().panel(SourceKind::XLFO)); }
    XLFOController& steps() { return panel().steps(); }
    XLFOStepInterface& stepInterface() { return panel().stepInterface(); }
    // stepParameter maps a zero-based step and a field to a parameter id; these helpers take
    // zero-based steps, unlike click().
    int stepId(int step, int field) { return steps().stepParameter(step, field); }
    float stepValue(int step, int field = kValue) { return value(stepId(step, field)); }
    // A frame and a recorded undo step follow the change, so the next action starts an undo step
    // of its own.
    void setStepCount(int count) {
        set(model.xlfos.typedSet(0)->steps.numActiveParameter().id(), float(count));
        frame();
        model.recordUndoStep();
    }
    int stepCount() { return model.xlfos.typedSet(0)->steps.activeCount(); }
    // at() takes a zero-based step and returns the centre of its slider in root coordinates.
    Point at(int step) { return guitest::centre(steps().slider(step)); }
    // 1-based steps, as the user counts them.
    void click(int step, std::uint32_t modifiers = 0) {
        std::lock_guard guard(editor->lock());
        guitest::click(*editor, at(step - 1), modifiers);
    }
    void press(gui::Control& control, std::uint32_t modifiers = 0) {
        std::lock_guard guard(editor->lock());
        guitest::click(*editor, guitest::centre(control), modifiers);
    }
    // The controller's zero-based selection, as 1-based numbers to compare with the cases.
    std::vector<int> selected() {
        std::vector<int> oneBased;
        for (int step : steps().selection()) oneBased.push_back(step + 1);
        return oneBased;
    }

    LumenorPlugin model;
    std::unique_ptr<LumenorInterface> editor;
};

// modifiers holds gui::Modifier flags; 0 is a plain click.
struct Click {
    int step; // 1-based; 0: the row's empty end
    std::uint32_t modifiers;
};

TEST_F(XLFOSteps, ClicksSelectStepsAndTheInterfaceEditsTheHighestSelectedOne) {
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        std::vector<int> selection;
        // The title the interface shows, or nullptr when it must be hidden.
        const char* title;
    } cases[] = {
        {"Ctrl toggles each", {{2, Modifier::Control}, {5, Modifier::Control}}, {2, 5}, "(Multiple)"},
        {"Ctrl twice deselects", {{2, Modifier::Control}, {2, Modifier::Control}}, {}, nullptr},
        {"Shift selects from the highest selected", {{2, 0}, {3, Modifier::Control}, {7, Modifier::Shift}}, {3, 4, 5, 6, 7}, "(Multiple)"},
        {"Shift downwards", {{6, 0}, {4, Modifier::Shift}}, {4, 5, 6}, "(Multiple)"},
        {"Shift with nothing selected", {{3, Modifier::Shift}}, {3}, "Step 3"},
        {"a plain click selects only that one", {{1, 0}, {2, Modifier::Control}, {4, 0}}, {4}, "Step 4"},
        {"a click beside the steps deselects", {{1, 0}, {2, Modifier::Control}, {0, 0}}, {}, nullptr},
    };
    // All cases share eight steps; only the selection is cleared between them.
    setStepCount(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // hide() clears the selection and hides the interface, so each case starts with nothing
        // selected, as "Shift with nothing selected" needs.
        steps().hide();
        for (const Click& k : c.clicks) {
            // Step 0 stands for a click near the right end of the row, by its top edge, beside the
            // sliders.
            if (k.step > 0) {
                click(k.step, k.modifiers);
            } else {
                std::lock_guard guard(editor->lock());
                const gui::Rect row = steps().rectInRoot();
                guitest::click(*editor, {row.right() - 2.0f, row.y + 4.0f});
            }
        }
        // In the third case, clicking 2, Ctrl-clicking 3 and Shift-clicking 7 gives 3 to 7: the
        // range starts at the highest selected step and drops step 2.
        EXPECT_EQ(selected(), c.selection);
        // editedStep is zero-based and follows the highest selected step, e.g. index 6 for 3 to 7;
        // with nothing selected it is -1.
        EXPECT_EQ(steps().editedStep(), c.selection.empty() ? -1 : c.selection.back() - 1);
        EXPECT_EQ(stepInterface().visible(), c.title != nullptr);
        if (c.title) {
            EXPECT_EQ(stepInterface().title(), c.title);
        }
        // Each slider's own selected flag must match the selection, not only the controller's
        // list.
        for (int step = 0; step < 8; ++step)
            EXPECT_EQ(steps().slider(step).selected(),
                      std::find(c.selection.begin(), c.selection.end(), step + 1) != c.selection.end());
    }
    // Ctrl-clicks select without touching the values (Ctrl reaches no reset).
    for (int step = 0; step < 8; ++step) EXPECT_EQ(stepValue(step), 0.0f);
}

TEST_F(XLFOSteps, TheInterfaceSitsOverTheKnobsAndItsControlsEditEverySelectedStepAsOneUndoStep) {
    setStepCount(6);
    // Steps 2 and 5 are selected, and the interface binds to step 5, the higher one.
    click(2, Modifier::Control);
    click(5, Modifier::Control);
    ASSERT_TRUE(stepInterface().visible());
    EXPECT_TRUE(stepInterface().rectInRoot().intersection(steps().rectInRoot()).isEmpty()) << "it covers the steps";
    // Glide's control is bound to step 5's glide parameter, index 4.
    EXPECT_EQ(editor->controlFor(stepId(4, kGlide)), &stepInterface().control(kGlide));

    const int undoBefore = model.undoHistory().undoCount();
    {
        std::lock_guard guard(editor->lock());
        const Point knob = guitest::centre(stepInterface().control(kGlide));
        // A drag up by half the knob's drag range sets glide to 0.5 on both selected steps, as a
        // single undo step.
        guitest::drag(*editor, knob, {knob.x, knob.y - gui::Knob::kDragRange * 0.5f});
    }
    EXPECT_NEAR(stepValue(1, kGlide), 0.5f, 1e-6f);
    EXPECT_NEAR(stepValue(4, kGlide), 0.5f, 1e-6f);
    for (int other : {0, 2, 3, 5}) EXPECT_EQ(stepValue(other, kGlide), 0.0f) << "step " << other + 1;
    EXPECT_EQ(model.undoHistory().undoCount(), undoBefore + 1);

    // One press of Random sets it to 1 on each selected step and marks their sliders as random.
    press(stepInterface().control(kRandom));
    EXPECT_EQ(stepValue(1, kRandom), 1.0f);
    EXPECT_EQ(stepValue(4, kRandom), 1.0f);
    EXPECT_EQ(stepValue(2, kRandom), 0.0f);
    EXPECT_TRUE(steps().slider(1).randomStep());
    EXPECT_TRUE(steps().slider(4).randomStep());

    // Ctrl-click on Value sets every selected step to 0.
    set(stepId(1, kValue), 0.4f);
    set(stepId(4, kValue), -0.6f);
    // The frame lets the views see 0.4 and -0.6 before the Ctrl-click.
    frame();
    // A Ctrl-click on Value resets both selected steps to 0.
    press(stepInterface().control(kValue), Modifier::Control);
    EXPECT_EQ(stepValue(1), 0.0f);
    EXPECT_EQ(stepValue(4), 0.0f);

    // Two undos take back the Value reset and the Random press but leave the glide drag, which the
    // third undo removes.
    model.undo();
    model.undo();
    EXPECT_EQ(stepValue(1, kRandom), 0.0f);
    EXPECT_EQ(stepValue(4, kRandom), 0.0f);
    EXPECT_NEAR(stepValue(1, kGlide), 0.5f, 1e-6f);
    model.undo();
    EXPECT_EQ(stepValue(1, kGlide), 0.0f);
    EXPECT_EQ(stepValue(4, kGlide), 0.0f);
}

TEST_F(XLFOSteps, AddStepInsertsACopyAfterTheSelectionAsOneUndoStep) {
    setStepCount(4);
    // Step k gets value 0.1·k and glide 0.2·k, so the copy can be told apart by its numbers.
    for (int step = 0; step < 4; ++step) {
        set(stepId(step, kValue), 0.1f * float(step + 1));
        set(stepId(step, kGlide), 0.2f * float(step + 1));
    }
    frame();
    model.recordUndoStep();
    // A plain click selects only step 2.
    click(2);
    const int undoBefore = model.undoHistory().undoCount();
    press(stepInterface().addButton());
    ASSERT_EQ(stepCount(), 5);
    // Step 2 (0.2, glide 0.4) is copied into a new step 3, and the old steps 3 and 4 move to 4 and
    // 5.
    const float values[] = {0.1f, 0.2f, 0.2f, 0.3f, 0.4f};
    const float glides[] = {0.2f, 0.4f, 0.4f, 0.6f, 0.8f};
    for (int step = 0; step < 5; ++step) {
        EXPECT_NEAR(stepValue(step), values[step], 1e-6f) << "step " << step + 1;
        EXPECT_NEAR(stepValue(step, kGlide), glides[step], 1e-6f) << "step " << step + 1;
    }
    // The selection moves to the new copy.
    EXPECT_EQ(selected(), (std::vector<int>{3}));
    EXPECT_EQ(stepInterface().title(), "Step 3");
    EXPECT_TRUE(steps().slider(4).visible());
    EXPECT_EQ(model.undoHistory().undoCount(), undoBefore + 1);

    // One undo goes back to four steps and hides the fifth slider.
    model.undo();
    frame();
    EXPECT_EQ(stepCount(), 4);
    for (int step = 0; step < 4; ++step) EXPECT_NEAR(stepValue(step), 0.1f * float(step + 1), 1e-6f);
    EXPECT_FALSE(steps().slider(4).visible());

    // Nothing selected: the new last step copies the old last one; at sixteen Add Step is off.
    steps().hide();
    press(stepInterface().addButton()); // hidden: nothing happens
    EXPECT_EQ(stepCount(), 4);
    // Called directly with nothing selected, addStep appends a copy of the last step, 0.4.
    steps().addStep();
    EXPECT_EQ(stepCount(), 5);
    EXPECT_NEAR(stepValue(4), 0.4f, 1e-6f);
    setStepCount(16);
    // Selecting step 16 shows the interface, so its Add button can be checked.
    click(16);
    EXPECT_FALSE(stepInterface().addButton().active());
}

TEST_F(XLFOSteps, RemoveStepRemovesTheSelectedStepsButKeepsOne) {
    // With two steps both selected, one stays (0.1, still selected); removing 2 and 4 of five
    // leaves 0.1, 0.3 and 0.5; with nothing selected, the last step goes.
    struct Case {
        int count;
        std::vector<int> select;
        int remaining;
        std::vector<float> values; // of the remaining steps
    } cases[] = {
        {2, {1, 2}, 1, {0.1f}},
        {5, {2, 4}, 3, {0.1f, 0.3f, 0.5f}},
        {3, {}, 2, {0.1f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The selection is cleared first, so one case's selection does not carry into the next.
        steps().hide();
        setStepCount(c.count);
        // Step k gets 0.1·k, so the remaining steps can be identified by value.
        for (int step = 0; step < c.count; ++step) set(stepId(step, kValue), 0.1f * float(step + 1));
        frame();
        model.recordUndoStep();
        for (int step : c.select) click(step, Modifier::Control);
        // With nothing selected the interface is hidden, so removeStep is called on the controller
        // directly.
        if (c.select.empty())
            steps().removeStep();
        else
            press(stepInterface().removeButton());
        ASSERT_EQ(stepCount(), c.remaining);
        for (int step = 0; step < c.remaining; ++step) EXPECT_NEAR(stepValue(step), c.values[std::size_t(step)], 1e-6f);
        if (!c.select.empty()) {
            // When one step remains it stays selected; otherwise nothing is.
            EXPECT_EQ(selected(), c.remaining == 1 ? std::vector<int>{1} : std::vector<int>{});
        }
    }
    // With a single step, Remove Step is inactive.
    setStepCount(1);
    click(1);
    EXPECT_FALSE(stepInterface().removeButton().active());
}

TEST_F(XLFOSteps, WithSnapATypedValueLandsOnTheKeyboardGrid) {
    struct Case {
        bool snap;
        const char* typed;
        // With snap on, 0.52 lands on 0.5, -0.97 on -1 and 0.3 on 1/3; with snap off, 0.52 stays
        // as typed.
        float expected;
    } cases[] = {{true, "0.52", 0.5f}, {true, "-0.97", -1.0f}, {true, "0.3", 1.0f / 3.0f}, {false, "0.52", 0.52f}};
    setStepCount(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        set(model.xlfoExtensions.typedSet(0)->snap.id(), c.snap ? 1.0f : 0.0f);
        // The snap setting lives in the XLFO's extension set and reaches the controller after a
        // frame.
        frame();
        EXPECT_EQ(steps().snap(), c.snap);
        // Steps 2 and 3 are selected so the typed value must reach both, while step 1 stays at 0.
        click(2);
        click(3, Modifier::Control);
        // The lock is held until the end of the iteration, across the double-click and the typing.
        std::lock_guard guard(editor->lock());
        guitest::doubleClick(*editor, guitest::centre(stepInterface().control(kValue)));
        guitest::type(*editor, std::string(c.typed) + "\r");
        EXPECT_NEAR(stepValue(1), c.expected, 1e-5f);
        EXPECT_NEAR(stepValue(2), c.expected, 1e-5f);
        EXPECT_EQ(stepValue(0), 0.0f);
    }
}

TEST_F(XLFOSteps, SelectedStepsDragTogetherAsFarAsAllOfThemCan) {
    setStepCount(4);
    set(stepId(0, kValue), 0.9f);
    set(stepId(1, kValue), 0.0f);
    set(stepId(2, kValue), -0.5f);
    set(stepId(3, kValue), 0.2f);
    frame();
    model.recordUndoStep();
    click(1, Modifier::Control);
    click(2, Modifier::Control);
    click(3, Modifier::Control);
    const int undoBefore = model.undoHistory().undoCount();
    {
        std::lock_guard guard(editor->lock());
        const Point from = at(1);
        // The drag asks for a full slider height upward, more than any selected step can take.
        guitest::drag(*editor, from, {from.x, from.y - steps().slider(1).bounds().height});
    }
    // Step 1 reaches the top after 0.1: the others move 0.1 as well.
    EXPECT_NEAR(stepValue(0), 1.0f, 1e-5f);
    EXPECT_NEAR(stepValue(1), 0.1f, 1e-5f);
    EXPECT_NEAR(stepValue(2), -0.4f, 1e-5f);
    EXPECT_NEAR(stepValue(3), 0.2f, 1e-5f) << "not selected";
    EXPECT_EQ(model.undoHistory().undoCount(), undoBefore + 1);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3})) << "a drag keeps the selection";
    // One undo restores all three moved steps.
    model.undo();
    EXPECT_NEAR(stepValue(0), 0.9f, 1e-5f);
    EXPECT_NEAR(stepValue(2), -0.5f, 1e-5f);

    // An unselected step drags alone.
    {
        std::lock_guard guard(editor->lock());
        const Point from = at(3);
        // Step 4 is not selected, so it drags alone: a quarter of a slider's height down takes it
        // from 0.2 to -0.3, a change of 0.5, so a full height spans 2.
        guitest::drag(*editor, from, {from.x, from.y + steps().slider(3).bounds().height * 0.25f});
    }
    EXPECT_NEAR(stepValue(3), -0.3f, 1e-5f);
    EXPECT_NEAR(stepValue(0), 0.9f, 1e-5f);
}

TEST_F(XLFOSteps, TheStepCountChangedFromOutsideReLaysOutAndKeepsTheRemainingSelection) {
    setStepCount(6);
    click(2, Modifier::Control);
    click(5, Modifier::Control);
    setStepCount(3); // a preset load, an undo, the host
    EXPECT_EQ(steps().stepCount(), 3);
    // Of steps 2 and 5, only 2 is still there with three steps, and the interface follows it.
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    EXPECT_EQ(stepInterface().title(), "Step 2");
    EXPECT_FALSE(steps().slider(4).visible());
    // The slider widths are worked out again for three steps.
    EXPECT_FLOAT_EQ(steps().slider(0).bounds().width, steps().sliderWidth(3));
    setStepCount(6);
    EXPECT_EQ(selected(), (std::vector<int>{2})) << "a step that comes back comes back unselected";
}

// The same fixture, run with layout 1.
class XLFOStepsWide : public XLFOSteps {
protected:
    XLFOStepsWide() : XLFOSteps(1) {}
};

// For 1, 16 and 6 steps: the visible sliders share one width, the rest have width 0 and are
// hidden, and the row fits inside the controller.
void expectSliderWidths(XLFOSteps& fixture, XLFOController& steps, const std::function<void(int)>& setCount) {
    const float widest = steps.widestSlider(), narrowest = steps.narrowestSlider();
    ASSERT_GT(widest, narrowest);
    struct Case {
        int count;
        float width;
    } cases[] = {{1, widest}, {16, narrowest}, {6, narrowest + (widest - narrowest) * (10.0f / 15.0f) * (10.0f / 15.0f)}};
    for (const Case& c : cases) {
        setCount(c.count);
        float row = 0.0f;
        for (int step = 0; step < XLFOController::kSteps; ++step) {
            const gui::Rect r = steps.slider(step).bounds();
            EXPECT_FLOAT_EQ(r.width, step < c.count ? c.width : 0.0f) << c.count << " steps, step " << step + 1;
            EXPECT_EQ(steps.slider(step).visible(), step < c.count);
            row += r.width;
        }
        // The widths add up to count times one slider's width.
        EXPECT_FLOAT_EQ(row, float(c.count) * c.width);
        // Sixteen of the narrowest fit in the panel.
        EXPECT_LE(row, steps.bounds().width);
        // The first slider starts inside the controller.
        EXPECT_TRUE(steps.slider(0).rectInRoot().x >= steps.rectInRoot().x);
    }
    (void)fixture;
}

TEST_F(XLFOSteps, SlidersNarrowFromTheWidestForOneStepToTheNarrowestForSixteen) {
    expectSliderWidths(*this, steps(), [this](int n) { setStepCount(n); });
}

TEST_F(XLFOStepsWide, SlidersNarrowFromTheWidestForOneStepToTheNarrowestForSixteen) {
    expectSliderWidths(*this, steps(), [this](int n) { setStepCount(n); });
}

TEST(XLFOStepAt, TheCyclePositionMapsToTheStepTheEnginePlays) {
    struct Case {
        double position;
        int count;
        double balance;
        int step;
    } cases[] = {
        {0.1, 4, 0.25, 0}, {0.2, 4, 0.25, 1}, {0.3, 4, 0.25, 2}, {0.62, 4, 0.25, 2}, {0.7, 4, 0.25, 3},
        {0.1, 3, 0.25, 0}, {0.4, 3, 0.25, 1}, {0.5, 3, 0.25, 2}, {0.99, 1, 0.5, 0}, {0.5, 2, 0.5, 1},
        {0.49, 2, 0.5, 0}, {0.0, 16, 0.0, 0}, {0.999, 16, 1.0, 7}, {0.999999, 16, 1.0, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XLFOController::stepAt(c.position, c.count, c.balance), c.step)
            << c.position << " of " << c.count << " steps at balance " << c.balance;
}

TEST_F(XLFOSteps, TheLiveDisplayMarksThePlayingStepOnly) {
    setStepCount(4);
    std::lock_guard guard(editor->lock());
    // showPosition(0.6, true) marks only step 3 of four (index 2) as playing; the second call
    // moves the mark to step 1.
    steps().showPosition(0.6f, true);
    for (int step = 0; step < 4; ++step) EXPECT_EQ(steps().slider(step).playing(), step == 2);
    steps().showPosition(0.1f, false);
    for (int step = 0; step < 4; ++step) EXPECT_EQ(steps().slider(step).playing(), step == 0);
}

} // namespace
