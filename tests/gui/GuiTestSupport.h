// Synthetic input for the framework's tests, delivered to a root the way a window host delivers it.
#pragma once

#include "gui/RootControl.h"

#include <string>

namespace guitest {

inline gui::MouseEvent at(gui::Point p, std::uint32_t modifiers = 0, gui::MouseButton button = gui::MouseButton::Left) {
    return {p, modifiers, button};
}

inline void press(gui::RootControl& root, gui::Point p, std::uint32_t modifiers = 0,
                  gui::MouseButton button = gui::MouseButton::Left) {
    // The held-button bit is added only to the down event. The move is sent first so the root sees
    // the pointer at p before the press.
    const std::uint32_t held = button == gui::MouseButton::Left ? gui::Modifier::LeftButton : gui::Modifier::RightButton;
    root.mouseMove(at(p, modifiers));
    root.mouseDown(at(p, modifiers | held, button));
}

inline void release(gui::RootControl& root, gui::Point p, std::uint32_t modifiers = 0,
                    gui::MouseButton button = gui::MouseButton::Left) {
    // The up event carries no held-button bit, just the released button.
    root.mouseUp(at(p, modifiers, button));
}

inline void click(gui::RootControl& root, gui::Point p, std::uint32_t modifiers = 0,
                  gui::MouseButton button = gui::MouseButton::Left) {
    press(root, p, modifiers, button);
    release(root, p, modifiers, button);
}

inline void doubleClick(gui::RootControl& root, gui::Point p) {
    click(root, p);
    // The second press carries DoubleClick after one full click, so the root sees a single click
    // before the double.
    press(root, p, gui::Modifier::DoubleClick);
    release(root, p);
}

// A drag in `steps` moves, holding the left button.
inline void drag(gui::RootControl& root, gui::Point from, gui::Point to, std::uint32_t modifiers = 0, int steps = 8) {
    press(root, from, modifiers);
    // The last step has t = 1, so it lands exactly on to; for example, 8 steps from x 0 to 16 move
    // to 2, 4, …, 16. Every move reports the left button held.
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        root.mouseMove(at({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t},
                          modifiers | gui::Modifier::LeftButton));
    }
    release(root, to, modifiers);
}

inline void key(gui::RootControl& root, gui::Key k) {
    root.key({k, 0, 0});
}

inline void type(gui::RootControl& root, const std::string& text) {
    for (char c : text)
        root.key({gui::Key::Character, char32_t(static_cast<unsigned char>(c)), 0});
}

inline gui::Point centre(const gui::Control& control) {
    return control.rectInRoot().center();
}

} // namespace guitest
