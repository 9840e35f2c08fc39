// PNG files of pixel buffers: exact round trips of premultiplied pixels, refusal of what is no PNG, and the
// comparison golden-image tests rely on.
#include "gui/ImageFile.h"

#include "platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace gui;

// Every alpha with channels spread over 0…alpha, so that un-premultiplying on the way out has to round.
PixelBuffer sampleImage() {
    PixelBuffer image(256, 3);
    for (std::uint32_t x = 0; x < 256; ++x) {
        // Every channel is at most the alpha, so the pixel is a valid premultiplied value. For
        // example, x = 255 gives channels 85, 170 and 255.
        image.row(0)[x] = x << 24 | (x / 3) << 16 | (x * 2 / 3) << 8 | x;
        image.row(1)[x] = x << 24 | (x / 7) << 16 | 0u << 8 | (x / 2);
        // This row is opaque and built from straight colours.
        image.row(2)[x] = PixelBuffer::premultiplied({std::uint8_t(x), std::uint8_t(255 - x), 77, 255});
    }
    return image;
}

bool samePixels(const PixelBuffer& a, const PixelBuffer& b) {
    // The sizes are compared first, so std::equal never reads past the smaller buffer.
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + std::size_t(a.width()) * std::size_t(a.height()), b.data());
}

TEST(ImageFile, PngBytesRoundTripEveryPremultipliedPixel) {
    const PixelBuffer image = sampleImage();
    const std::vector<std::uint8_t> png = encodePng(image);
    ASSERT_GT(png.size(), 8u);
    // These are the fixed eight signature bytes every PNG file begins with.
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
    const auto decoded = decodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(samePixels(*decoded, image));
    // Straight colours on disk: a half-transparent white pixel is stored as white.
    PixelBuffer one(1, 1);
    one.fill({255, 255, 255, 128});
    const auto back = decodePng(encodePng(one));
    ASSERT_TRUE(back);
    // color() returns the straight colour, so the stored white comes back as 255, 255, 255 at
    // alpha 128.
    EXPECT_EQ(back->color(0, 0), (Color{255, 255, 255, 128}));
}

TEST(ImageFile, FilesRoundTripAndBadInputIsRefused) {
    PlatformTestFolder folder;
    const std::string path = folder.path() + "scene.png";
    const PixelBuffer image = sampleImage();
    ASSERT_TRUE(writePng(image, path));
    const auto read = readPng(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(samePixels(*read, image));

    // A buffer with no pixels cannot be written.
    EXPECT_FALSE(writePng(PixelBuffer(), folder.path() + "empty.png"));
    EXPECT_FALSE(readPng(folder.path() + "missing.png"));
    EXPECT_FALSE(readPng(folder.writeFile("text.png", "not an image at all")));
    std::vector<std::uint8_t> cut = encodePng(image);
    // The file is cut to half its length.
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(decodePng(cut));
    EXPECT_FALSE(decodePng({}));
}

TEST(ImageFile, ComparisonCountsPixelsBeyondTheTolerance) {
    const PixelBuffer expected = sampleImage();
    PixelBuffer actual = expected;
    EXPECT_EQ(compareImages(actual, expected, 0).differingPixels, 0);
    // The low byte is blue: pixel 10 of row 1 has blue 5, which becomes 8. Subtracting 1 << 8
    // lowers only the green byte.
    actual.row(1)[10] += 3;       // blue up by 3
    actual.row(2)[200] -= 1 << 8; // green down by 1
    struct Case {
        int tolerance, differing;
    };
    // A pixel counts when its largest channel difference exceeds the tolerance. Blue off by 3 and
    // green off by 1 give 2, 1, 1 and 0 for tolerances 0 to 3. In the difference image a counted
    // pixel is red, a pixel that differs within tolerance is yellow, and an unchanged pixel has
    // alpha 64.
    for (const Case c : {Case{0, 2}, Case{1, 1}, Case{2, 1}, Case{3, 0}}) {
        PixelBuffer difference;
        const ImageComparison result = compareImages(actual, expected, c.tolerance, &difference);
        EXPECT_TRUE(result.sameSize);
        EXPECT_EQ(result.differingPixels, c.differing) << c.tolerance;
        EXPECT_EQ(result.largestDifference, 3);
        ASSERT_EQ(difference.width(), expected.width());
        EXPECT_EQ(difference.pixel(10, 1), c.tolerance < 3 ? 0xffff0000u : 0xffffff00u);
        EXPECT_EQ(difference.pixel(11, 1) >> 24, 64u);
    }
}

TEST(ImageFile, ComparisonOfDifferentSizesCountsWhatOneLacks) {
    PixelBuffer small(2, 2), large(3, 2);
    small.fill(Color::rgb(0x102030));
    large.fill(Color::rgb(0x102030));
    // The large image's extra column holds two pixels, which are counted as differing at the full
    // difference of 255.
    const ImageComparison result = compareImages(small, large, 0);
    EXPECT_FALSE(result.sameSize);
    EXPECT_EQ(result.differingPixels, 2);
    EXPECT_EQ(result.largestDifference, 255);
}

} // namespace
