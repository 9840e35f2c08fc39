// Fonts: the embedded faces, UTF-8 decoding, kerning and tabular figures.
#include "gui/FontImpl.h"

#include "platform/Resources.h"

#include <gtest/gtest.h>

namespace {

using namespace gui;

const Font& regular() {
    return Font::get(Font::Face::Regular);
}

TEST(Font, EmbeddedFacesLoadWithTheirMetrics) {
    const Font& font = regular();
    const Font& bold = Font::get(Font::Face::SemiBold);
    EXPECT_NE(&font, &bold);
    EXPECT_EQ(&font, &Font::get(Font::Face::Regular));
    // Inter: 2816 units per em, ascender 2728, descender 680.
    EXPECT_FLOAT_EQ(font.ascent(2816), 2728);
    EXPECT_FLOAT_EQ(font.descent(2816), 680);
    EXPECT_FLOAT_EQ(font.lineGap(12), 0);
    EXPECT_GT(bold.measure("Resonance", 12), font.measure("Resonance", 12));
    // The licence travels with the fonts.
    EXPECT_TRUE(resourceExists("LICENSE-Inter"));
}

TEST(Font, KerningPullsPairsTogether) {
    const Font& font = regular();
    for (const char* pair : {"AV", "To", "Ty", "LT"}) {
        const std::string first(1, pair[0]), second(1, pair[1]);
        EXPECT_LT(font.measure(pair, 12), font.measure(first, 12) + font.measure(second, 12)) << pair;
    }
    // Inter kerns A and V by −192 units of 2816.
    EXPECT_FLOAT_EQ(font.measure("AV", 2816) - font.measure("A", 2816) - font.measure("V", 2816), -192);
    EXPECT_FLOAT_EQ(font.measure("HH", 12), 2 * font.measure("H", 12));
}

TEST(Font, TabularFiguresShareTheWidestDigitsAdvance) {
    const Font& font = regular();
    const float wide = font.measure("0", 12, true);
    float widest = 0;
    for (char d = '0'; d <= '9'; ++d) {
        EXPECT_FLOAT_EQ(font.measure(std::string(1, d), 12, true), wide) << d;
        widest = std::max(widest, font.measure(std::string(1, d), 12));
    }
    EXPECT_FLOAT_EQ(wide, widest);
    EXPECT_LT(font.measure("1", 12), font.measure("4", 12));
    EXPECT_FLOAT_EQ(font.measure("-1.11", 12, true), font.measure("-4.04", 12, true));
    EXPECT_NE(font.measure("-1.11", 12), font.measure("-4.04", 12));
}

TEST(Font, Utf8DecodingReplacesEachBrokenSequenceOnce) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"a\xC3\xA9z", U"a\u00E9z"},
        {"\xE2\x80\xA6", U"\u2026"},
        {"\xF0\x9F\x8E\xB9", U"\U0001F3B9"},
        {"\x80x", U"\uFFFDx"},                             // a lone continuation byte
        {"\xC0\x80", U"\uFFFD\uFFFD"},                     // overlong: neither byte begins a character
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x80x", U"\uFFFDx"},                         // cut short: one replacement, the x survives
        {"\xF0\x9F\x8E", U"\uFFFD"},                       // cut short at the end
        {"\xFF\xFE", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        std::u32string decoded;
        for (std::size_t position = 0; position < c.text.size();)
            decoded += decodeUtf8(c.text, position);
        EXPECT_EQ(decoded, c.expected) << c.text;
    }
}

TEST(Font, BrokenBytesTakeTheReplacementGlyph) {
    const Font& font = regular();
    const float replacement = font.measure("\xEF\xBF\xBD", 12);
    EXPECT_GT(replacement, 0.0f);
    EXPECT_FLOAT_EQ(font.measure("\xFF", 12), replacement);
    EXPECT_FLOAT_EQ(font.measure("a\xE2\x80z", 12), font.measure("a\xEF\xBF\xBDz", 12));
}

TEST(Font, UnusableBytesMakeNoFont) {
    const auto bytes = findResource("Inter-Regular");
    ASSERT_TRUE(bytes);
    EXPECT_NE(Font::fromBytes(*bytes), nullptr);
    EXPECT_EQ(Font::fromBytes(bytes->first(200)), nullptr);
    const std::vector<std::uint8_t> garbage(5000, 0x4f);
    EXPECT_EQ(Font::fromBytes(garbage), nullptr);
    EXPECT_EQ(Font::fromBytes({}), nullptr);
}

} // namespace
