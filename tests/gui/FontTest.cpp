// Fonts and text: the embedded faces, UTF-8 decoding, kerning, tabular figures, measuring against drawing,
// pixel snapping, elision, and the glyph cache shared by threads that draw at once.
#include "gui/Canvas.h"
#include "gui/FontImpl.h"

#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace gui;

const Font& regular() {
    return Font::get(Font::Face::Regular);
}

TextStyle style(float size, Color color = Color::rgb(0xffffff)) {
    TextStyle s;
    s.size = size;
    s.color = color;
    return s;
}

// The columns and rows holding ink: [first, last], or first > last when there is none.
struct Ink {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

Ink inkOf(const PixelBuffer& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) >> 24) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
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

TEST(Font, TabularFiguresDrawCentredInTheirAdvance) {
    // "1" is narrow: drawn tabular it moves right by half the difference of the advances.
    PixelBuffer plain(40, 20), tabular(40, 20);
    Canvas(plain).drawText("1", {10, 15}, style(24));
    TextStyle s = style(24);
    s.tabularFigures = true;
    Canvas(tabular).drawText("1", {10, 15}, s);
    const float shift = 0.5f * (regular().measure("1", 24, true) - regular().measure("1", 24));
    EXPECT_NEAR(inkOf(tabular).left - inkOf(plain).left, shift, 1.0f);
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

TEST(Font, DrawingAdvancesAsFarAsMeasuringSays) {
    const TextStyle s = style(12);
    for (const char* text : {"Cutoff", "Res 12.5 %", "AVATAR", "Émile ±3 dB"}) {
        PixelBuffer image(200, 30);
        Canvas canvas(image);
        canvas.scale(1.5f, 1.5f);
        const float advance = canvas.drawText(text, {4, 14}, s);
        EXPECT_FLOAT_EQ(advance, Canvas::measureText(text, s)) << text;
        // The ink ends within a pixel or two of the advance (side bearings are small).
        const Ink ink = inkOf(image);
        EXPECT_NEAR(float(ink.right + 1), 1.5f * (4 + advance), 2.5f) << text;
        EXPECT_NEAR(float(ink.left), 1.5f * 4, 2.5f) << text;
    }
}

TEST(Font, BaselinesSnapToPixelsAndGlyphsToQuarterPixels) {
    auto draw = [](Point at) {
        PixelBuffer image(60, 30);
        Canvas(image).drawText("H", at, style(13));
        return image;
    };
    const PixelBuffer base = draw({10, 20});
    auto same = [](const PixelBuffer& a, const PixelBuffer& b) {
        return std::equal(a.data(), a.data() + a.width() * a.height(), b.data());
    };
    EXPECT_TRUE(same(draw({10, 20.3f}), base));
    EXPECT_TRUE(same(draw({10, 19.6f}), base));
    EXPECT_FALSE(same(draw({10, 20.6f}), base));
    EXPECT_TRUE(same(draw({10.1f, 20}), base));
    EXPECT_FALSE(same(draw({10.25f, 20}), base));
    // The H stands on the baseline: the ink's bottom row is the one above it.
    const Ink ink = inkOf(base);
    EXPECT_EQ(ink.bottom, 19);
}

TEST(Font, LongTextIsElidedToItsBox) {
    const TextStyle s = style(12);
    const char* text = "Filter Frequency Modulation";
    const float full = Canvas::measureText(text, s);
    const Rect box{10, 0, 60, 20};
    ASSERT_GT(full, box.width);
    PixelBuffer elided(200, 20), kept(200, 20);
    Canvas(elided).drawText(text, box, s, HAlign::Left);
    Canvas(kept).drawText(text, box, s, HAlign::Left, VAlign::Middle, false);
    EXPECT_LE(inkOf(elided).right, 70);
    EXPECT_GT(inkOf(elided).right, 55); // filled up to the box, with the ellipsis
    EXPECT_GT(inkOf(kept).right, 70);
    // Text that fits is drawn as it is, aligned as asked.
    PixelBuffer right(200, 20), direct(200, 20);
    Canvas(right).drawText("Gain", {0, 0, 100, 20}, s, HAlign::Right, VAlign::Baseline);
    Canvas(direct).drawText("Gain", {100 - Canvas::measureText("Gain", s), 20}, s);
    EXPECT_TRUE(std::equal(right.data(), right.data() + 200 * 20, direct.data()));
    // A box too small even for the ellipsis shows nothing.
    PixelBuffer none(50, 20);
    Canvas(none).drawText(text, {0, 0, 2, 20}, s, HAlign::Left);
    EXPECT_EQ(inkOf(none).right, -1);
}

TEST(Font, VerticalAlignmentPlacesTheBaseline) {
    const TextStyle s = style(12);
    const Font& font = regular();
    const float ascent = font.ascent(12), descent = font.descent(12);
    struct Case {
        VAlign align;
        float baseline; // in a box from y = 10 to 40
    };
    const Case cases[] = {{VAlign::Top, 10 + ascent},
                          {VAlign::Middle, 25 + 0.5f * (ascent - descent)},
                          {VAlign::Baseline, 40},
                          {VAlign::Bottom, 40 - descent}};
    for (const Case& c : cases) {
        PixelBuffer boxed(80, 60), direct(80, 60);
        Canvas(boxed).drawText("Hg", {5, 10, 70, 30}, s, HAlign::Left, c.align);
        Canvas(direct).drawText("Hg", {5, c.baseline}, s);
        EXPECT_TRUE(std::equal(boxed.data(), boxed.data() + 80 * 60, direct.data())) << int(c.align);
    }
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

TEST(FontConcurrent, ThreadsDrawingAtOnceGetTheSamePixelsAsOneAlone) {
    // Many sizes at once push glyphs through both cache generations while other threads read them.
    auto render = [](int variant) {
        PixelBuffer image(300, 40);
        Canvas canvas(image);
        for (int i = 0; i < 40; ++i) {
            TextStyle s = style(9.0f + float((i + variant) % 40) * 0.5f);
            s.face = i % 2 ? Font::Face::SemiBold : Font::Face::Regular;
            canvas.drawText("Quick filters sweep 0123456789", {float(i % 7), 30}, s);
        }
        return image;
    };
    std::vector<PixelBuffer> expected;
    for (int v = 0; v < 4; ++v)
        expected.push_back(render(v));
    std::vector<PixelBuffer> results(4);
    std::vector<std::thread> threads;
    for (int v = 0; v < 4; ++v)
        threads.emplace_back([&, v] {
            for (int round = 0; round < 5; ++round)
                results[std::size_t(v)] = render(v);
        });
    for (std::thread& t : threads)
        t.join();
    for (int v = 0; v < 4; ++v)
        EXPECT_TRUE(std::equal(results[std::size_t(v)].data(), results[std::size_t(v)].data() + 300 * 40,
                               expected[std::size_t(v)].data()))
            << v;
}

} // namespace
