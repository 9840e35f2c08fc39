// Input of one of our windows (the editor or a pop-up) translated for its View: positions in logical
// units, the framework's modifier bits, double clicks detected here, the wheel's notches, keys, the pointer
// leaving, a lost drag and lost focus. Main thread.
#pragma once

#include "gui/View.h"
#include "gui/WheelTranslation.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

namespace gui::x11 {

class Connection;

// The framework's modifier and button bits of an X event state.
std::uint32_t modifiersFromState(std::uint16_t state);

class InputTranslator {
public:
    // What the window does around the view's input.
    class Owner {
    public:
        virtual ~Owner() = default;
        // A left press: the editor takes the keyboard (a pop-up holds it by its grab already).
        virtual void takeFocus() {}
        // A key the view has no use for (press or release), for the host's shortcuts.
        virtual void forwardKey(const xcb_key_press_event_t&) {}
    };

    InputTranslator(View& view, const Connection& connection, Owner& owner, float scale);
    void setScale(float scale) { scale_ = scale; }
    bool buttonsHeld() const { return held_ != 0; }
    // Answers whether the event was input. The view may close the window it belongs to from any of its
    // handlers, so the view's call is the last thing that touches this object.
    bool handle(const xcb_generic_event_t& event);

private:
    Point logical(int x, int y) const { return {float(x) / scale_, float(y) / scale_}; }
    void press(const xcb_button_press_event_t& event);
    void release(const xcb_button_release_event_t& event);
    void keyPress(const xcb_key_press_event_t& event);
    void keyRelease(const xcb_key_release_event_t& event);
    void leave(const xcb_leave_notify_event_t& event);

    View& view_;
    const Connection& connection_;
    Owner& owner_;
    float scale_;
    std::uint32_t held_ = 0;      // Modifier::LeftButton, Modifier::RightButton, Modifier::MiddleButton as pressed on us
    std::uint32_t cancelled_ = 0; // buttons of a drag a grab took away, until their release
    WheelTracker wheel_;
    struct Click {
        bool valid = false;
        xcb_timestamp_t time = 0;
        int x = 0, y = 0;
    } lastClick_;
    std::array<bool, 256> forwarded_{};
};

} // namespace gui::x11
