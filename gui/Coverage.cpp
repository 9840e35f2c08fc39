// The coverage accumulator: edges are clipped to the drawn area, split into their pieces per row and spread
// over the cells they cross as exact trapezoid areas; a bitmap of touched cells lets the sweep jump over
// the runs between edges.
#include "gui/Coverage.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace gui {
namespace {

unsigned coverageOf(float sum) {
    const float a = std::abs(sum);
    return a >= 1.0f ? 255u : unsigned(a * 255.0f + 0.5f);
}

// The first set bit at or after `from`, or `limit`.
int nextSet(const std::uint64_t* bits, int from, int limit) {
    int word = from >> 6;
    std::uint64_t w = bits[word] & (~std::uint64_t(0) << (from & 63));
    const int words = (limit + 63) >> 6;
    while (w == 0) {
        if (++word >= words) return limit;
        w = bits[word];
    }
    return std::min(limit, (word << 6) + std::countr_zero(w));
}

int nextClear(const std::uint64_t* bits, int from, int limit) {
    int word = from >> 6;
    std::uint64_t w = ~bits[word] & (~std::uint64_t(0) << (from & 63));
    const int words = (limit + 63) >> 6;
    while (w == 0) {
        if (++word >= words) return limit;
        w = ~bits[word];
    }
    return std::min(limit, (word << 6) + std::countr_zero(w));
}

} // namespace

void CoverageRasterizer::fill(const outline::Polygon& polygon, const PixelRect& clip, CoverageSink& sink) {
    if (polygon.ends.empty() || clip.isEmpty()) return;
    float minX = polygon.points[0].x, maxX = minX, minY = polygon.points[0].y, maxY = minY;
    for (const Point& p : polygon.points) {
        if (!(std::abs(p.x) <= 3e37f && std::abs(p.y) <= 3e37f)) return;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The area touched, in whole pixels, within the clip (compared as floats first: the polygon may lie
    // far outside the range of an int).
    if (maxX <= float(clip.x) || minX >= float(clip.right()) || maxY <= float(clip.y) ||
        minY >= float(clip.bottom()))
        return;
    left_ = std::max(clip.x, int(std::floor(std::max(minX, float(clip.x)))));
    top_ = std::max(clip.y, int(std::floor(std::max(minY, float(clip.y)))));
    const int right = std::min(clip.right(), int(std::ceil(std::min(maxX, float(clip.right())))));
    const int bottom = std::min(clip.bottom(), int(std::ceil(std::min(maxY, float(clip.bottom())))));
    width_ = right - left_;
    height_ = bottom - top_;
    if (width_ <= 0 || height_ <= 0) return;
    stride_ = width_ + 2;
    wordsPerRow_ = (width_ + 63) >> 6;
    const std::size_t cells = std::size_t(stride_) * std::size_t(height_);
    if (cells_.size() < cells) cells_.resize(cells, 0.0f);
    const std::size_t words = std::size_t(wordsPerRow_) * std::size_t(height_);
    if (touched_.size() < words) touched_.resize(words, 0);
    if (maskRow_.size() < std::size_t(width_)) maskRow_.resize(std::size_t(width_));

    const Point origin{float(left_), float(top_)};
    std::uint32_t begin = 0;
    for (const std::uint32_t end : polygon.ends) {
        for (std::uint32_t i = begin; i < end; ++i)
            addEdge(polygon.points[i] - origin, polygon.points[i + 1 < end ? i + 1 : begin] - origin);
        begin = end;
    }
    sweep(sink);
}

// Clips to the rows drawn, and brings everything left of the area onto its left border (where it still
// covers every pixel to its right) and drops what lies right of it.
void CoverageRasterizer::addEdge(Point a, Point b) {
    const float h = float(height_), w = float(width_);
    if ((a.y <= 0.0f && b.y <= 0.0f) || (a.y >= h && b.y >= h) || a.y == b.y) return;
    // Worked on top to bottom; `upward` puts the original direction, the winding's sign, back.
    const bool upward = a.y > b.y;
    if (upward) std::swap(a, b);
    auto xAt = [&](float y) {
        if (y == a.y) return a.x;
        if (y == b.y) return b.x;
        return a.x + (b.x - a.x) * ((y - a.y) / (b.y - a.y));
    };
    auto add = [&](float x0, float y0, float x1, float y1) {
        if (upward)
            addLine(x1, y1, x0, y0);
        else
            addLine(x0, y0, x1, y1);
    };
    const float top = std::max(a.y, 0.0f), bottom = std::min(b.y, h);
    const float xTop = xAt(top), xBottom = xAt(bottom);
    const float lo = std::min(xTop, xBottom), hi = std::max(xTop, xBottom);
    if (lo >= w) return;
    if (lo >= 0.0f && hi <= w) {
        add(xTop, top, xBottom, bottom);
        return;
    }
    // Split where the edge crosses a border, then each piece lies wholly left, inside or right.
    float ys[4] = {top, 0.0f, 0.0f, 0.0f};
    int count = 1;
    auto yAt = [&](float x) {
        return std::clamp(a.y + (b.y - a.y) * ((x - a.x) / (b.x - a.x)), top, bottom);
    };
    if (lo < 0.0f && hi > 0.0f) ys[count++] = yAt(0.0f);
    if (lo < w && hi > w) ys[count++] = yAt(w);
    if (count == 3 && ys[2] < ys[1]) std::swap(ys[1], ys[2]);
    ys[count] = bottom;
    for (int i = 0; i < count; ++i) {
        const float y0 = ys[i], y1 = ys[i + 1];
        if (y0 == y1) continue;
        const float middle = xAt(0.5f * (y0 + y1));
        if (middle >= w) continue;
        if (middle <= 0.0f)
            add(0.0f, y0, 0.0f, y1);
        else
            add(std::clamp(xAt(y0), 0.0f, w), y0, std::clamp(xAt(y1), 0.0f, w), y1);
    }
}

// The edge from (x0, y0) to (x1, y1), inside the area, adds to each cell of each row it crosses the change
// it makes to that cell's coverage: going down it covers what lies right of it, going up it uncovers.
void CoverageRasterizer::addLine(float x0, float y0, float x1, float y1) {
    if (y0 == y1) return;
    float direction = 1.0f;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        direction = -1.0f;
    }
    const float dxdy = (x1 - x0) / (y1 - y0);
    const int firstRow = int(y0), endRow = std::min(height_, int(std::ceil(y1)));
    float x = x0;
    for (int y = firstRow; y < endRow; ++y) {
        const float top = std::max(float(y), y0), bottom = std::min(float(y + 1), y1);
        // From the start each time, so the edge ends exactly where it should.
        const float xNext = bottom >= y1 ? x1 : x0 + dxdy * (bottom - y0);
        const float d = (bottom - top) * direction;
        float* row = cells_.data() + std::size_t(y) * std::size_t(stride_);
        const float xa = std::min(x, xNext), xb = std::max(x, xNext);
        const int i0 = int(xa);
        const float ceilB = std::ceil(xb);
        const int i1 = int(ceilB);
        if (i1 <= i0 + 1) {
            // Within one cell: what of it lies right of the edge's middle.
            const float middle = 0.5f * (x + xNext) - float(i0);
            row[i0] += d * (1.0f - middle);
            row[i0 + 1] += d * middle;
            touch(y, i0, i0 + 1);
        } else {
            // Across cells: the covered area grows as a parabola in the first and last cell and linearly
            // between them.
            const float s = 1.0f / (xb - xa);
            const float f0 = xa - float(i0);
            const float first = 0.5f * s * (1.0f - f0) * (1.0f - f0);
            const float f1 = xb - ceilB + 1.0f;
            const float last = 0.5f * s * f1 * f1;
            row[i0] += d * first;
            if (i1 == i0 + 2) {
                row[i0 + 1] += d * (1.0f - first - last);
            } else {
                const float second = s * (1.5f - f0);
                row[i0 + 1] += d * (second - first);
                for (int i = i0 + 2; i < i1 - 1; ++i)
                    row[i] += d * s;
                const float beforeLast = second + float(i1 - i0 - 3) * s;
                row[i1 - 1] += d * (1.0f - beforeLast - last);
            }
            row[i1] += d * last;
            touch(y, i0, i1);
        }
        x = xNext;
    }
}

void CoverageRasterizer::touch(int row, int first, int last) {
    last = std::min(last, width_ - 1);
    if (first > last) return;
    std::uint64_t* bits = touched_.data() + std::size_t(row) * std::size_t(wordsPerRow_);
    for (int word = first >> 6; word <= last >> 6; ++word) {
        const int from = std::max(first, word << 6) & 63, to = std::min(last, (word << 6) + 63) & 63;
        bits[word] |= (~std::uint64_t(0) >> (63 - to)) & (~std::uint64_t(0) << from);
    }
}

void CoverageRasterizer::sweep(CoverageSink& sink) {
    for (int y = 0; y < height_; ++y) {
        float* row = cells_.data() + std::size_t(y) * std::size_t(stride_);
        std::uint64_t* bits = touched_.data() + std::size_t(y) * std::size_t(wordsPerRow_);
        float sum = 0.0f;
        int x = 0;
        while (x < width_) {
            const int next = nextSet(bits, x, width_);
            if (next > x) {
                if (const unsigned coverage = coverageOf(sum))
                    sink.span(top_ + y, left_ + x, left_ + next, coverage);
                x = next;
                if (x >= width_) break;
            }
            const int end = nextClear(bits, x, width_);
            for (int i = x; i < end; ++i) {
                sum += row[i];
                row[i] = 0.0f;
                maskRow_[std::size_t(i - x)] = std::uint8_t(coverageOf(sum));
            }
            sink.mask(top_ + y, left_ + x, end - x, maskRow_.data());
            x = end;
        }
        row[width_] = row[width_ + 1] = 0.0f;
        std::fill(bits, bits + wordsPerRow_, 0);
    }
}

} // namespace gui
