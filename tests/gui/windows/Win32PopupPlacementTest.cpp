// A pop-up's place on the screen: moved the least that keeps it inside the monitor's work area.
#include "gui/windows/Win32Popup.h"

#include <gtest/gtest.h>

namespace {

TEST(Win32PopupPlacement, StaysInsideTheWorkArea) {
    struct Case {
        RECT wanted, expected;
    };
    const RECT area{0, 0, 1000, 700};
    const Case cases[] = {
        {{100, 100, 300, 200}, {100, 100, 300, 200}},   // fits
        {{900, 100, 1100, 200}, {800, 100, 1000, 200}}, // past the right edge
        {{100, 650, 300, 750}, {100, 600, 300, 700}},   // past the bottom
        {{-50, -20, 150, 80}, {0, 0, 200, 100}},        // before the left and top edges
        {{500, 300, 1700, 400}, {0, 300, 1200, 400}},   // wider than the area: its left edge stays on it
    };
    for (const Case& c : cases) {
        const RECT placed = gui::win32::keepInside(c.wanted, area);
        EXPECT_TRUE(EqualRect(&placed, &c.expected)) << c.wanted.left << "," << c.wanted.top;
    }
}

} // namespace
