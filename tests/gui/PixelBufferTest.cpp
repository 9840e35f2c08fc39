// Pixel buffers: premultiplication and its inverse, and the exact integer blending every drawing relies on.
#include "gui/PixelBuffer.h"
#include "gui/Blend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gui::Color;
using gui::PixelBuffer;

// Halves round up, since 64.5 becomes 65; the exact expectations below are based on this.
int rounded(double v) {
    return int(std::floor(v + 0.5));
}

TEST(PixelBuffer, ResizeGivesTransparentPixelsInRowOrder) {
    PixelBuffer image(3, 2);
    // The fill is discarded by resize: every pixel reads 0 afterwards.
    image.fill(Color::rgb(0x102030));
    image.resize(4, 3);
    ASSERT_EQ(image.width(), 4);
    ASSERT_EQ(image.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixel(x, y), 0u);
    // row() and data() share the same storage in row order: row 2, column 1 is index 2·4+1 = 9.
    image.row(2)[1] = 0xff000001u;
    EXPECT_EQ(image.data()[2 * 4 + 1], 0xff000001u);
    // A negative width becomes 0, which leaves empty bounds.
    image.resize(-1, 5);
    EXPECT_EQ(image.width(), 0);
    EXPECT_TRUE(image.bounds().isEmpty());
}

TEST(PixelBuffer, PremultipliesWithRoundingIntoArgbWords) {
    struct Case {
        Color color;
        std::uint32_t word;
    };
    // The Color fields are r, g, b, a, packed as 0xAARRGGBB. Straight 255 at alpha 128 gives 128,
    // and colour at alpha 0 gives all zeros; 3·1/255 ≈ 0.012 rounds to 0.
    const Case cases[] = {
        {{255, 128, 0, 255}, 0xffff8000u}, {{255, 255, 255, 128}, 0x80808080u},
        {{255, 128, 1, 128}, 0x80804001u}, // 128·128/255 = 64.25 goes down, 1·128/255 = 0.502 up
        {{200, 100, 50, 0}, 0x00000000u},  {{3, 2, 1, 1}, 0x01000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelBuffer::premultiplied(c.color), c.word) << std::hex << c.word;
}

TEST(PixelBuffer, EveryPremultipliedPixelSurvivesTheWayToStraightColourAndBack) {
    PixelBuffer image(1, 1);
    for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t c = 0; c <= a; ++c) {
            // Red c, green a−c and blue c/2 never exceed alpha, so every word built here is a
            // valid premultiplied pixel.
            image.data()[0] = a << 24 | c << 16 | (a - c) << 8 | c / 2;
            const Color straight = image.color(0, 0);
            ASSERT_EQ(PixelBuffer::premultiplied(straight), image.data()[0]) << a << " " << c;
            if (a > 0) {
                // The straight red comes from rounding c·255/a; for example a=128 and c=64 give
                // 127.5, which becomes 128.
                ASSERT_EQ(int(straight.r), rounded(c * 255.0 / a));
            }
        }
    }
}

TEST(PixelBuffer, ScalingRoundsEveryChannelExactly) {
    for (std::uint32_t factor = 0; factor < 256; ++factor) {
        for (std::uint32_t v = 0; v < 256; ++v) {
            // Alpha is scaled like the other channels, and the four channels take different
            // values, so a channel that is mixed up or shifted wrongly shows.
            const std::uint32_t pixel = v << 24 | (255 - v) << 16 | v << 8 | (v ^ 0x5a);
            const std::uint32_t scaled = gui::blend::scale(pixel, factor);
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t channel = (pixel >> shift) & 0xff;
                ASSERT_EQ((scaled >> shift) & 0xff, std::uint32_t(rounded(channel * factor / 255.0)))
                    << "channel " << channel << " factor " << factor;
            }
        }
    }
}

TEST(PixelBuffer, SourceOverIsTheRoundedPremultipliedFormula) {
    // Every source alpha over a spread of destinations: out = src + dst · (255 − srcA) / 255.
    for (std::uint32_t sa = 0; sa < 256; ++sa) {
        for (std::uint32_t d = 0; d < 256; d += 5) {
            // Each source channel is at most sa, which keeps the source premultiplied; the
            // destination is opaque.
            const std::uint32_t source = sa << 24 | (sa / 2) << 16 | (sa / 3) << 8 | sa;
            const std::uint32_t destination = 0xffu << 24 | d << 16 | (255 - d) << 8 | (d / 7);
            const std::uint32_t out = gui::blend::over(source, destination);
            for (int shift = 0; shift < 32; shift += 8) {
                const int s = int((source >> shift) & 0xff), dc = int((destination >> shift) & 0xff);
                // The source is added as it is, and only the destination term is rounded: for
                // sa=128 and dc=255, 255·127/255 gives 127 added to s.
                ASSERT_EQ(int((out >> shift) & 0xff), s + rounded(dc * (255.0 - sa) / 255.0))
                    << sa << " " << d;
            }
        }
    }
}

} // namespace
