// Input as the window hosts deliver it to the framework, the same on every platform: positions in logical
// units, modifier bits and key codes as the editor window's contract fixes them.
#pragma once

#include "gui/Geometry.h"

#include <cstdint>

namespace gui {

// Modifier and button bits of an input event (a struct of constants, not an enumeration: "Control" must not
// hide the control class).
struct Modifier {
    static constexpr std::uint32_t Shift = 1u << 0;
    static constexpr std::uint32_t Alt = 1u << 1;
    static constexpr std::uint32_t Control = 1u << 2;
    static constexpr std::uint32_t LeftButton = 1u << 3;
    static constexpr std::uint32_t RightButton = 1u << 4;
    static constexpr std::uint32_t MiddleButton = 1u << 5;
    static constexpr std::uint32_t DoubleClick = 1u << 6;
    static constexpr std::uint32_t Super = 1u << 8; // the Windows key
};

enum class MouseButton { Left = 0, Right = 1 };

// Key codes: the named keys, and Character for text (the character comes with it). Enter, Backspace and Tab
// arrive as the characters '\r', '\b' and '\t'.
enum class Key : int {
    Character = 1,
    Up = 2,
    Down = 3,
    Left = 4,
    Right = 5,
    Delete = 6,
    Home = 7,
    End = 8,
    Escape = 9,
};

struct MouseEvent {
    Point position;          // logical units, in the receiver's coordinates
    std::uint32_t modifiers = 0;
    MouseButton button = MouseButton::Left;
};

struct WheelEvent {
    Point position;
    std::uint32_t modifiers = 0;
    Point scroll; // lines · notches · 10 vertically, notches · 25 horizontally
    Point speed;  // notches per millisecond
};

struct KeyEvent {
    Key key = Key::Character;
    char32_t character = 0;
    std::uint32_t modifiers = 0;
};

} // namespace gui
