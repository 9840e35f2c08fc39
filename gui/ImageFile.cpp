// PNG reading and writing through stb_image and stb_image_write (their one implementation in the program
// lives here), with premultiplication on the way in and out; image comparison.
#include "gui/ImageFile.h"

#include "gui/Blend.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstdlib>

// PNG only; no stdio (files go through the platform's UTF-8 paths) and no failure texts, which stb keeps in
// a global that threads decoding at once would share.
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace gui {
namespace {

// stb_image_write's output callback: each chunk it produces is appended to the vector passed as
// context.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Outside an image the pixel reads as 0, transparent black. Coordinates are never negative here,
// so only the upper bounds are tested.
std::uint32_t pixelOrTransparent(const PixelBuffer& image, int x, int y) {
    return x < image.width() && y < image.height() ? image.pixel(x, y) : 0u;
}

} // namespace

std::vector<std::uint8_t> encodePng(const PixelBuffer& image) {
    std::vector<std::uint8_t> bytes;
    if (image.width() <= 0 || image.height() <= 0) return bytes;
    // Four bytes per pixel in R, G, B, A order, rows top to bottom, matching the stride of width ·
    // 4 given to the encoder.
    std::vector<std::uint8_t> rgba(std::size_t(image.width()) * std::size_t(image.height()) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Color c = image.color(x, y);
            *out++ = c.r;
            *out++ = c.g;
            *out++ = c.b;
            *out++ = c.a;
        }
    }
    // The encoder returns 0 on failure. Any bytes already appended are then cleared, so the caller
    // sees the empty result.
    if (!stbi_write_png_to_func(appendBytes, &bytes, image.width(), image.height(), 4, rgba.data(),
                                image.width() * 4))
        bytes.clear();
    return bytes;
}

bool writePng(const PixelBuffer& image, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodePng(image);
    return !bytes.empty() &&
           writeFileAtomically(path,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<PixelBuffer> decodePng(std::span<const std::uint8_t> bytes) {
    // stb_image takes the length as an int, so inputs beyond 2³¹ − 1 bytes are refused before the
    // cast.
    if (bytes.empty() || bytes.size() > std::size_t(0x7fffffff)) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    // Requesting 4 channels makes stb_image expand grey or RGB files to RGBA. channels receives
    // the file's own count.
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (!rgba) return std::nullopt;
    PixelBuffer image(width, height);
    const stbi_uc* in = rgba;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = image.row(y);
        for (int x = 0; x < width; ++x, in += 4)
            row[x] = PixelBuffer::premultiplied({in[0], in[1], in[2], in[3]});
    }
    // The pixels are already copied into image, so stb's buffer is freed with its own function.
    stbi_image_free(rgba);
    return image;
}

std::optional<PixelBuffer> readPng(const std::string& path) {
    std::string bytes;
    // Files larger than 256 MiB are refused without decoding.
    if (!readWholeFile(path, bytes, std::size_t(256) << 20)) return std::nullopt;
    return decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

ImageComparison compareImages(const PixelBuffer& actual, const PixelBuffer& expected, int tolerance,
                              PixelBuffer* difference) {
    ImageComparison result;
    result.sameSize = actual.width() == expected.width() && actual.height() == expected.height();
    const int width = std::max(actual.width(), expected.width()),
              height = std::max(actual.height(), expected.height());
    if (difference) difference->resize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The difference is the largest of the four byte channels: 0x80FF0000 against
            // 0xFFFF0000 gives 255 − 128 = 127.
            const std::uint32_t a = pixelOrTransparent(actual, x, y), e = pixelOrTransparent(expected, x, y);
            int largest = 0;
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(int((a >> shift) & 0xff) - int((e >> shift) & 0xff)));
            result.largestDifference = std::max(result.largestDifference, largest);
            if (largest > tolerance) ++result.differingPixels;
            if (!difference) continue;
            std::uint32_t shown;
            if (largest > tolerance) {
                shown = 0xffff0000u;
            } else if (largest > 0) {
                shown = 0xffffff00u;
            } else {
                // A quarter-strength grey of the expected pixel's brightness keeps the picture recognisable.
                const std::uint32_t grey = (((e >> 16) & 0xff) + ((e >> 8) & 0xff) + (e & 0xff)) / 3;
                shown = blend::scale(0xff000000u | grey * 0x010101u, 64);
            }
            difference->row(y)[x] = shown;
        }
    }
    return result;
}

} // namespace gui
