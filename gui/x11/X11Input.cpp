// Translating X input events for a View. X reports the button state from before a press or release; the
// framework's events describe the state after it, as Win32 does, so the button's own bit is set on a
// press and cleared on its release.
#include "gui/x11/X11Input.h"

#include "gui/x11/X11Connection.h"
#include "gui/x11/X11Keyboard.h"

#include <cstdlib>
#include <mutex>

namespace gui::x11 {

namespace {

constexpr int kDoubleClickDistance = 4; // pixels either way

} // namespace

std::uint32_t modifiersFromState(std::uint16_t state) {
    struct Bit {
        std::uint16_t x;
        std::uint32_t ours;
    };
    static constexpr Bit bits[] = {
        {XCB_MOD_MASK_SHIFT, Modifier::Shift},      {XCB_MOD_MASK_CONTROL, Modifier::Control}, {XCB_MOD_MASK_1, Modifier::Alt},
        {XCB_MOD_MASK_4, Modifier::Super},          {XCB_BUTTON_MASK_1, Modifier::LeftButton}, {XCB_BUTTON_MASK_2, Modifier::MiddleButton},
        {XCB_BUTTON_MASK_3, Modifier::RightButton},
    };
    std::uint32_t modifiers = 0;
    for (const Bit& bit : bits)
        if (state & bit.x) modifiers |= bit.ours;
    return modifiers;
}

InputTranslator::InputTranslator(View& view, const Connection& connection, Owner& owner, float scale)
    : view_(view), connection_(connection), owner_(owner), scale_(scale) {}

bool InputTranslator::handle(const xcb_generic_event_t& event) {
    switch (eventType(event)) {
    case XCB_BUTTON_PRESS:
        press(reinterpret_cast<const xcb_button_press_event_t&>(event));
        return true;
    case XCB_BUTTON_RELEASE:
        release(reinterpret_cast<const xcb_button_release_event_t&>(event));
        return true;
    case XCB_MOTION_NOTIFY: {
        const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        const MouseEvent e{logical(motion.event_x, motion.event_y), modifiersFromState(motion.state)};
        std::lock_guard guard(view_.lock());
        view_.mouseMove(e);
        return true;
    }
    case XCB_LEAVE_NOTIFY:
        leave(reinterpret_cast<const xcb_leave_notify_event_t&>(event));
        return true;
    case XCB_ENTER_NOTIFY:
        return true;
    case XCB_FOCUS_OUT: {
        const auto& focus = reinterpret_cast<const xcb_focus_out_event_t&>(event);
        // Focus moving into our own children, or a grab taking the keyboard for a moment (our pop-up), is
        // no loss.
        const bool normal =
            focus.mode == XCB_NOTIFY_MODE_NORMAL || focus.mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
        if (normal && focus.detail != XCB_NOTIFY_DETAIL_INFERIOR &&
            focus.detail != XCB_NOTIFY_DETAIL_POINTER) {
            std::lock_guard guard(view_.lock());
            view_.focusLost();
        }
        return true;
    }
    case XCB_FOCUS_IN:
        return true;
    case XCB_KEY_PRESS:
        keyPress(reinterpret_cast<const xcb_key_press_event_t&>(event));
        return true;
    case XCB_KEY_RELEASE:
        keyRelease(reinterpret_cast<const xcb_key_release_event_t&>(event));
        return true;
    default:
        return false;
    }
}

void InputTranslator::press(const xcb_button_press_event_t& event) {
    std::uint32_t modifiers = modifiersFromState(event.state);
    const Point position = logical(event.event_x, event.event_y);
    switch (event.detail) {
    case 1: {
        modifiers |= Modifier::LeftButton;
        held_ |= Modifier::LeftButton;
        cancelled_ &= ~Modifier::LeftButton; // that release went to whoever took the grab
        const bool doubleClick =
            lastClick_.valid &&
            double(std::uint32_t(event.time - lastClick_.time)) <= connection_.doubleClickTime() * 1000.0 &&
            std::abs(event.event_x - lastClick_.x) <= kDoubleClickDistance &&
            std::abs(event.event_y - lastClick_.y) <= kDoubleClickDistance;
        if (doubleClick) {
            modifiers |= Modifier::DoubleClick;
            lastClick_.valid = false; // a third click starts afresh
        } else {
            lastClick_ = {true, event.time, event.event_x, event.event_y};
        }
        owner_.takeFocus();
        std::lock_guard guard(view_.lock());
        view_.mouseDown({position, modifiers, MouseButton::Left});
        return;
    }
    case 2:
        held_ |= Modifier::MiddleButton;
        return;
    case 3: {
        modifiers |= Modifier::RightButton;
        held_ |= Modifier::RightButton;
        cancelled_ &= ~Modifier::RightButton;
        std::lock_guard guard(view_.lock());
        view_.mouseDown({position, modifiers, MouseButton::Right});
        return;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
        // 4 and 5 turn the wheel up and down, 6 and 7 left and right.
        const WheelAxis axis = event.detail <= 5 ? WheelAxis::Vertical : WheelAxis::Horizontal;
        const int notches = event.detail == 4 || event.detail == 7 ? 1 : -1;
        const WheelEvent wheel = wheel_.translate(axis, notches, event.time, position, modifiers);
        std::lock_guard guard(view_.lock());
        view_.mouseWheel(wheel);
        return;
    }
    default:
        return;
    }
}

void InputTranslator::release(const xcb_button_release_event_t& event) {
    std::uint32_t modifiers = modifiersFromState(event.state);
    const Point position = logical(event.event_x, event.event_y);
    std::uint32_t bit = 0;
    if (event.detail == 1) bit = Modifier::LeftButton;
    if (event.detail == 2) bit = Modifier::MiddleButton;
    if (event.detail == 3) bit = Modifier::RightButton;
    if (!bit) return;
    modifiers &= ~bit;
    held_ &= ~bit;
    // The release that ends a cancelled drag is nobody's business. One whose press happened elsewhere
    // (a pop-up opened by that press) goes to the view: a menu may be chosen by dragging onto it.
    const bool cancelled = cancelled_ & bit;
    cancelled_ &= ~bit;
    if (cancelled || bit == Modifier::MiddleButton) return;
    std::lock_guard guard(view_.lock());
    view_.mouseUp({position, modifiers, bit == Modifier::LeftButton ? MouseButton::Left : MouseButton::Right});
}

void InputTranslator::leave(const xcb_leave_notify_event_t& event) {
    if (event.detail == XCB_NOTIFY_DETAIL_INFERIOR) return;
    if (event.mode == XCB_NOTIFY_MODE_GRAB) {
        // Someone grabbed the pointer: a drag in progress ends without its release.
        const bool dragging = held_ & (Modifier::LeftButton | Modifier::RightButton);
        cancelled_ |= held_;
        held_ = 0;
        std::lock_guard guard(view_.lock());
        if (dragging)
            view_.cancelMode();
        else
            view_.mouseExit();
        return;
    }
    constexpr std::uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    if (held_ || (event.state & buttons)) return; // the drag's grab keeps the events coming
    std::lock_guard guard(view_.lock());
    view_.mouseExit();
}

void InputTranslator::keyPress(const xcb_key_press_event_t& event) {
    const std::uint32_t keysym = connection_.keyboard().keysym(event.detail, event.state);
    const auto key = keyFromKeysym(keysym, modifiersFromState(event.state));
    forwarded_[event.detail] = !key;
    if (!key) {
        owner_.forwardKey(event);
        return;
    }
    bool used = false;
    {
        std::lock_guard guard(view_.lock());
        used = view_.key(*key);
    }
    if (!used) {
        forwarded_[event.detail] = true;
        owner_.forwardKey(event);
    }
}

void InputTranslator::keyRelease(const xcb_key_release_event_t& event) {
    if (!forwarded_[event.detail]) return;
    forwarded_[event.detail] = false;
    owner_.forwardKey(event);
}

} // namespace gui::x11
