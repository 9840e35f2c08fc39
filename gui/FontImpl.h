// Inside a font, for the canvas: laying out UTF-8 text as glyphs in font units (kerning and tabular figures
// applied) and the glyphs' coverage at a device size, cached for every thread that draws text.
#pragma once

#include "gui/Font.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gui {

// One code point of UTF-8 text from `position`, which moves past it. An invalid byte sequence gives U+FFFD
// once for its longest prefix that could have begun a character (as Unicode recommends), so a broken
// character never swallows the one after it.
char32_t decodeUtf8(std::string_view text, std::size_t& position);

// A glyph's coverage at one device size and quarter-pixel offset: `width` · `height` bytes, its top left
// corner at (left, top) from the pen position on the baseline, in device pixels.
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

class Font::Impl {
public:
    struct Face;
    // A glyph placed by layout; positions in font units from the start of the text.
    struct Placed {
        int glyph = 0;
        float pen = 0.0f;     // where its advance starts
        float advance = 0.0f; // the room it takes (the widest digit's for a tabular figure)
        float offset = 0.0f;  // from the pen to where its outline is drawn (centres a tabular figure)
        std::size_t end = 0;  // the byte after its character
    };

    // Null face: a font without glyphs, measuring every text as empty.
    explicit Impl(std::unique_ptr<Face> face);
    ~Impl();

    bool hasGlyphs() const { return face_ != nullptr; }
    // Font units per pixel of em size.
    float unitsPerEm() const { return unitsPerEm_; }
    float ascentUnits() const { return float(ascent_); }
    float descentUnits() const { return float(-descent_); }
    float lineGapUnits() const { return float(lineGap_); }

    // Answers the advance of the whole text in font units.
    float layout(std::string_view utf8, bool tabularFigures, std::vector<Placed>& placed) const;
    int glyphIndex(char32_t codePoint) const;
    int kerning(int left, int right) const;
    int advance(int glyph) const;

    // The coverage of each requested glyph (null for one without an outline) at `deviceSize` pixels per em
    // and the quarter-pixel offset of each (0…3). Locks the cache once for the lookups and once for what it
    // adds; outlines are rasterised outside the lock.
    struct Request {
        int glyph = 0;
        int quarter = 0;
    };
    void glyphImages(float deviceSize, std::span<const Request> requests,
                     std::vector<std::shared_ptr<const GlyphImage>>& images) const;

private:
    std::shared_ptr<const GlyphImage> rasterise(int glyph, float deviceSize, int quarter) const;

    std::unique_ptr<Face> face_;
    float unitsPerEm_ = 1000.0f;
    int ascent_ = 0, descent_ = 0, lineGap_ = 0;
    // Printable ASCII, looked up once: glyphs, advances and the kerning of every pair.
    static constexpr char32_t kFirstAscii = 32, kAsciiCount = 95;
    int asciiGlyphs_[kAsciiCount] = {};
    std::vector<std::int16_t> asciiKerning_;
    int digitGlyphs_[10] = {};
    int tabularAdvance_ = 0;

    // Two generations of glyph images: a lookup in the older one moves the glyph into the newer; when the
    // newer is full (in glyphs or bytes) it becomes the older and the oldest images go. Bounded, close to
    // least recently used, and constant time.
    static constexpr std::size_t kGenerationGlyphs = 2048;
    static constexpr std::size_t kGenerationBytes = std::size_t(2) << 20;
    using GlyphMap = std::unordered_map<std::uint64_t, std::shared_ptr<const GlyphImage>>;
    void keepRecent(std::uint64_t key, std::shared_ptr<const GlyphImage> image) const;
    mutable std::mutex cacheLock_;
    mutable GlyphMap recent_, older_;
    mutable std::size_t recentBytes_ = 0;
};

} // namespace gui
