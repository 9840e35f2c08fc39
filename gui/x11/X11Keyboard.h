// Keys on X11: the core keyboard mapping (keycode and modifier state to keysym, looked up the way the
// X protocol defines it: two groups of two levels, Shift and Lock, Num Lock on the keypad) and the keysym's
// meaning for the framework (a named key, a character, or nothing: the key then goes on to the host). The
// core mapping, not XKB, because it follows the remapping tools like xdotool do through MappingNotify.
#pragma once

#include "gui/Input.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gui::x11 {

// The keysym a key with these keysyms (the mapping's row for its keycode) produces in `state`.
std::uint32_t chooseKeysym(std::span<const std::uint32_t> keysyms, std::uint16_t state,
                           std::uint16_t numLockMask, std::uint16_t modeSwitchMask);

// The framework's key event for a keysym, nothing when the view has no use for it.
std::optional<KeyEvent> keyFromKeysym(std::uint32_t keysym, std::uint32_t modifiers);

class Keyboard {
public:
    // Reads the mapping again (at start and after a MappingNotify).
    void load(xcb_connection_t* c);
    std::uint32_t keysym(std::uint8_t keycode, std::uint16_t state) const;

private:
    std::uint8_t minKeycode_ = 0;
    int perKeycode_ = 0;
    std::vector<std::uint32_t> keysyms_;
    std::uint16_t numLockMask_ = 0;
    std::uint16_t modeSwitchMask_ = 0;
};

} // namespace gui::x11
