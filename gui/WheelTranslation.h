// The mouse wheel's notches as the framework's WheelEvent, the same arithmetic on every window system: a
// vertical notch scrolls its lines of ten units (three unless the system says otherwise), a horizontal one
// 25 units, and the speed is notches per millisecond since the previous notch of the same wheel. Window
// hosts feed it their raw notches and event times; nothing here knows a window system.
#pragma once

#include "gui/Input.h"

#include <algorithm>
#include <cstdint>

namespace gui {

enum class WheelAxis { Vertical = 0, Horizontal = 1 };

// Milliseconds since the previous event of the same wheel, negative when there was none. A long pause counts
// as slow turning and a burst of notches (smooth-scrolling mice) cannot claim an infinite speed.
inline double wheelInterval(double sincePreviousMs) {
    if (!(sincePreviousMs >= 0.0)) return 500.0;
    return std::clamp(sincePreviousMs, 10.0, 500.0);
}

// `notches`: +1 per notch up or to the right (fractions from smooth wheels). Shift and Control together turn
// the vertical wheel sideways, and are then taken out of the modifiers, since they only meant "sideways".
inline WheelEvent translateWheel(WheelAxis axis, float notches, double sincePreviousMs, Point position,
                                 std::uint32_t modifiers, int linesPerNotch = 3) {
    constexpr std::uint32_t sideways = Modifier::Shift | Modifier::Control;
    WheelEvent event;
    event.position = position;
    event.modifiers = modifiers;
    const float speed = float(double(notches) / wheelInterval(sincePreviousMs));
    const bool turned = axis == WheelAxis::Vertical && (modifiers & sideways) == sideways;
    if (turned) event.modifiers &= ~sideways;
    if (axis == WheelAxis::Horizontal || turned) {
        event.scroll = {notches * 25.0f, 0.0f};
        event.speed = {speed, 0.0f};
    } else {
        event.scroll = {0.0f, float(linesPerNotch) * notches * 10.0f};
        event.speed = {0.0f, speed};
    }
    return event;
}

// Remembers each wheel's previous event time (milliseconds of a counter that may wrap at 2^32, as X11's and
// Win32's event times do).
class WheelTracker {
public:
    WheelEvent translate(WheelAxis axis, float notches, std::uint32_t timeMs, Point position,
                         std::uint32_t modifiers, int linesPerNotch = 3) {
        Last& last = last_[int(axis)];
        const double since = last.valid ? double(std::uint32_t(timeMs - last.time)) : -1.0;
        last = {true, timeMs};
        return translateWheel(axis, notches, since, position, modifiers, linesPerNotch);
    }
    void reset() { last_[0] = last_[1] = {}; }

private:
    struct Last {
        bool valid = false;
        std::uint32_t time = 0;
    };
    Last last_[2];
};

} // namespace gui
