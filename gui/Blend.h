// Integer arithmetic on premultiplied 0xAARRGGBB pixels: scaling by an 8-bit factor and source-over
// compositing, both rounded exactly (x · a / 255 to the nearest integer) two channels at a time.
#pragma once

#include <cstdint>

namespace gui::blend {

// x / 255 rounded to nearest, for 0 ≤ x ≤ 255 · 255.
constexpr std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Every channel times `factor` / 255, rounded. The same identity as div255, on two 16-bit lanes at once:
// a lane never exceeds 65407, so nothing carries into its neighbour.
inline std::uint32_t scale(std::uint32_t pixel, std::uint32_t factor) {
    std::uint32_t rb = (pixel & 0x00ff00ffu) * factor + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((pixel >> 8) & 0x00ff00ffu) * factor + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// Premultiplied source over destination. No channel overflows as long as the source's channels do not
// exceed its alpha, which premultiplication guarantees.
inline std::uint32_t over(std::uint32_t source, std::uint32_t destination) {
    return source + scale(destination, 255u - (source >> 24));
}

} // namespace gui::blend
