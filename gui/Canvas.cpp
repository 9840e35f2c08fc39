// The canvas: state (transform, clip, opacity), the paints that composite coverage into the target, the
// shapes with their fast paths, and text.
#include "gui/Canvas.h"

#include "gui/Blend.h"
#include "gui/Coverage.h"
#include "gui/FontImpl.h"
#include "gui/Outline.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace gui {
namespace {

// Coordinates beyond this are far off any target; clamping them keeps the conversions to int defined.
constexpr float kFarAway = 1.0e7f;

// Clamps before rounding so that infinite or huge coordinates become ±1e7 and the conversion to
// int stays in range.
int floorToInt(float v) {
    return int(std::floor(std::clamp(v, -kFarAway, kFarAway)));
}
int ceilToInt(float v) {
    return int(std::ceil(std::clamp(v, -kFarAway, kFarAway)));
}
// Maps an area fraction to 0–255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128, and fractions
// below 1/510 give 0, which callers treat as nothing to draw.
unsigned coverageOf(float fraction) {
    return fraction >= 1.0f ? 255u : fraction <= 0.0f ? 0u : unsigned(fraction * 255.0f + 0.5f);
}

// Composites coverage with a paint: a premultiplied colour, or a linear gradient looked up per pixel
// centre in a table of premultiplied colours.
class PaintSink final : public CoverageSink {
public:
    // A plain colour, or a gradient with fewer than two stops, becomes one premultiplied colour
    // faded by the canvas opacity; a gradient with no stops paints transparent, one with a single
    // stop paints that stop.
    PaintSink(PixelBuffer& target, const Paint& paint, const outline::Transform& transform, float opacity)
        : target_(target) {
        if (!paint.gradient || paint.stops.size() < 2) {
            const Color c = paint.gradient ? (paint.stops.empty() ? Color{0, 0, 0, 0} : paint.stops[0].color)
                                           : paint.color;
            color_ = PixelBuffer::premultiplied(c.faded(opacity));
            return;
        }
        // The gradient's ends go through the canvas transform so that t is computed straight from
        // device pixel positions.
        const Point start = transform.apply(paint.start), end = transform.apply(paint.end);
        const Point v = end - start;
        const float lengthSquared = v.x * v.x + v.y * v.y;
        // Sorting a copy leaves the caller's paint untouched; stable_sort keeps stops with equal
        // offsets in their given order, which decides the colour on each side of that hard edge.
        std::vector<GradientStop> stops = paint.stops;
        std::stable_sort(stops.begin(), stops.end(),
                         [](const GradientStop& a, const GradientStop& b) { return a.offset < b.offset; });
        if (!(lengthSquared > 1e-12f)) {
            // No direction: the colour the gradient ends with.
            color_ = PixelBuffer::premultiplied(stops.back().color.faded(opacity));
            return;
        }
        gradient_ = true;
        // t is the projection onto start→end divided by its squared length, 0 at start and 1 at
        // end: for start (0, 0) and end (100, 0), stepX is 0.01 and the pixel centre at x 50.5
        // gets t 0.505.
        stepX_ = v.x / lengthSquared;
        stepY_ = v.y / lengthSquared;
        // t at the centre of pixel (0, 0).
        origin_ = (0.5f - start.x) * stepX_ + (0.5f - start.y) * stepY_;
        // Opacity is clamped here because premultiply multiplies it straight into alpha.
        buildTable(stops, std::clamp(opacity, 0.0f, 1.0f));
    }

    // Premultiplied and opaque colours make the common spans a plain fill.
    void span(int y, int x0, int x1, unsigned coverage) override {
        std::uint32_t* row = target_.row(y);
        if (gradient_) {
            // t is linear in x and y, so each row starts from one base and adds stepX per pixel.
            const float base = origin_ + float(y) * stepY_;
            for (int x = x0; x < x1; ++x)
                put(row[x], gradientAt(base, x), coverage);
            return;
        }
        // Partial coverage scales the premultiplied colour; then an opaque result overwrites the
        // span, a fully transparent one leaves it, and anything else is blended over each pixel.
        const std::uint32_t source = coverage == 255 ? color_ : blend::scale(color_, coverage);
        if (source >> 24 == 255) {
            std::fill(row + x0, row + x1, source);
        } else if (source != 0) {
            for (int x = x0; x < x1; ++x)
                row[x] = blend::over(source, row[x]);
        }
    }

    // Per-pixel coverage, as glyph images give it; zero entries are skipped so pixels outside the
    // shape keep their exact value.
    void mask(int y, int x0, int count, const std::uint8_t* coverage) override {
        std::uint32_t* row = target_.row(y) + x0;
        if (gradient_) {
            const float base = origin_ + float(y) * stepY_;
            for (int i = 0; i < count; ++i)
                if (coverage[i]) put(row[i], gradientAt(base, x0 + i), coverage[i]);
            return;
        }
        for (int i = 0; i < count; ++i)
            if (coverage[i]) put(row[i], color_, coverage[i]);
    }

private:
    static constexpr int kTableSize = 1024;

    // The single-pixel form of the choice in span: opaque results overwrite, others blend over the
    // pixel.
    static void put(std::uint32_t& pixel, std::uint32_t color, unsigned coverage) {
        const std::uint32_t source = coverage == 255 ? color : blend::scale(color, coverage);
        pixel = source >> 24 == 255 ? source : blend::over(source, pixel);
    }

    std::uint32_t gradientAt(float rowBase, int x) const {
        // Clamping t repeats the end colours before start and past end; the index rounds to
        // nearest, so t 0.5 gives 0.5 · 1023 + 0.5, index 512.
        const float t = std::clamp(rowBase + float(x) * stepX_, 0.0f, 1.0f);
        return table_[int(t * float(kTableSize - 1) + 0.5f)];
    }

    // Colours mix premultiplied, so a stop fading to transparent does not drag its neighbour's colour
    // through black.
    void buildTable(const std::vector<GradientStop>& stops, float opacity) {
        table_.resize(kTableSize);
        struct Premultiplied {
            float a, r, g, b;
        };
        auto premultiply = [opacity](Color c) {
            const float a = float(c.a) * opacity;
            return Premultiplied{a, float(c.r) * a / 255.0f, float(c.g) * a / 255.0f,
                                 float(c.b) * a / 255.0f};
        };
        // next moves forward over the sorted stops as t rises, so after the loop stops[next - 1]
        // is the last stop at or before t and stops[next] the first one beyond it.
        std::size_t next = 0;
        for (int i = 0; i < kTableSize; ++i) {
            const float t = float(i) / float(kTableSize - 1);
            while (next < stops.size() && stops[next].offset <= t)
                ++next;
            Premultiplied c;
            // Before the first stop and after the last, the end colour holds unchanged.
            if (next == 0) {
                c = premultiply(stops.front().color);
            } else if (next == stops.size()) {
                c = premultiply(stops.back().color);
            } else {
                const GradientStop &from = stops[next - 1], &to = stops[next];
                // The divisor cannot be zero here, since from.offset ≤ t < to.offset.
                const float u = (t - from.offset) / (to.offset - from.offset);
                const Premultiplied p = premultiply(from.color), q = premultiply(to.color);
                c = {p.a + (q.a - p.a) * u, p.r + (q.r - p.r) * u, p.g + (q.g - p.g) * u,
                     p.b + (q.b - p.b) * u};
            }
            // Rounding each channel from premultiplied floats keeps colour channels at or below
            // alpha, which Blend's over relies on to avoid overflow.
            auto channel = [](float v) { return std::uint32_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
            table_[std::size_t(i)] =
                channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
        }
    }

    // Held by reference, so a sink lives only within the draw call that made it.
    PixelBuffer& target_;
    std::uint32_t color_ = 0;
    bool gradient_ = false;
    float origin_ = 0.0f, stepX_ = 0.0f, stepY_ = 0.0f;
    std::vector<std::uint32_t> table_;
};

} // namespace

// The canvas's scratch space, kept between calls so that drawing does not allocate once warm.
class Canvas::Rasterizer {
public:
    // coverage and polygon serve every fill and stroke, lines serves strokes, path the shape
    // helpers, and the rest text layout and glyph lookup.
    CoverageRasterizer coverage;
    outline::Polygon polygon;
    outline::Polylines lines;
    Path path;
    std::vector<Font::Impl::Placed> placed;
    std::vector<Font::Impl::Request> requests;
    std::vector<int> glyphX;
    std::vector<std::shared_ptr<const GlyphImage>> images;
};

Paint Paint::linear(Point start, Point end, std::vector<GradientStop> stops) {
    Paint paint(stops.empty() ? Color{0, 0, 0, 0} : stops.front().color);
    paint.gradient = true;
    paint.start = start;
    paint.end = end;
    paint.stops = std::move(stops);
    return paint;
}

// The scratch space of the last canvas destroyed on this thread, for the next one: an editor makes a canvas
// per frame, and the coverage cells of a full-window shape are megabytes.
namespace {
// Rasterizers (with their grown buffers) kept between canvases, so a frame does not allocate them anew. A
// shared pool rather than one per thread: thread-local objects with destructors crash MinGW's thread
// library when several threads end at once.
std::mutex& poolLock() {
    static std::mutex lock;
    return lock;
}
} // namespace

// One pool for all threads, touched only while poolLock is held.
std::vector<std::unique_ptr<Canvas::Rasterizer>>& Canvas::rasterizerPool() {
    static std::vector<std::unique_ptr<Rasterizer>> pool;
    return pool;
}

// Takes the most recently returned rasterizer under the lock, and builds a new one outside the
// lock only when the pool is empty.
Canvas::Canvas(PixelBuffer& target) : target_(target) {
    {
        std::lock_guard guard(poolLock());
        auto& pool = rasterizerPool();
        if (!pool.empty()) {
            rasterizer_ = std::move(pool.back());
            pool.pop_back();
        }
    }
    if (!rasterizer_) rasterizer_ = std::make_unique<Rasterizer>();
    // The bottom state clips to the whole target; restore never removes it, so state() always has
    // a state to return.
    State initial;
    initial.clip = target.bounds();
    states_.push_back(initial);
}

// Returns the rasterizer to the pool unless four are already kept, in which case it is freed with
// the canvas.
Canvas::~Canvas() {
    std::lock_guard guard(poolLock());
    // A few spares are enough for the threads that draw at once.
    if (rasterizerPool().size() < 4) rasterizerPool().push_back(std::move(rasterizer_));
}

// Pushes a copy of the current state; later changes touch only that top copy until restore drops
// it.
void Canvas::save() {
    states_.push_back(state());
}

// Unmatched restores stop at the initial state instead of emptying the stack.
void Canvas::restore() {
    if (states_.size() > 1) states_.pop_back();
}

// Translation is in user units: after scale(2, 2), translate(10, 0) moves the device offset by 20.
void Canvas::translate(float dx, float dy) {
    state().offsetX += dx * state().scaleX;
    state().offsetY += dy * state().scaleY;
}

void Canvas::scale(float sx, float sy) {
    state().scaleX *= sx;
    state().scaleY *= sy;
}

Point Canvas::toDevice(Point user) const {
    const State& s = state();
    return {user.x * s.scaleX + s.offsetX, user.y * s.scaleY + s.offsetY};
}

Point Canvas::toUser(Point device) const {
    const State& s = state();
    return {(device.x - s.offsetX) / s.scaleX, (device.y - s.offsetY) / s.scaleY};
}

// Device corners round outward, so a fractional clip includes every partly covered pixel;
// intersecting means nested clips only shrink, and an empty user rect clips everything away.
void Canvas::clipRect(const Rect& user) {
    const Point a = toDevice(user.origin()), b = toDevice({user.right(), user.bottom()});
    const int l = floorToInt(std::min(a.x, b.x)), t = floorToInt(std::min(a.y, b.y));
    const int r = ceilToInt(std::max(a.x, b.x)), bt = ceilToInt(std::max(a.y, b.y));
    state().clip = user.isEmpty() ? PixelRect{} : state().clip.intersection({l, t, r - l, bt - t});
}

// Opacities multiply: setOpacity(0.5) twice gives 0.25 until the matching restore.
void Canvas::setOpacity(float opacity) {
    state().opacity *= std::clamp(opacity, 0.0f, 1.0f);
}

// Writes the colour straight into the clipped pixels, without blending and without the canvas
// opacity.
void Canvas::clear(Color color) {
    const PixelRect c = clip().intersection(target_.bounds());
    const std::uint32_t value = PixelBuffer::premultiplied(color);
    for (int y = c.y; y < c.bottom(); ++y)
        std::fill(target_.row(y) + c.x, target_.row(y) + c.right(), value);
}

// Coverage of a pixel is the product of its horizontal and vertical overlap with the rectangle: exact,
// and whole rows of the inside come out as one span.
void Canvas::fillRect(const Rect& r, const Paint& paint) {
    const State& s = state();
    const Point a = toDevice(r.origin()), b = toDevice({r.right(), r.bottom()});
    const PixelRect c = s.clip.intersection(target_.bounds());
    // Edges are clamped to the clip in device space, so the coverage below never reaches past it.
    const float l = std::max(std::min(a.x, b.x), float(c.x)),
                rt = std::min(std::max(a.x, b.x), float(c.right()));
    const float t = std::max(std::min(a.y, b.y), float(c.y)),
                bt = std::min(std::max(a.y, b.y), float(c.bottom()));
    // The negated test also rejects NaN edges, not only empty or inverted ones.
    if (!(l < rt && t < bt)) return;
    PaintSink sink(target_, paint, {s.scaleX, s.scaleY, s.offsetX, s.offsetY}, s.opacity);
    const int x0 = floorToInt(l), x1 = ceilToInt(rt), y0 = floorToInt(t), y1 = ceilToInt(bt);
    // Example: l 10.25 and rt 12.5 give x0 10, x1 13, leftPart 0.75, rightPart 0.5 and a fully
    // covered column 11; each is then multiplied by the row's vertical overlap.
    const float leftPart = std::min(float(x0 + 1), rt) - l, rightPart = rt - std::max(float(x1 - 1), l);
    for (int y = y0; y < y1; ++y) {
        const float rows = std::min(float(y + 1), bt) - std::max(float(y), t);
        // Within a single column leftPart and rightPart would both count the same pixel, so the
        // full width is used instead.
        if (x1 - x0 == 1) {
            if (const unsigned cov = coverageOf(rows * (rt - l))) sink.span(y, x0, x1, cov);
            continue;
        }
        if (const unsigned cov = coverageOf(rows * leftPart)) sink.span(y, x0, x0 + 1, cov);
        // With exactly two columns there is no middle span.
        if (x1 - x0 > 2)
            if (const unsigned cov = coverageOf(rows)) sink.span(y, x0 + 1, x1 - 1, cov);
        if (const unsigned cov = coverageOf(rows * rightPart)) sink.span(y, x1 - 1, x1, cov);
    }
}

void Canvas::fillRoundedRect(const Rect& r, float radius, const Paint& paint) {
    // A radius that is zero, negative or NaN falls back to the exact rectangle fill.
    if (!(radius > 0.0f)) {
        fillRect(r, paint);
        return;
    }
    Path& path = rasterizer_->path;
    path.clear();
    path.addRoundedRect(r, radius);
    fillPath(path, paint);
}

void Canvas::strokeRoundedRect(const Rect& r, float radius, const StrokeStyle& style, const Paint& paint) {
    Path& path = rasterizer_->path;
    path.clear();
    path.addRoundedRect(r, radius);
    strokePath(path, style, paint);
}

void Canvas::fillPath(const Path& path, const Paint& paint) {
    const State& s = state();
    const outline::Transform transform{s.scaleX, s.scaleY, s.offsetX, s.offsetY};
    outline::Polygon& polygon = rasterizer_->polygon;
    polygon.clear();
    // The path flattens to a device-space polygon, which the coverage rasterizer fills within the
    // clip through the paint sink.
    outline::flattenForFill(path, transform, polygon);
    PaintSink sink(target_, paint, transform, s.opacity);
    rasterizer_->coverage.fill(polygon, s.clip.intersection(target_.bounds()), sink);
}

void Canvas::strokePath(const Path& path, const StrokeStyle& style, const Paint& paint) {
    const State& s = state();
    // A uniform scale is the usual case; for an uneven one the width follows the mean scale.
    const float halfWidth = 0.5f * style.width * std::sqrt(std::abs(s.scaleX * s.scaleY));
    // A zero, negative or NaN width draws nothing.
    if (!(halfWidth > 0.0f)) return;
    const outline::Transform transform{s.scaleX, s.scaleY, s.offsetX, s.offsetY};
    outline::Polylines& lines = rasterizer_->lines;
    lines.clear();
    // The path flattens to polylines, strokeOutline widens them into a polygon, and that polygon
    // is filled like any other.
    outline::flattenForStroke(path, transform, lines);
    outline::Polygon& polygon = rasterizer_->polygon;
    polygon.clear();
    outline::strokeOutline(lines, style, halfWidth, polygon);
    PaintSink sink(target_, paint, transform, s.opacity);
    rasterizer_->coverage.fill(polygon, s.clip.intersection(target_.bounds()), sink);
}

void Canvas::drawLine(Point from, Point to, float width, const Paint& paint, LineCap cap) {
    // Level and upright lines without round caps are rectangles.
    if ((from.x == to.x || from.y == to.y) && cap != LineCap::Round && width > 0.0f) {
        const float h = 0.5f * width, extend = cap == LineCap::Square ? h : 0.0f;
        // Square caps extend by half the width past each end. A zero-length line becomes a
        // width-sized square with a square cap and draws nothing with a butt cap.
        if (from.y == to.y && from.x != to.x) {
            const float l = std::min(from.x, to.x) - extend, r = std::max(from.x, to.x) + extend;
            fillRect(Rect::fromEdges(l, from.y - h, r, from.y + h), paint);
        } else if (from.x == to.x && from.y != to.y) {
            const float t = std::min(from.y, to.y) - extend, b = std::max(from.y, to.y) + extend;
            fillRect(Rect::fromEdges(from.x - h, t, from.x + h, b), paint);
        } else if (cap == LineCap::Square) {
            fillRect(Rect::fromEdges(from.x - h, from.y - h, from.x + h, from.y + h), paint);
        }
        return;
    }
    Path& path = rasterizer_->path;
    path.clear();
    path.moveTo(from);
    path.lineTo(to);
    StrokeStyle style;
    style.width = width;
    style.cap = cap;
    strokePath(path, style, paint);
}

void Canvas::fillCircle(Point center, float radius, const Paint& paint) {
    // Only a positive radius draws; zero, negative and NaN draw nothing.
    if (!(radius > 0.0f)) return;
    Path& path = rasterizer_->path;
    path.clear();
    path.addCircle(center, radius);
    fillPath(path, paint);
}

float Canvas::drawText(std::string_view utf8, Point baselineStart, const TextStyle& style) {
    const Font::Impl& font = Font::get(style.face).impl();
    Rasterizer& r = *rasterizer_;
    // Lays out the glyphs once; every return gives the advance in user units, whether or not
    // anything was drawn.
    const float advance = font.layout(utf8, style.tabularFigures, r.placed);
    const float userPerUnit = style.size / font.unitsPerEm();
    const State& s = state();
    const PixelRect clip = s.clip.intersection(target_.bounds());
    const float deviceSize = style.size * std::abs(s.scaleY);
    if (r.placed.empty() || clip.isEmpty() || !(deviceSize > 0.0f)) return advance * userPerUnit;

    const Point origin = toDevice(baselineStart);
    const float reach = 2.0f * deviceSize; // beyond every ascender and descender
    const float deviceWidth = advance * userPerUnit * std::abs(s.scaleX);
    // Skips drawing when the text's extent, widened by twice the device size on each side, misses
    // the clip.
    if (!(origin.y > float(clip.y) - reach && origin.y < float(clip.bottom()) + reach &&
          origin.x < float(clip.right()) + reach && origin.x + deviceWidth > float(clip.x) - reach))
        return advance * userPerUnit;

    // The baseline on a whole pixel row keeps stems and the x-height sharp; across, glyphs fall on quarter
    // pixels so that spacing stays even.
    const int baseline = int(std::floor(origin.y + 0.5f));
    const float devicePerUnit = userPerUnit * s.scaleX;
    r.requests.resize(r.placed.size());
    r.glyphX.resize(r.placed.size());
    for (std::size_t i = 0; i < r.placed.size(); ++i) {
        const float x = origin.x + (r.placed[i].pen + r.placed[i].offset) * devicePerUnit;
        // Pen positions snap to quarter pixels: x 10.3 gives 41 quarters, drawn at pixel 10 with
        // the image for phase 1.
        const int quarters = int(std::floor(x * 4.0f + 0.5f));
        r.requests[i] = {r.placed[i].glyph, quarters & 3};
        r.glyphX[i] = quarters >> 2;
    }
    // Entry i is placed with glyphX[i], so the images are read in request order; null entries draw
    // nothing.
    font.glyphImages(deviceSize, r.requests, r.images);

    // Text is always a solid colour paint, faded by the canvas opacity.
    PaintSink sink(target_, Paint(style.color), {s.scaleX, s.scaleY, s.offsetX, s.offsetY}, s.opacity);
    for (std::size_t i = 0; i < r.images.size(); ++i) {
        const GlyphImage* image = r.images[i].get();
        if (!image) continue;
        const int left = r.glyphX[i] + image->left, top = baseline + image->top;
        // Clipping the glyph box first keeps every row and column read inside both the target and
        // the image.
        const PixelRect box = PixelRect{left, top, image->width, image->height}.intersection(clip);
        for (int y = box.y; y < box.bottom(); ++y) {
            // Coverage is row-major, image->width bytes per row; the offset skips the rows above
            // the clip and the columns left of it.
            const std::uint8_t* coverage = image->coverage.data() +
                                           std::size_t(y - top) * std::size_t(image->width) +
                                           std::size_t(box.x - left);
            sink.mask(y, box.x, box.width, coverage);
        }
    }
    return advance * userPerUnit;
}

void Canvas::drawText(std::string_view utf8, const Rect& box, const TextStyle& style, HAlign h, VAlign v,
                      bool elide) {
    const Font& font = Font::get(style.face);
    float width = font.measure(utf8, style.size, style.tabularFigures);
    std::string shortened;
    if (elide && width > box.width) {
        // The longest beginning that fits with the ellipsis after it, spaces before the ellipsis dropped.
        const Font::Impl& impl = font.impl();
        std::vector<Font::Impl::Placed>& placed = rasterizer_->placed;
        impl.layout(utf8, style.tabularFigures, placed);
        // room is the box width in font units, comparable to the layout's pen positions and
        // advances.
        const float room = box.width * impl.unitsPerEm() / style.size;
        const int ellipsis = impl.glyphIndex(0x2026);
        const float ellipsisAdvance = float(impl.advance(ellipsis));
        std::size_t keep = 0;
        // Walks from the last glyph backwards, so the first fit found is the longest; keep becomes
        // the byte offset just past that glyph.
        for (std::size_t i = placed.size(); i-- > 0;) {
            const char c = utf8[placed[i].end - 1];
            if (c == ' ' || c == '\t') continue;
            const float kerning = float(impl.kerning(placed[i].glyph, ellipsis));
            if (placed[i].pen + placed[i].advance + kerning + ellipsisAdvance <= room) {
                keep = placed[i].end;
                break;
            }
        }
        // When no glyph fits, only the ellipsis is drawn, or nothing at all if even the ellipsis
        // is too wide.
        if (keep == 0 && ellipsisAdvance > room) return;
        shortened.assign(utf8.substr(0, keep));
        // The same U+2026 ellipsis measured above, as UTF-8 bytes.
        shortened += "\xE2\x80\xA6";
        utf8 = shortened;
        // Measured again, as the ellipsis and its kerning change the width used for alignment.
        width = font.measure(utf8, style.size, style.tabularFigures);
    }
    // Text wider than the box overhangs on the right for Left, on both sides for Center and on the
    // left for Right.
    const float x = h == HAlign::Left     ? box.x
                    : h == HAlign::Center ? box.x + 0.5f * (box.width - width)
                                          : box.right() - width;
    const float ascent = font.ascent(style.size), descent = font.descent(style.size);
    float baseline;
    switch (v) {
    case VAlign::Top:
        baseline = box.y + ascent;
        break;
    case VAlign::Middle:
        // Centres the span from ascent above to descent below the baseline: box y 0, height 20,
        // ascent 10, descent 3 gives baseline 13.5, text from 3.5 to 16.5.
        baseline = box.y + 0.5f * (box.height + ascent - descent);
        break;
    case VAlign::Baseline:
        baseline = box.bottom();
        break;
    case VAlign::Bottom:
    default:
        baseline = box.bottom() - descent;
        break;
    }
    drawText(utf8, {x, baseline}, style);
}

float Canvas::measureText(std::string_view utf8, const TextStyle& style) {
    // Width in user units at the style's size, with no drawing and no use of the canvas state.
    return Font::get(style.face).measure(utf8, style.size, style.tabularFigures);
}

} // namespace gui
