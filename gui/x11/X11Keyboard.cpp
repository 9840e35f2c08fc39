// Keycode to keysym by the core protocol's rules, and keysyms to the framework's keys (xkbcommon only
// converts keysyms to Unicode and case; it never talks to the server here).
#include "gui/x11/X11Keyboard.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>

namespace gui::x11 {

namespace {

// Num Lock applies only to keys whose upper-level keysym falls in the keypad range, KP_Space to
// KP_Equal.
bool isKeypad(std::uint32_t keysym) {
    return keysym >= XKB_KEY_KP_Space && keysym <= XKB_KEY_KP_Equal;
}

// Indexes past the row's end read as NoSymbol, so a mapping with fewer than four keysyms per
// keycode acts as if the missing ones were empty.
std::uint32_t at(std::span<const std::uint32_t> keysyms, std::size_t i) {
    return i < keysyms.size() ? keysyms[i] : XKB_KEY_NoSymbol;
}

// XCB replies are allocated with malloc and must be released with free.
struct Free {
    void operator()(void* p) const { std::free(p); }
};

} // namespace

// Mode_switch picks the second group (indexes 2 and 3), but only if the key has something there;
// otherwise the first group serves. A lone keysym in a group stands for both levels: row {a,
// NoSymbol} gives lower 'a' and upper 'A'.
std::uint32_t chooseKeysym(std::span<const std::uint32_t> keysyms, std::uint16_t state,
                           std::uint16_t numLockMask, std::uint16_t modeSwitchMask) {
    std::size_t group = (state & modeSwitchMask) ? 2 : 0;
    if (group && !at(keysyms, 2) && !at(keysyms, 3)) group = 0;
    std::uint32_t lower = at(keysyms, group), upper = at(keysyms, group + 1);
    if (upper == XKB_KEY_NoSymbol) {
        // A single keysym stands for both levels; a letter then has its two cases.
        const std::uint32_t l = xkb_keysym_to_lower(lower), u = xkb_keysym_to_upper(lower);
        if (l != u) {
            lower = l;
            upper = u;
        } else {
            upper = lower;
        }
    }
    const bool shift = state & XCB_MOD_MASK_SHIFT;
    const bool lock = state & XCB_MOD_MASK_LOCK;
    // Num Lock on a keypad key inverts Shift. With row {KP_Home, KP_7}, Num Lock alone gives KP_7
    // and Num Lock with Shift gives KP_Home.
    if ((state & numLockMask) && isKeypad(upper)) return shift ? lower : upper;
    // Lock without Shift upper-cases only the lower level, so row {1, exclam} still gives '1'
    // under Caps Lock. Shift with Lock takes the upper level, upper-cased.
    if (!shift && !lock) return lower;
    if (!shift) return xkb_keysym_to_upper(lower);
    return lock ? xkb_keysym_to_upper(upper) : upper;
}

std::optional<KeyEvent> keyFromKeysym(std::uint32_t keysym, std::uint32_t modifiers) {
    struct Named {
        std::uint32_t keysym;
        Key key;
    };
    // Each keypad twin maps to the same Key as its main key. Named keys carry no character.
    static constexpr Named named[] = {
        {XKB_KEY_Escape, Key::Escape}, {XKB_KEY_End, Key::End},        {XKB_KEY_KP_End, Key::End},
        {XKB_KEY_Home, Key::Home},     {XKB_KEY_KP_Home, Key::Home},   {XKB_KEY_Left, Key::Left},
        {XKB_KEY_KP_Left, Key::Left},  {XKB_KEY_Up, Key::Up},          {XKB_KEY_KP_Up, Key::Up},
        {XKB_KEY_Right, Key::Right},   {XKB_KEY_KP_Right, Key::Right}, {XKB_KEY_Down, Key::Down},
        {XKB_KEY_KP_Down, Key::Down},  {XKB_KEY_Delete, Key::Delete},  {XKB_KEY_KP_Delete, Key::Delete},
    };
    for (const Named& n : named)
        if (n.keysym == keysym) return KeyEvent{n.key, 0, modifiers};

    char32_t character = 0;
    switch (keysym) {
    // Return, BackSpace and Tab are the only control characters let through. Shift+Tab arrives as
    // ISO_Left_Tab and still gives '\t', with Shift in the modifiers.
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        character = '\r';
        break;
    case XKB_KEY_BackSpace:
        character = '\b';
        break;
    case XKB_KEY_Tab:
    case XKB_KEY_KP_Tab:
    case XKB_KEY_ISO_Left_Tab:
        character = '\t';
        break;
    default:
        character = xkb_keysym_to_utf32(keysym);
        // xkb_keysym_to_utf32 yields 0 for keysyms without a character, so those keysyms, control
        // characters and DEL return nothing and the key goes on to the host.
        if (character < 0x20 || character == 0x7f) return std::nullopt;
    }
    return KeyEvent{Key::Character, character, modifiers};
}

void Keyboard::load(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    minKeycode_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // Both requests are sent before either reply is awaited, so their round trips overlap.
    auto mappingCookie = xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count));
    auto modifiersCookie = xcb_get_modifier_mapping(c);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, Free> mapping(
        xcb_get_keyboard_mapping_reply(c, mappingCookie, nullptr));
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, Free> modifiers(
        xcb_get_modifier_mapping_reply(c, modifiersCookie, nullptr));
    // The state is reset first, so a failed mapping reply makes keysym() answer NoSymbol for every
    // key.
    keysyms_.clear();
    perKeycode_ = 0;
    numLockMask_ = modeSwitchMask_ = 0;
    if (!mapping) return;
    perKeycode_ = mapping->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    // Without a modifier mapping both masks stay zero: Num Lock and Mode_switch are then ignored.
    if (!modifiers) return;
    // Which modifier bits Num Lock and Mode_switch sit on depends on the mapping.
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int perModifier = modifiers->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            // Unused slots hold keycode 0, which is below any minimum keycode.
            if (code < minKeycode_) continue;
            // For example, minimum keycode 8 with 4 keysyms per keycode puts keycode 10's row at
            // index 8.
            const std::size_t row = std::size_t(code - minKeycode_) * std::size_t(perKeycode_);
            for (int level = 0; level < perKeycode_ && row + level < keysyms_.size(); ++level) {
                // Modifier index 4 gives mask 0x10.
                if (keysyms_[row + level] == XKB_KEY_Num_Lock) numLockMask_ |= std::uint16_t(1u << modifier);
                if (keysyms_[row + level] == XKB_KEY_Mode_switch)
                    modeSwitchMask_ |= std::uint16_t(1u << modifier);
            }
        }
}

std::uint32_t Keyboard::keysym(std::uint8_t keycode, std::uint16_t state) const {
    // Keycodes below the minimum, and any keycode before a successful load, have no keysym.
    if (keycode < minKeycode_ || perKeycode_ == 0) return XKB_KEY_NoSymbol;
    const std::size_t row = std::size_t(keycode - minKeycode_) * std::size_t(perKeycode_);
    // The whole row must lie inside the table, or the key reads as NoSymbol.
    if (row + perKeycode_ > keysyms_.size()) return XKB_KEY_NoSymbol;
    return chooseKeysym(std::span(keysyms_).subspan(row, perKeycode_), state, numLockMask_, modeSwitchMask_);
}

} // namespace gui::x11
