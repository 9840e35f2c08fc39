// Pixel buffers: allocation, filling and the conversions between straight colours and premultiplied words.
#include "gui/PixelBuffer.h"

#include "gui/Blend.h"

#include <algorithm>

namespace gui {

void PixelBuffer::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(std::size_t(width_) * std::size_t(height_), 0u);
}

Color PixelBuffer::color(int x, int y) const {
    const std::uint32_t p = pixel(x, y);
    const std::uint32_t a = p >> 24;
    if (a == 0) return {0, 0, 0, 0};
    // Rounded c · 255 / a; a channel above its alpha (no valid premultiplied pixel) saturates.
    auto straight = [a](std::uint32_t c) {
        return std::uint8_t(std::min<std::uint32_t>((c * 255 + a / 2) / a, 255));
    };
    return {straight((p >> 16) & 0xff), straight((p >> 8) & 0xff), straight(p & 0xff), std::uint8_t(a)};
}

void PixelBuffer::fill(Color color) {
    std::fill(pixels_.begin(), pixels_.end(), premultiplied(color));
}

std::uint32_t PixelBuffer::premultiplied(Color color) {
    const std::uint32_t a = color.a;
    return a << 24 | blend::div255(color.r * a) << 16 | blend::div255(color.g * a) << 8 |
           blend::div255(color.b * a);
}

} // namespace gui
