// The X11 window's translations that need no server: keycode rows to keysyms under the core protocol's
// rules, keysyms to the framework's keys, URI lists to paths, resource entries to settings, and the pixel
// formats of visuals that do not take the framework's words as they are.
#include "gui/x11/X11DragAndDrop.h"
#include "gui/x11/X11Keyboard.h"
#include "gui/x11/X11Resources.h"
#include "gui/x11/X11ShmSurface.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace {

using namespace gui::x11;

// Each row holds up to four keysyms, two per group. The mode-switch mask picks the second group
// and Shift picks the second keysym within a group. Num Lock and mode switch are passed as masks
// because the state bits that carry them are given by the caller; here they are Mod2 and Mod5.
TEST(X11Keyboard, ChoosesTheKeysymByGroupShiftLockAndNumLock) {
    constexpr std::uint16_t shift = XCB_MOD_MASK_SHIFT, lock = XCB_MOD_MASK_LOCK, numLock = XCB_MOD_MASK_2,
                            modeSwitch = XCB_MOD_MASK_5;
    const std::vector<std::uint32_t> letter = {XKB_KEY_a, XKB_KEY_A, XKB_KEY_adiaeresis, XKB_KEY_Adiaeresis};
    const std::vector<std::uint32_t> single = {XKB_KEY_b};
    const std::vector<std::uint32_t> digit = {XKB_KEY_1, XKB_KEY_exclam};
    const std::vector<std::uint32_t> keypad = {XKB_KEY_KP_End, XKB_KEY_KP_1};
    struct Case {
        const std::vector<std::uint32_t>* row;
        std::uint16_t state;
        std::uint32_t keysym;
    };
    // Shift and Caps Lock together still give the capital. On a keypad row Num Lock picks the
    // second keysym, and Shift with Num Lock turns back to the first.
    const Case cases[] = {
        {&letter, 0, XKB_KEY_a},
        {&letter, shift, XKB_KEY_A},
        {&letter, lock, XKB_KEY_A},
        {&letter, shift | lock, XKB_KEY_A},
        {&letter, modeSwitch, XKB_KEY_adiaeresis},
        {&letter, modeSwitch | shift, XKB_KEY_Adiaeresis},
        {&single, 0, XKB_KEY_b}, // one keysym for a letter stands for both cases
        {&single, shift, XKB_KEY_B},
        {&single, modeSwitch, XKB_KEY_b}, // an empty second group falls back to the first
        {&digit, 0, XKB_KEY_1},
        {&digit, shift, XKB_KEY_exclam},
        {&digit, lock, XKB_KEY_1}, // Caps Lock leaves what is no letter alone
        {&keypad, 0, XKB_KEY_KP_End},
        {&keypad, numLock, XKB_KEY_KP_1},
        {&keypad, numLock | shift, XKB_KEY_KP_End},
    };
    // A failure prints the row's first keysym in hex and the state, which is enough to find the
    // case.
    for (const Case& c : cases)
        EXPECT_EQ(chooseKeysym(*c.row, c.state, numLock, modeSwitch), c.keysym)
            << std::hex << c.row->front() << " state " << c.state;
}

TEST(X11Keyboard, KeysymsBecomeNamedKeysCharactersOrNothing) {
    struct Case {
        std::uint32_t keysym;
        std::optional<gui::Key> key;
        char32_t character;
    };
    // Keypad keysyms map to the same named keys or characters as their main-block twins, and
    // Return and keypad Enter both become '\r'. 0x100263a, a keysym at 0x1000000 plus a code
    // point, becomes that code point. Modifier keys, function keys and NoSymbol give no key at
    // all.
    const Case cases[] = {
        {XKB_KEY_Escape, gui::Key::Escape, 0},
        {XKB_KEY_End, gui::Key::End, 0},
        {XKB_KEY_KP_Home, gui::Key::Home, 0},
        {XKB_KEY_Left, gui::Key::Left, 0},
        {XKB_KEY_KP_Up, gui::Key::Up, 0},
        {XKB_KEY_Right, gui::Key::Right, 0},
        {XKB_KEY_Down, gui::Key::Down, 0},
        {XKB_KEY_Delete, gui::Key::Delete, 0},
        {XKB_KEY_KP_Delete, gui::Key::Delete, 0},
        {XKB_KEY_Return, gui::Key::Character, '\r'},
        {XKB_KEY_KP_Enter, gui::Key::Character, '\r'},
        {XKB_KEY_BackSpace, gui::Key::Character, '\b'},
        {XKB_KEY_ISO_Left_Tab, gui::Key::Character, '\t'},
        {XKB_KEY_a, gui::Key::Character, 'a'},
        {XKB_KEY_udiaeresis, gui::Key::Character, U'ü'},
        {XKB_KEY_Cyrillic_zhe, gui::Key::Character, U'ж'},
        {XKB_KEY_EuroSign, gui::Key::Character, U'€'},
        {XKB_KEY_KP_7, gui::Key::Character, '7'},
        {0x100263a, gui::Key::Character, U'☺'},
        {XKB_KEY_Shift_L, std::nullopt, 0},
        {XKB_KEY_F5, std::nullopt, 0},
        {XKB_KEY_NoSymbol, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // Every case passes Control, so the last check shows that the modifiers come through
        // unchanged whatever the keysym.
        const auto key = keyFromKeysym(c.keysym, gui::Modifier::Control);
        // This is an ASSERT so that a case answering no key stops before `key` is dereferenced.
        ASSERT_EQ(key.has_value(), c.key.has_value()) << std::hex << c.keysym;
        if (!key) continue;
        EXPECT_EQ(key->key, *c.key) << std::hex << c.keysym;
        EXPECT_EQ(key->character, c.character) << std::hex << c.keysym;
        EXPECT_EQ(key->modifiers, gui::Modifier::Control);
    }
}

TEST(X11UriList, FirstFileOfTheList) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"file:///home/me/a%20b.wav\r\nfile:///second\r\n", "/home/me/a b.wav"},
        {"# comment\r\nhttp://example.com/x\r\nfile://myhost/srv/x%2Fy%25.txt\n", "/srv/x/y%.txt"},
        {"file:/short/form", "/short/form"},
        {"file:///bad%zzescape%4", "/bad%zzescape%4"},
        {"file://hostonly\r\nfile:relative\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [list, path] : cases)
        EXPECT_EQ(firstFilePath(list), path) << list;
}

TEST(X11Resources, EntriesAreReadByTheirFullName) {
    // The database mixes tabs, padding and a trailing space, repeats Xft.dpi, and ends with a line
    // that has no colon; that line must be skipped, not fail the parse.
    const std::string database = "Xft.antialias:\t1\n*multiClickTime:  250 \nXft.dpi:\t120\nXft.dpi:\t144\n"
                                 "XTerm*multiClickTime: 900\nnocolon\n";
    EXPECT_EQ(resourceValue(database, "Xft.antialias"), std::string("1"));
    EXPECT_EQ(resourceValue(database, "Xft.dpi"), std::string("144")) << "the last entry wins";
    // Names are matched whole, so a suffix such as "dpi" finds nothing.
    EXPECT_EQ(resourceValue(database, "dpi"), std::nullopt);
    // 144 dpi against the base of 96 gives 1.5.
    EXPECT_EQ(scaleFromResources(database), 1.5f);
    EXPECT_DOUBLE_EQ(doubleClickTimeFromResources(database), 0.25);
    // The XTerm-qualified entry is not read for the bare name; the first database already shows it
    // does not override the 250. Alone, it leaves the fallback of 0.4 seconds.
    EXPECT_DOUBLE_EQ(doubleClickTimeFromResources("XTerm*multiClickTime: 900\n"), 0.4);
    // A negative or non-numeric dpi gives no scale rather than a bad one.
    EXPECT_EQ(scaleFromResources("Xft.dpi: -96\n"), std::nullopt);
    EXPECT_EQ(scaleFromResources("Xft.dpi: none\n"), std::nullopt);
}

TEST(X11PixelFormat, ConvertsToVisualsThatDoNotTakeOurWordsDirectly) {
    const std::uint32_t pixels[] = {0xffff8040u, 0xff0000ffu};
    struct Case {
        gui::x11::PixelFormat format;
        std::vector<std::uint8_t> bytes;
    };
    // For rgb565, 0xffff8040 keeps the top 5, 6 and 5 bits of ff, 80 and 40. That is 0xf800 |
    // 0x0400 | 0x0008 = 0xfc08, stored 08 fc. 0xff0000ff keeps only the blue 0x001f.
    PixelFormat rgb565{16, 16, 32, 0xf800, 0x07e0, 0x001f, true};
    PixelFormat bgr32{24, 32, 32, 0x0000ff, 0x00ff00, 0xff0000, true};
    // Same masks as the direct format but with the last flag false. The expected bytes come out
    // most significant first: 00 ff 80 40.
    PixelFormat msb32{24, 32, 32, 0xff0000, 0x00ff00, 0x0000ff, false};
    const Case cases[] = {
        {rgb565, {0x08, 0xfc, 0x1f, 0x00}},
        {bgr32, {0xff, 0x80, 0x40, 0x00, 0x00, 0x00, 0xff, 0x00}},
        {msb32, {0x00, 0xff, 0x80, 0x40, 0x00, 0x00, 0x00, 0xff}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(c.bytes.size());
        // Each of these needs conversion; only the format checked after the loop, with red in the
        // high byte and the last flag true, takes the words as they are.
        EXPECT_FALSE(c.format.direct());
        c.format.convert(pixels, bytes.data(), 2);
        EXPECT_EQ(bytes, c.bytes) << c.format.bitsPerPixel;
    }
    EXPECT_TRUE((PixelFormat{24, 32, 32, 0xff0000, 0x00ff00, 0x0000ff, true}.direct()));
    // Three 16-bit pixels are 6 bytes, padded to 8; three 32-bit pixels are 12 bytes, already a
    // multiple of four.
    EXPECT_EQ(rgb565.rowBytes(3), 8u) << "rows padded to 32 bits";
    EXPECT_EQ(bgr32.rowBytes(3), 12u);
}

TEST(X11PixelFormat, PlainImagesAreSplitToTheRequestSize) {
    const PixelFormat word{24, 32, 32, 0xff0000, 0x00ff00, 0x0000ff, true};
    const PixelFormat rgb565{16, 16, 32, 0xf800, 0x07e0, 0x001f, true};
    // A 10 × 7 area at (3, 5): a 32-bit row is 40 bytes, and an rgb565 row is 20.
    const gui::PixelRect area{3, 5, 10, 7};
    struct Case {
        const PixelFormat* format;
        std::size_t room;
        std::size_t pieces;
    };
    const Case cases[] = {
        {&word, 400, 1},  // 7 rows of 40 bytes fit
        {&word, 100, 4},  // two rows a piece: 2, 2, 2, 1
        {&word, 40, 7},   // a row a piece
        {&word, 30, 14},  // no row fits: two columns of five pixels, a row each
        {&word, 4, 70},   // a pixel a piece
        {&rgb565, 40, 4}, // 20 bytes a row
    };
    for (const Case& c : cases) {
        const auto pieces = requestPieces(area, *c.format, c.room);
        EXPECT_EQ(pieces.size(), c.pieces) << c.room;
        int covered = 0;
        // Every piece lies inside the area, fits the room and overlaps no other, and the summed
        // areas equal the area, so the pieces tile it exactly.
        for (const gui::PixelRect& piece : pieces) {
            EXPECT_EQ(piece.intersection(area), piece) << "inside the area";
            EXPECT_LE(c.format->rowBytes(piece.width) * std::size_t(piece.height), c.room) << c.room;
            covered += piece.width * piece.height;
            for (const gui::PixelRect& other : pieces)
                EXPECT_TRUE(&other == &piece || other.intersection(piece).isEmpty()) << "no overlap";
        }
        EXPECT_EQ(covered, area.width * area.height) << c.room;
    }
}

} // namespace
