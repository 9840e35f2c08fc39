// The filter display under the pointer: dots clamp at the edges, Ctrl- and Shift-clicks cycle the response
// and slope, Alt moves a linked group in parallel and Alt+Ctrl turns and scales it around its centre, the
// link handle exists only for two or more linked filters, Alt let go mid-drag leaves the group where it is,
// and one drag is one undo step. The drawn curve follows the dot.
#include "core/GenericPluginUndoHistory.h"
#include "editor/FilterController.h"
#include "editor/LumenorInterface.h"
#include "gui/Math.h"
#include "product/LumenorPlugin.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace {

using gui::Modifier;
using gui::Point;

class FilterDisplay : public ::testing::Test {
protected:
    // Sets up layout 1 with four enabled active filters at freq 0.2, 0.4, 0.6 and 0.8 and peak
    // 0.5. These are the values that the per-test checks compare against.
    FilterDisplay() {
        model.settings().layout.assign(1);
        model.settings().showModulation.assign(false);
        editor = std::make_unique<LumenorInterface>(model);
        set(model.filters.numActiveParameter().id(), 4.0f);
        for (int i = 0; i < 4; ++i) {
            set(filter(i).enabled.id(), 1.0f);
            set(filter(i).freq.id(), 0.2f + 0.2f * float(i));
            set(filter(i).peak.id(), 0.5f);
        }
        // Laying out the display once makes the dot positions reflect the values set above before
        // any test reads them.
        frame();
        // Recording a step here makes the setup values the state that model.undo() returns to.
        model.recordUndoStep();
    }

    // Updates under the editor's lock, as the host's drawing path would.
    void frame() {
        std::lock_guard guard(editor->lock());
        editor->update(0.0);
    }
    FilterParameterSet& filter(int i) { return *model.filters.typedSet(i); }
    void set(int id, float value) { model.setParameterValue(id, value, 0); }
    float value(int id) { return model.parameterValue(id); }
    FilterController& display() { return editor->display(); }
    // Turns a dot centre from display coordinates into the root coordinates that guitest events
    // expect.
    Point dot(int i) { return display().toRoot(display().dotCentre(i)); }
    // Marks the filters as linked and relays out the display, so linkCentre and the link handle
    // reflect the new group.
    void link(std::initializer_list<int> filters) {
        for (int i : filters) set(filter(i).linked.id(), 1.0f);
        frame();
    }
    int undoSteps() { return model.undoHistory().undoCount(); }

    LumenorPlugin model;
    std::unique_ptr<LumenorInterface> editor;
};

TEST_F(FilterDisplay, DraggingBeyondTheEdgesClampsFreqAndPeakToTheirEnds) {
    struct Case {
        Point to;
        float freq, peak;
    } cases[] = {{{-400.0f, -400.0f}, 0.0f, 1.0f}, {{3000.0f, 3000.0f}, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        guitest::drag(*editor, dot(0), c.to);
        EXPECT_EQ(value(filter(0).freq.id()), c.freq) << c.to.x;
        EXPECT_EQ(value(filter(0).peak.id()), c.peak) << c.to.x;
    }
    // Clamping filter 1's dot must leave the other three filters at their setup frequencies.
    for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(value(filter(i).freq.id()), 0.2f + 0.2f * float(i));
}

// Ctrl cycles the response 2 → 0 → 1 → 2. Shift cycles the slope 3 → 1 → 2 → 3, wrapping from 3
// back to 1.
TEST_F(FilterDisplay, CtrlAndShiftClicksCycleResponseAndSlopeAsOneEditEach) {
    struct Case {
        std::uint32_t modifiers;
        bool slope;
        float from, to;
    } cases[] = {{Modifier::Control, false, 2.0f, 0.0f}, {Modifier::Control, false, 0.0f, 1.0f},
                 {Modifier::Control, false, 1.0f, 2.0f}, {Modifier::Shift, true, 3.0f, 1.0f},
                 {Modifier::Shift, true, 1.0f, 2.0f},     {Modifier::Shift, true, 2.0f, 3.0f}};
    for (const Case& c : cases) {
        const int id = c.slope ? filter(1).slope.id() : filter(1).response.id();
        set(id, c.from);
        // The frame after setting the start value moves the dot before the click lands on it.
        frame();
        const float freq = value(filter(1).freq.id());
        const int steps = undoSteps();
        guitest::click(*editor, dot(1), c.modifiers);
        EXPECT_EQ(value(id), c.to) << (c.slope ? "slope from " : "response from ") << c.from;
        EXPECT_EQ(undoSteps(), steps + 1);
        EXPECT_EQ(value(filter(1).freq.id()), freq) << "a click does not move the dot";
    }
}

TEST_F(FilterDisplay, AltMovesALinkedGroupInParallelAndAPlainDragOnlyTheClickedFilter) {
    link({0});
    // With only filter 1 linked there is no group, so there is no handle and Alt moves only that
    // filter.
    EXPECT_FALSE(display().linkHandleAt(display().linkCentre())) << "one linked filter has no handle";
    guitest::drag(*editor, dot(0), {dot(0).x + 40.0f, dot(0).y}, Modifier::Alt);
    EXPECT_GT(value(filter(0).freq.id()), 0.2f);
    EXPECT_FLOAT_EQ(value(filter(1).freq.id()), 0.4f);

    link({0, 1, 2});
    // Pixels convert to normalised freq through the dot area's width, so a 30 px drag moves freq
    // by 30 / width.
    const float width = display().dotAreaWidth();
    float before[4];
    for (int i = 0; i < 4; ++i) before[i] = value(filter(i).freq.id());
    guitest::drag(*editor, dot(1), {dot(1).x + 30.0f, dot(1).y}, Modifier::Alt);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(value(filter(i).freq.id()) - before[i], 30.0f / width, 1e-4f) << "filter " << i + 1;
    EXPECT_EQ(value(filter(3).freq.id()), before[3]) << "not linked";

    for (int i = 0; i < 4; ++i) before[i] = value(filter(i).freq.id());
    // A plain drag moves only the clicked filter, even though it is linked.
    guitest::drag(*editor, dot(1), {dot(1).x - 30.0f, dot(1).y});
    EXPECT_NEAR(value(filter(1).freq.id()) - before[1], -30.0f / width, 1e-4f);
    EXPECT_EQ(value(filter(0).freq.id()), before[0]);
    EXPECT_EQ(value(filter(2).freq.id()), before[2]);

    // With three filters linked, the handle at linkCentre exists, and dragging it without
    // modifiers moves the whole group.
    ASSERT_TRUE(display().linkHandleAt(display().linkCentre()));
    const Point handle = display().toRoot(display().linkCentre());
    for (int i = 0; i < 4; ++i) before[i] = value(filter(i).freq.id());
    guitest::drag(*editor, handle, {handle.x - 20.0f, handle.y});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(value(filter(i).freq.id()) - before[i], -20.0f / width, 1e-4f);
}

// Peaks of 0.9, 0.5 and 0.1 spread the dots vertically, so they have distinct angles around the
// group's centre.
TEST_F(FilterDisplay, AltCtrlTurnsAndScalesTheLinkedGroupAroundItsCentre) {
    set(filter(0).peak.id(), 0.9f);
    set(filter(2).peak.id(), 0.1f);
    link({0, 1, 2});
    const Point centre = display().linkCentre();
    // Gives each dot's angle and distance from linkCentre, both taken in display coordinates.
    const auto polar = [&](int i) {
        const Point p = display().dotCentre(i);
        return std::pair{gui::math::atan2(p.y - centre.y, p.x - centre.x),
                         std::hypot(p.x - centre.x, p.y - centre.y)};
    };
    const auto [a0, r0] = polar(0);
    const auto [a2, r2] = polar(2);
    // Filter 3's dot pulled towards the centre: half its distance, same direction.
    const Point from = display().dotCentre(2);
    const Point to{centre.x + (from.x - centre.x) * 0.5f, centre.y + (from.y - centre.y) * 0.5f};
    guitest::drag(*editor, display().toRoot(from), display().toRoot(to), Modifier::Alt | Modifier::Control);
    const auto [a0after, r0after] = polar(0);
    const auto [a2after, r2after] = polar(2);
    // Halving filter 3's distance must halve filter 1's too, with the angle between them kept
    // within 0.02 rad.
    EXPECT_NEAR(r2after, r2 * 0.5f, 0.5f);
    EXPECT_NEAR(r0after, r0 * 0.5f, 0.5f) << "distances scale with the dragged dot's";
    EXPECT_NEAR(a0after - a2after, a0 - a2, 0.02f) << "angles keep their offset";
}

TEST_F(FilterDisplay, ModifiersChangedMidDragRegroupFromWhereTheDotsAre) {
    link({0, 1});
    const float width = display().dotAreaWidth();
    const Point start = dot(0);
    // Alt press and a 20 px move shift filter 2 along with filter 1.
    guitest::press(*editor, start, Modifier::Alt);
    editor->mouseMove(guitest::at({start.x + 20.0f, start.y}, Modifier::Alt | Modifier::LeftButton));
    EXPECT_NEAR(value(filter(1).freq.id()) - 0.4f, 20.0f / width, 1e-4f);
    // Alt let go: filter 2 stays where the group left it while filter 1 goes on alone.
    editor->mouseMove(guitest::at({start.x + 50.0f, start.y}, Modifier::LeftButton));
    guitest::release(*editor, {start.x + 50.0f, start.y});
    EXPECT_NEAR(value(filter(1).freq.id()) - 0.4f, 20.0f / width, 1e-4f);
    EXPECT_NEAR(value(filter(0).freq.id()) - 0.2f, 50.0f / width, 1e-4f);
}

TEST_F(FilterDisplay, OneDragOfAGroupIsOneUndoStepAndAStillClickIsNone) {
    link({0, 1, 2});
    const int steps = undoSteps();
    // An Alt click that never moves adds no undo step.
    guitest::click(*editor, dot(1), Modifier::Alt);
    EXPECT_EQ(undoSteps(), steps) << "nothing moved";
    guitest::drag(*editor, dot(1), {dot(1).x + 30.0f, dot(1).y - 10.0f}, Modifier::Alt);
    EXPECT_EQ(undoSteps(), steps + 1);
    // One undo reverses the whole group drag, restoring all three filters' freq and peak to the
    // values recorded in the fixture.
    model.undo();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(value(filter(i).freq.id()), 0.2f + 0.2f * float(i));
        EXPECT_FLOAT_EQ(value(filter(i).peak.id()), 0.5f);
    }
}

TEST(FilterCurve, TheBumpAtTheCutOffStandsAtTheDotsHeightForEveryResponseAndSlope) {
    for (int response : {0, 1, 2})
        for (int slope : {1, 2, 3})
            for (float peak : {0.3f, 0.5f, 0.8f}) {
                const FilterShape shape{response, slope, peak};
                // At the cut-off the curve's level equals the peak within 1e-3 for responses 0 to
                // 2, slopes 1 to 3 and three peaks.
                EXPECT_NEAR(FilterCurve::levelAt(shape, 0.0f), peak, 1e-3f) << response << slope << peak;
                // Steeper slopes fall further two octaves into the stop band.
                const float stop = response == 1 ? -2.0f : 2.0f;
                if (slope > 1)
                    EXPECT_LT(FilterCurve::gainDb(shape, stop), FilterCurve::gainDb({response, slope - 1, peak}, stop));
            }
    // Very low input is clamped to a level of -1.
    EXPECT_EQ(FilterCurve::level(-500.0f, 1), -1.0f) << "the floor";
}

// A width of 299 gives the five multiples listed, while 300 gives nine.
TEST(FrequencyDisplayGrid, NarrowDisplaysDrawFiveLinesPerDecade) {
    EXPECT_EQ(FrequencyDisplay::gridMultiples(299.0f), (std::vector<float>{1.0f, 3.0f, 5.0f, 7.0f, 8.5f}));
    EXPECT_EQ(FrequencyDisplay::gridMultiples(300.0f).size(), 9u);
}

} // namespace
