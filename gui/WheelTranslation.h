// The mouse wheel as every window system delivers it to the framework: notches become a scroll vector and
// a speed. Vertical notches scroll by lines (ten units a line); horizontal ones, or vertical ones turned
// while Shift and Control are both held, scroll sideways by 25 units a notch and report neither modifier.
// The time since the previous event of the same wheel is held to 10…500 ms, so a burst of notches does not
// read as infinite speed and a first notch after a pause not as none.
#pragma once

#include "gui/Input.h"

#include <algorithm>
#include <cstdint>

namespace gui {

struct WheelTranslation {
    static constexpr double kShortestInterval = 10.0; // ms
    static constexpr double kLongestInterval = 500.0; // ms

    // `notches` signed (positive away from the user / to the right); `sinceLastMs` the interval since the
    // previous event of the same wheel; `lines` lines per notch (3 unless the system says otherwise).
    static WheelEvent translate(Point position, std::uint32_t modifiers, float notches, bool horizontal,
                                double sinceLastMs, int lines = 3) {
        const float interval = float(std::clamp(sinceLastMs, kShortestInterval, kLongestInterval));
        WheelEvent event;
        event.position = position;
        event.modifiers = modifiers;
        const std::uint32_t sideways = Shift | Control;
        if (horizontal || (modifiers & sideways) == sideways) {
            if (!horizontal) event.modifiers &= ~sideways;
            event.scroll = {notches * 25.0f, 0.0f};
            event.speed = {notches / interval, 0.0f};
        } else {
            event.scroll = {0.0f, float(lines) * notches * 10.0f};
            event.speed = {0.0f, notches / interval};
        }
        return event;
    }
};

} // namespace gui
