// The wheel arithmetic every window host shares: notch directions, the clamped interval, the sideways
// turn with Modifier::Shift and Modifier::Control, and the tracker that times each wheel separately.
#include "gui/WheelTranslation.h"

#include <gtest/gtest.h>

namespace {

using gui::WheelAxis;

TEST(WheelTranslation, ScrollAndSpeedFollowAxisNotchesIntervalAndModifiers) {
    constexpr std::uint32_t shiftControl = gui::Modifier::Shift | gui::Modifier::Control;
    struct Case {
        WheelAxis axis;
        int notches;
        double sinceMs;
        std::uint32_t modifiers;
        gui::Point scroll;
        gui::Point speed;
        std::uint32_t modifiersOut;
    };
    const Case cases[] = {
        {WheelAxis::Vertical, 1, 100.0, 0, {0, 30}, {0, 0.01f}, 0},
        {WheelAxis::Vertical, -1, 100.0, 0, {0, -30}, {0, -0.01f}, 0},
        {WheelAxis::Vertical, 1, 2.0, 0, {0, 30}, {0, 0.1f}, 0},      // clamped to 10 ms
        {WheelAxis::Vertical, 1, 5000.0, 0, {0, 30}, {0, 0.002f}, 0}, // clamped to 500 ms
        {WheelAxis::Vertical, 1, -1.0, 0, {0, 30}, {0, 0.002f}, 0},   // no previous event
        {WheelAxis::Vertical, 1, 50.0, gui::Modifier::Shift, {0, 30}, {0, 0.02f}, gui::Modifier::Shift},
        {WheelAxis::Vertical, 1, 50.0, gui::Modifier::Control, {0, 30}, {0, 0.02f}, gui::Modifier::Control},
        {WheelAxis::Vertical, -1, 50.0, shiftControl | gui::Modifier::Alt, {-25, 0}, {-0.02f, 0}, gui::Modifier::Alt},
        {WheelAxis::Horizontal, 1, 20.0, 0, {25, 0}, {0.05f, 0}, 0},
        {WheelAxis::Horizontal, -1, 20.0, gui::Modifier::LeftButton, {-25, 0}, {-0.05f, 0}, gui::Modifier::LeftButton},
        {WheelAxis::Horizontal, 1, 20.0, shiftControl, {25, 0}, {0.05f, 0}, shiftControl},
    };
    for (const Case& c : cases) {
        const gui::WheelEvent e = gui::translateWheel(c.axis, c.notches, c.sinceMs, {3, 4}, c.modifiers);
        const std::string where = "axis " + std::to_string(int(c.axis)) + " notches " +
                                  std::to_string(c.notches) + " since " + std::to_string(c.sinceMs);
        EXPECT_EQ(e.scroll, c.scroll) << where;
        EXPECT_FLOAT_EQ(e.speed.x, c.speed.x) << where;
        EXPECT_FLOAT_EQ(e.speed.y, c.speed.y) << where;
        EXPECT_EQ(e.modifiers, c.modifiersOut) << where;
        EXPECT_EQ(e.position, (gui::Point{3, 4})) << where;
    }
}

TEST(WheelTranslation, TrackerTimesEachWheelOnItsOwnAcrossCounterWrap) {
    gui::WheelTracker tracker;
    // First notch: no previous event, the slowest speed.
    EXPECT_FLOAT_EQ(tracker.translate(WheelAxis::Vertical, 1, 1000, {}, 0).speed.y, 1.0f / 500.0f);
    EXPECT_FLOAT_EQ(tracker.translate(WheelAxis::Vertical, 1, 1040, {}, 0).speed.y, 1.0f / 40.0f);
    // The horizontal wheel has no history of its own yet.
    EXPECT_FLOAT_EQ(tracker.translate(WheelAxis::Horizontal, 1, 1050, {}, 0).speed.x, 1.0f / 500.0f);
    EXPECT_FLOAT_EQ(tracker.translate(WheelAxis::Horizontal, -1, 1150, {}, 0).speed.x, -1.0f / 100.0f);
    // The vertical wheel's previous event was at 1040.
    EXPECT_FLOAT_EQ(tracker.translate(WheelAxis::Vertical, 1, 1060, {}, 0).speed.y, 1.0f / 20.0f);
    // Turned sideways by Modifier::Shift+Control, still timed as the vertical wheel.
    EXPECT_FLOAT_EQ(tracker.translate(WheelAxis::Vertical, 1, 1110, {}, gui::Modifier::Shift | gui::Modifier::Control).speed.x,
                    1.0f / 50.0f);

    gui::WheelTracker wrapping;
    wrapping.translate(WheelAxis::Vertical, 1, 0xffffffe0u, {}, 0);
    EXPECT_FLOAT_EQ(wrapping.translate(WheelAxis::Vertical, 1, 0x20u, {}, 0).speed.y, 1.0f / 64.0f);
}

} // namespace
