// An RGB raster for the renderer's pictures with the few drawing operations they need: rectangles,
// lines, single pixels and text in the built-in bitmap font. Drawing outside the raster is clipped.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

class Image {
public:
    Image(int width, int height, Rgb background);

    int width() const { return width_; }
    int height() const { return height_; }
    // Rows top to bottom, three bytes per pixel.
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    Rgb at(int x, int y) const;

    void set(int x, int y, Rgb colour);
    void fillRect(int x, int y, int width, int height, Rgb colour);
    void line(int x0, int y0, int x1, int y1, Rgb colour);
    // Text with its top-left corner at (x, y), every font pixel drawn as scale × scale pixels.
    void text(int x, int y, std::string_view text, Rgb colour, int scale = 2);
    static int textWidth(std::string_view text, int scale = 2);
    static int textHeight(int scale = 2);

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
};
