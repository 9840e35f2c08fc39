// Fonts and text of the GUI framework: an embedded OpenType font read with stb_truetype, glyph coverage
// cached per device size and quarter-pixel position, kerning, and tabular figures on request (every digit
// takes the advance of the widest one, so values do not jitter as they change).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace gui {

class Font {
public:
    enum class Face { Regular, SemiBold };

    // The editor's embedded faces, loaded once per process. Any thread.
    static const Font& get(Face face);
    // A font from the bytes of an OpenType (TrueType or CFF outlines) file, kept by the caller for the font's
    // lifetime; null when they are no usable font.
    static std::unique_ptr<Font> fromBytes(std::span<const std::uint8_t> bytes);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Metrics at a size in pixels (the em height), in the same units as the size. Any thread.
    float ascent(float size) const;
    float descent(float size) const; // positive, below the baseline
    float lineGap(float size) const;
    // The advance of UTF-8 text, kerning included.
    float measure(std::string_view utf8, float size, bool tabularFigures = false) const;

    class Impl;
    const Impl& impl() const { return *impl_; }

private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace gui
