// Fonts read with stb_truetype (its one implementation in the program lives here): the embedded faces,
// UTF-8 decoding, layout with kerning and tabular figures, and the shared cache of glyph coverage.
#include "gui/FontImpl.h"

#include "gui/Math.h"
#include "platform/Resources.h"

#include <algorithm>
#include <bit>
#include <cmath>

// stb's defaults call the C library's pow, cos and acos (only for distance fields, which we never make);
// the framework's own functions keep even those paths the same on every system.
#define STBTT_STATIC
#define STBTT_sqrt(x) std::sqrt(x)
#define STBTT_pow(x, y) gui::math::pow(float(x), float(y))
#define STBTT_cos(x) gui::math::cos(float(x))
// acos is rebuilt from the identity acos(x) = atan2(√(1 − x²), x), which holds for −1…1. For x = 0
// it gives atan2(1, 0) = π/2.
#define STBTT_acos(x) gui::math::atan2(gui::math::sqrt(float(1.0 - (x) * (x))), float(x))
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace gui {

struct Font::Impl::Face {
    stbtt_fontinfo info{};
};

namespace {

// Big-endian reads, the byte order of every OpenType field. The caller must already have checked
// that the bytes are there.
std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t readU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] << 8 | p[1]);
}

// stb_truetype trusts the offsets it reads; check at least that the table directory is whole, every table
// lies inside the bytes and the tables it needs are there. (Only our own embedded fonts are ever loaded.)
bool hasSoundTables(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12) return false;
    const std::uint32_t version = readU32(bytes.data());
    if (version != 0x00010000u && version != 0x4F54544Fu /* OTTO */ && version != 0x74727565u /* true */)
        return false;
    const std::size_t tables = readU16(bytes.data() + 4);
    // Each table record is 16 bytes (tag, checksum, offset, length). A font declaring 3 tables
    // therefore needs at least 12 + 48 = 60 bytes before any record is read.
    if (12 + 16 * tables > bytes.size()) return false;
    unsigned found = 0;
    const char* required[] = {"cmap", "head", "hhea", "hmtx", "maxp", "glyf", "loca", "CFF "};
    for (std::size_t i = 0; i < tables; ++i) {
        const std::uint8_t* record = bytes.data() + 12 + 16 * i;
        // Offset and length are widened to 64 bits, so their sum cannot wrap around and slip past
        // the bound check.
        const std::uint64_t offset = readU32(record + 8), length = readU32(record + 12);
        if (offset + length > bytes.size()) return false;
        // Bit r of found marks required[r]: bits 0–4 are the tables every face needs, bits 5–6
        // glyf and loca, and bit 7 CFF. A repeated tag only sets its bit again.
        for (unsigned r = 0; r < std::size(required); ++r)
            if (std::equal(record, record + 4, required[r])) found |= 1u << r;
    }
    const bool common = (found & 0x1f) == 0x1f;
    // Outlines count when both glyf and loca are present (0x60) or CFF is (0x80). glyf without
    // loca is refused.
    const bool outlines = (found & 0x60) == 0x60 || (found & 0x80) != 0;
    return common && outlines;
}

std::unique_ptr<Font> loadEmbedded(std::string_view name) {
    if (const auto bytes = findResource(name))
        if (auto font = Font::fromBytes(*bytes)) return font;
    return nullptr;
}

} // namespace

// Precondition: position < text.size(), because the lead byte is read unchecked. Example: C3 A9
// takes the two-byte branch with value 0x03, then becomes (0x03 << 6) | 0x29 = 0xE9 while position
// advances by two.
char32_t decodeUtf8(std::string_view text, std::size_t& position) {
    constexpr char32_t kReplacement = 0xFFFD;
    auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t lead = byte(position++);
    if (lead < 0x80) return lead;
    int length;
    char32_t value;
    // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Continuation bytes 80–BF, the leads C0 and C1, and F5–FF land here, consuming one byte
        // each.
        return kReplacement;
    }
    for (int i = 1; i < length; ++i) {
        // Text that ends mid-character gives U+FFFD, with position at the end.
        if (position >= text.size()) return kReplacement;
        const std::uint8_t next = byte(position);
        // On a bad continuation byte, position stays on that byte, so the next call decodes it
        // afresh. E0 80 80 therefore yields three U+FFFD.
        if (next < low || next > high) return kReplacement;
        // Only the first continuation byte has the narrowed range; later ones may be anything in
        // 80–BF.
        low = 0x80;
        high = 0xBF;
        value = value << 6 | (next & 0x3F);
        ++position;
    }
    return value;
}

// Everything cached here depends on face_, which the initialiser list sets first. With a null face
// every table stays zero and unitsPerEm_ keeps its 1000.
Font::Impl::Impl(std::unique_ptr<Face> face) : face_(std::move(face)) {
    if (!face_) return;
    const stbtt_fontinfo& info = face_->info;
    // Units per em is the 16-bit field at byte 18 of the head table. fromBytes has already refused
    // a zero there.
    unitsPerEm_ = float(readU16(info.data + info.head + 18));
    stbtt_GetFontVMetrics(&info, &ascent_, &descent_, &lineGap_);
    for (char32_t i = 0; i < kAsciiCount; ++i)
        asciiGlyphs_[i] = stbtt_FindGlyphIndex(&info, int(kFirstAscii + i));
    // 95 × 95 = 9025 pair values, indexed as left · 95 + right once 32 is subtracted from each
    // code.
    asciiKerning_.resize(kAsciiCount * kAsciiCount);
    for (char32_t l = 0; l < kAsciiCount; ++l)
        for (char32_t r = 0; r < kAsciiCount; ++r)
            asciiKerning_[l * kAsciiCount + r] =
                std::int16_t(stbtt_GetGlyphKernAdvance(&info, asciiGlyphs_[l], asciiGlyphs_[r]));
    // The widest digit's advance becomes the advance of every tabular figure.
    for (int d = 0; d < 10; ++d) {
        digitGlyphs_[d] = asciiGlyphs_['0' + d - kFirstAscii];
        tabularAdvance_ = std::max(tabularAdvance_, advance(digitGlyphs_[d]));
    }
}

Font::Impl::~Impl() = default;

int Font::Impl::glyphIndex(char32_t codePoint) const {
    if (!face_) return 0;
    if (codePoint >= kFirstAscii && codePoint < kFirstAscii + kAsciiCount)
        return asciiGlyphs_[codePoint - kFirstAscii];
    return stbtt_FindGlyphIndex(&face_->info, int(codePoint));
}

int Font::Impl::kerning(int left, int right) const {
    return face_ ? stbtt_GetGlyphKernAdvance(&face_->info, left, right) : 0;
}

int Font::Impl::advance(int glyph) const {
    if (!face_) return 0;
    int advanceWidth = 0, leftSideBearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &advanceWidth, &leftSideBearing);
    return advanceWidth;
}

// Walks the text once. For each character it adds kerning with the previous glyph, appends a
// Placed and moves the pen by its advance.
float Font::Impl::layout(std::string_view utf8, bool tabularFigures, std::vector<Placed>& placed) const {
    placed.clear();
    if (!face_) return 0.0f;
    float pen = 0.0f;
    char32_t previousCode = 0;
    int previousGlyph = -1;
    bool previousTabular = false;
    for (std::size_t position = 0; position < utf8.size();) {
        const char32_t code = decodeUtf8(utf8, position);
        const int glyph = glyphIndex(code);
        const bool tabular = tabularFigures && code >= '0' && code <= '9';
        // A tabular figure keeps its place whatever stands next to it.
        if (previousGlyph >= 0 && !tabular && !previousTabular) {
            // char32_t is unsigned, so a code below 32 wraps to a huge value and fails this test,
            // as does any code above 126. The pair 'A' then 'V' reads the table at 33 · 95 + 54 =
            // 3189.
            const bool ascii = previousCode - kFirstAscii < kAsciiCount && code - kFirstAscii < kAsciiCount;
            pen += ascii
                       ? float(asciiKerning_[(previousCode - kFirstAscii) * kAsciiCount + code - kFirstAscii])
                       : float(kerning(previousGlyph, glyph));
        }
        const int own = advance(glyph);
        Placed p;
        p.glyph = glyph;
        p.pen = pen;
        // A tabular digit takes the widest digit's advance and is centred in it. With a widest
        // advance of 1200 units and a '1' of 800, the offset is (1200 − 800) / 2 = 200.
        p.advance = float(tabular ? tabularAdvance_ : own);
        p.offset = tabular ? float(tabularAdvance_ - own) * 0.5f : 0.0f;
        p.end = position;
        placed.push_back(p);
        pen += p.advance;
        previousCode = code;
        previousGlyph = glyph;
        previousTabular = tabular;
    }
    return pen;
}

// Only glyphImages calls this, after checking the face and the size, so face_ is non-null here.
std::shared_ptr<const GlyphImage> Font::Impl::rasterise(int glyph, float deviceSize, int quarter) const {
    const stbtt_fontinfo& info = face_->info;
    // Pixels per font unit: 16 px on a 2048-unit em gives 16 / 2048 = 0.0078125.
    const float scale = deviceSize / unitsPerEm_;
    // Quarter 0…3 shifts the outline right by 0, 0.25, 0.5 or 0.75 px before sampling.
    const float shift = float(quarter) * 0.25f;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
    // A glyph with no ink, such as a space, has an empty box and yields null. glyphImages caches
    // that null like any other answer.
    if (x1 <= x0 || y1 <= y0) return nullptr;
    auto image = std::make_shared<GlyphImage>();
    image->left = x0;
    image->top = y0;
    image->width = x1 - x0;
    image->height = y1 - y0;
    image->coverage.resize(std::size_t(image->width) * std::size_t(image->height));
    stbtt_MakeGlyphBitmapSubpixel(&info, image->coverage.data(), image->width, image->height, image->width,
                                  scale, scale, shift, 0.0f, glyph);
    return image;
}

void Font::Impl::glyphImages(float deviceSize, std::span<const Request> requests,
                             std::vector<std::shared_ptr<const GlyphImage>>& images) const {
    // Every slot starts null, so a font without glyphs, or a size that is not positive (NaN
    // included, since the comparison fails), answers all nulls.
    images.assign(requests.size(), nullptr);
    if (!face_ || !(deviceSize > 0.0f)) return;
    // The key puts the size's bit pattern in the upper 32 bits, the quarter in bits 24–25 and the
    // glyph's low 24 bits below.
    auto keyOf = [sizeBits = std::uint64_t(std::bit_cast<std::uint32_t>(deviceSize))](const Request& r) {
        return sizeBits << 32 | std::uint64_t(r.quarter & 3) << 24 | std::uint64_t(r.glyph & 0xffffff);
    };
    std::vector<std::size_t> missing;
    {
        std::lock_guard lock(cacheLock_);
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const std::uint64_t key = keyOf(requests[i]);
            if (auto it = recent_.find(key); it != recent_.end()) {
                images[i] = it->second;
            } else if (auto old = older_.find(key); old != older_.end()) {
                images[i] = old->second;
                older_.erase(old);
                keepRecent(key, images[i]);
            } else {
                missing.push_back(i);
            }
        }
    }
    if (missing.empty()) return;
    // Rasterising runs without the lock. A repeated glyph and quarter among the misses reuses the
    // first one's image, found by scanning the earlier misses.
    for (std::size_t m = 0; m < missing.size(); ++m) {
        const std::size_t i = missing[m];
        const auto same =
            std::find_if(missing.begin(), missing.begin() + std::ptrdiff_t(m), [&](std::size_t j) {
                return requests[j].glyph == requests[i].glyph && requests[j].quarter == requests[i].quarter;
            });
        images[i] = same != missing.begin() + std::ptrdiff_t(m)
                        ? images[*same]
                        : rasterise(requests[i].glyph, deviceSize, requests[i].quarter & 3);
    }
    // Another thread may have stored a key while the lock was released. The contains test keeps
    // that entry and does not count its bytes twice; it also skips repeats after the first.
    std::lock_guard lock(cacheLock_);
    for (const std::size_t i : missing)
        if (!recent_.contains(keyOf(requests[i]))) keepRecent(keyOf(requests[i]), images[i]);
}

// Expects cacheLock_ to be held, as both callers do. Each image counts as its struct size plus its
// coverage.
void Font::Impl::keepRecent(std::uint64_t key, std::shared_ptr<const GlyphImage> image) const {
    const std::size_t bytes = sizeof(GlyphImage) + (image ? image->coverage.size() : 0);
    // Past 2048 glyphs or 2 MiB, the recent generation becomes the older one and the previous
    // older one is dropped. An image bigger than the whole budget still enters the emptied map.
    if (recent_.size() >= kGenerationGlyphs || recentBytes_ + bytes > kGenerationBytes) {
        older_ = std::move(recent_);
        // A moved-from map is valid but unspecified, so it is cleared before reuse.
        recent_.clear();
        recentBytes_ = 0;
    }
    recent_.emplace(key, std::move(image));
    recentBytes_ += bytes;
}

// Table bounds are checked before stb_truetype reads anything. A zero units per em is refused
// because every metric and rasterise divides by it.
std::unique_ptr<Font> Font::fromBytes(std::span<const std::uint8_t> bytes) {
    if (!hasSoundTables(bytes)) return nullptr;
    auto face = std::make_unique<Impl::Face>();
    if (!stbtt_InitFont(&face->info, bytes.data(), 0)) return nullptr;
    if (readU16(face->info.data + face->info.head + 18) == 0) return nullptr;
    return std::unique_ptr<Font>(new Font(std::make_unique<Impl>(std::move(face))));
}

// Function-local statics are initialised once, thread-safely, on first use. Any face other than
// SemiBold gets the regular one.
const Font& Font::get(Face face) {
    // A program built without the embedded faces gets fonts without glyphs rather than a crash.
    auto load = [](std::string_view name) {
        auto font = loadEmbedded(name);
        return font ? std::move(font) : std::unique_ptr<Font>(new Font(std::make_unique<Impl>(nullptr)));
    };
    if (face == Face::SemiBold) {
        static const std::unique_ptr<Font> semiBold = load("Inter-SemiBold");
        return *semiBold;
    }
    static const std::unique_ptr<Font> regular = load("Inter-Regular");
    return *regular;
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Font::~Font() = default;

// Ascent 1984 on a 2048-unit em at 16 px gives 1984 · 16 / 2048 = 15.5.
float Font::ascent(float size) const {
    return impl_->ascentUnits() * size / impl_->unitsPerEm();
}

float Font::descent(float size) const {
    return impl_->descentUnits() * size / impl_->unitsPerEm();
}

float Font::lineGap(float size) const {
    return impl_->lineGapUnits() * size / impl_->unitsPerEm();
}

// Lays the text out into a throwaway vector and scales only the total advance.
float Font::measure(std::string_view utf8, float size, bool tabularFigures) const {
    std::vector<Impl::Placed> placed;
    return impl_->layout(utf8, tabularFigures, placed) * size / impl_->unitsPerEm();
}

} // namespace gui
