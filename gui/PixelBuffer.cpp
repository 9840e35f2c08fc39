#include "gui/PixelBuffer.h"

#include <algorithm>

namespace gui {

void PixelBuffer::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(std::size_t(width_) * std::size_t(height_), 0u);
}

std::uint32_t PixelBuffer::premultiplied(Color c) {
    auto scaled = [a = c.a](std::uint8_t v) { return std::uint32_t((v * a + 127) / 255); };
    return (std::uint32_t(c.a) << 24) | (scaled(c.r) << 16) | (scaled(c.g) << 8) | scaled(c.b);
}

Color PixelBuffer::color(int x, int y) const {
    const std::uint32_t p = pixel(x, y);
    const std::uint32_t a = p >> 24;
    if (a == 0) return {0, 0, 0, 0};
    auto straight = [a](std::uint32_t v) { return std::uint8_t(std::min<std::uint32_t>(255, (v * 255 + a / 2) / a)); };
    return {straight((p >> 16) & 255), straight((p >> 8) & 255), straight(p & 255), std::uint8_t(a)};
}

void PixelBuffer::fill(Color color) {
    std::fill(pixels_.begin(), pixels_.end(), premultiplied(color));
}

} // namespace gui
