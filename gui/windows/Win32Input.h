// Win32 input as the framework's events: mouse buttons, moves and wheels in a window's logical units with
// the modifier bits of Input.h, and keys (the named ones and characters) with the host's shortcuts kept
// working for every key the view does not use. Shared by the editor window and its pop-ups.
#pragma once

#include "gui/View.h"
#include "gui/WheelTranslation.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace gui::win32 {

// Shift, Control, Alt and the Windows keys as the message being handled saw them.
std::uint32_t keyboardModifiers();
// The same keys as they are now, for the poll timer, which runs between keyboard messages.
std::uint32_t polledKeyboardModifiers();
// A mouse message's MK_ flags as modifier bits, with Alt and the Windows keys, which the flags lack.
std::uint32_t mouseModifiers(WPARAM keys);
// Escape, End, Home, the arrows and Delete; nothing for every other virtual key.
std::optional<Key> namedKey(WPARAM virtualKey);
// Lines a vertical notch scrolls: the user's setting, 3 when unset or set to whole pages.
int wheelScrollLines();

// Joins the two WM_CHAR halves of a character beyond the Basic Multilingual Plane.
class CharacterJoiner {
public:
    // The character complete with this unit, or nothing while the first half waits for the second.
    std::optional<char32_t> add(wchar_t unit);

private:
    wchar_t high_ = 0;
};

// One window's mouse input for its view.
class PointerInput {
public:
    explicit PointerInput(View& view) : view_(view) {}

    void setScale(float scale) { scale_ = scale; }
    // Mouse buttons, moves and wheels: answers whether `message` was one (it has gone to the view).
    bool handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The window system ended a drag (WM_CANCELMODE): the view hears of it when a button is held.
    void cancelMode();
    // The keyboard's modifiers changed between mouse messages: the view sees the last position again as a
    // move with them.
    void repeatMove(std::uint32_t keyboard);
    // The pointer is no longer over the window: the view hears it once per visit.
    void pointerLeft();
    bool pointerInside() const { return inside_; }

private:
    void moved(Point position, std::uint32_t modifiers);

    View& view_;
    float scale_ = 1.0f;
    Point position_;
    std::uint32_t modifiers_ = 0; // of the last mouse message
    bool inside_ = false;
    WheelTracker wheel_;
};

// Keys for whichever view has them: named keys from WM_KEYDOWN, text from WM_CHAR. What the view leaves,
// and every key release, goes to the top-level window, where the host's shortcuts live.
class KeyboardInput {
public:
    explicit KeyboardInput(std::function<View&()> target) : target_(std::move(target)) {}

    // WM_KEYDOWN, WM_KEYUP and WM_CHAR: answers whether `message` was one.
    bool handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool offer(const KeyEvent& event);

    std::function<View&()> target_;
    CharacterJoiner joiner_;
    // A key press whose character is on its way: the host gets the press only if the view leaves the text.
    std::optional<MSG> pendingPress_;
};

} // namespace gui::win32
