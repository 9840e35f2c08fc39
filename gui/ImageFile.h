// PNG files of pixel buffers (straight RGBA on disk, premultiplied in memory) and the comparison of two
// images, for golden-image tests and screenshots.
#pragma once

#include "gui/PixelBuffer.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gui {

// The image as a PNG file's bytes; empty when it has no pixels.
std::vector<std::uint8_t> encodePng(const PixelBuffer& image);
// False when the image has no pixels or the file cannot be written (a failed write leaves any previous file).
bool writePng(const PixelBuffer& image, const std::string& path);

// Nothing when the bytes or the file are no PNG image.
std::optional<PixelBuffer> decodePng(std::span<const std::uint8_t> bytes);
std::optional<PixelBuffer> readPng(const std::string& path);

struct ImageComparison {
    bool sameSize = true;
    // Pixels with a premultiplied channel more than the tolerance away from the expected one; where the
    // sizes differ, every pixel of one that the other lacks (taken as transparent there).
    int differingPixels = 0;
    // The largest difference of any channel, 0…255.
    int largestDifference = 0;
};

// Compares over the union of both sizes. `difference`, when given, becomes an image of that size showing
// differing pixels in red, pixels differing within the tolerance in yellow and equal ones as a faint grey
// of the expected image.
ImageComparison compareImages(const PixelBuffer& actual, const PixelBuffer& expected, int tolerance,
                              PixelBuffer* difference = nullptr);

} // namespace gui
