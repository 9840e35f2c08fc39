// Characters beyond the Basic Multilingual Plane come as two WM_CHAR messages; the view gets one character.
#include "gui/windows/Win32Input.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Win32CharacterJoiner, JoinsPairsAndDropsHalves) {
    struct Case {
        std::vector<wchar_t> units;
        std::vector<char32_t> characters;
    };
    const Case cases[] = {
        {{L'a', L'\u00E9'}, {U'a', U'\u00E9'}},
        {{0xD83D, 0xDE00}, {U'\U0001F600'}},
        {{0xDE00, L'a'}, {U'a'}}, // a second half alone
        {{0xD83D, L'a'}, {U'a'}}, // a first half followed by something else
        {{0xD83D, 0xD83D, 0xDE00}, {U'\U0001F600'}},
    };
    for (const Case& c : cases) {
        gui::win32::CharacterJoiner joiner;
        std::vector<char32_t> characters;
        for (wchar_t unit : c.units)
            if (auto character = joiner.add(unit)) characters.push_back(*character);
        EXPECT_EQ(characters, c.characters);
    }
}

} // namespace
