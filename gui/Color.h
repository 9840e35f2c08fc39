// Colours of the GUI framework: 8-bit red, green, blue and straight (not premultiplied) alpha. The canvas
// premultiplies when it draws.
#pragma once

#include <cstdint>

namespace gui {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    // 0xRRGGBB, opaque.
    static constexpr Color rgb(std::uint32_t hex) {
        return {std::uint8_t(hex >> 16), std::uint8_t(hex >> 8), std::uint8_t(hex), 255};
    }
    constexpr Color withAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
    // Alpha multiplied by `opacity` (0…1).
    constexpr Color faded(float opacity) const {
        const float scaled = float(a) * (opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity);
        return {r, g, b, std::uint8_t(scaled + 0.5f)};
    }
    friend constexpr bool operator==(Color x, Color y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
};

// The straight mix of two colours, t = 0 gives `from`, 1 gives `to`.
constexpr Color mix(Color from, Color to, float t) {
    const float u = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    auto channel = [u](std::uint8_t x, std::uint8_t y) {
        return std::uint8_t(float(x) + (float(y) - float(x)) * u + 0.5f);
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

} // namespace gui
