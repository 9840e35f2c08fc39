// Drawing into the RGB raster.
#include "tools/render/Image.h"

#include "tools/render/BitmapFont.h"

#include <algorithm>
#include <cstdlib>

// Sizes below 1 are raised to 1, so the raster always holds at least one pixel: Image(0, 10) is 1
// × 10.
Image::Image(int width, int height, Rgb background)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(size_t(width_) * size_t(height_) * 3) {
    fillRect(0, 0, width_, height_, background);
}

Rgb Image::at(int x, int y) const {
    // Reading outside the raster answers black.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // The offset is computed in size_t so that large rasters cannot overflow int; at width 100,
    // pixel (2, 1) starts at byte 306.
    const uint8_t* pixel = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
    return {pixel[0], pixel[1], pixel[2]};
}

void Image::set(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* pixel = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
}

void Image::fillRect(int x, int y, int width, int height, Rgb colour) {
    // Clipping the rectangle first means one that lies wholly outside, or has zero or negative
    // size, draws nothing.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, width_), bottom = std::min(y + height, height_);
    for (int row = top; row < bottom; ++row)
        for (int column = left; column < right; ++column)
            set(column, row, colour);
}

void Image::line(int x0, int y0, int x1, int y1, Rgb colour) {
    // Bresenham: every step moves one pixel along the longer axis.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    // dy is negative, so error weighs both axes at once, and both tests below can fire in one step
    // for a diagonal move. Example: (0,0) to (4,2) sets (0,0), (1,1), (2,1), (3,2) and (4,2).
    int error = dx + dy;
    while (true) {
        set(x0, y0, colour);
        // Both end points are drawn, and the loop stops once both coordinates reach the end.
        if (x0 == x1 && y0 == y1) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void Image::text(int x, int y, std::string_view text, Rgb colour, int scale) {
    for (char character : text) {
        for (int row = 0; row < BitmapFont::kGlyphHeight; ++row)
            for (int column = 0; column < BitmapFont::kGlyphWidth; ++column)
                if (BitmapFont::pixel(character, column, row))
                    fillRect(x + column * scale, y + row * scale, scale, scale, colour);
        // Every character advances the pen, including a space, which sets no pixels.
        x += BitmapFont::kAdvance * scale;
    }
}

int Image::textWidth(std::string_view text, int scale) {
    // The spacing column after the last letter is not counted: "ab" at scale 2 is (2·6 − 1)·2 = 22
    // pixels wide.
    return text.empty() ? 0 : (int(text.size()) * BitmapFont::kAdvance - 1) * scale;
}

int Image::textHeight(int scale) {
    return BitmapFont::kGlyphHeight * scale;
}
