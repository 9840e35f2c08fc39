// An image in device pixels: premultiplied alpha, one 32-bit word per pixel holding 0xAARRGGBB (so the
// bytes in memory are blue, green, red, alpha on every platform this runs on), rows top to bottom with no
// padding. X11's 32-bit visuals and Windows' 32-bit DIBs take this layout as it is.
#pragma once

#include "gui/Color.h"
#include "gui/Geometry.h"

#include <cstdint>
#include <vector>

namespace gui {

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height) { resize(width, height); }

    // New pixels are transparent black; the content is not kept.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }
    std::uint32_t* data() { return pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.data(); }
    std::uint32_t* row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    const std::uint32_t* row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
    std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
    // The pixel without premultiplication (for tests and image files).
    Color color(int x, int y) const;
    void fill(Color color);

    static std::uint32_t premultiplied(Color color);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

} // namespace gui
