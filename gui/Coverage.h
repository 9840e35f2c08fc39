// Inside the canvas: the scanline coverage accumulator. Every edge of a polygon adds its signed area to the
// cells it crosses; a running sum along each row then gives each pixel's exact coverage by the polygon
// (clamped to one where contours that turn the same way overlap, zero inside a contour turning the other
// way). Rows come out as runs of equal coverage and short stretches of edge pixels.
#pragma once

#include "gui/Geometry.h"
#include "gui/Outline.h"

#include <cstdint>
#include <vector>

namespace gui {

// Receives coverage (0…255) in device pixels, row by row, left to right.
class CoverageSink {
public:
    virtual ~CoverageSink() = default;
    // Pixels x0 ≤ x < x1 of row y, all covered alike.
    virtual void span(int y, int x0, int x1, unsigned coverage) = 0;
    // `count` pixels from x0 of row y, each its own.
    virtual void mask(int y, int x0, int count, const std::uint8_t* coverage) = 0;
};

class CoverageRasterizer {
public:
    // Draws the polygon's coverage inside `clip`. Nothing for a polygon with a coordinate that is not a
    // finite number.
    void fill(const outline::Polygon& polygon, const PixelRect& clip, CoverageSink& sink);

private:
    void addEdge(Point a, Point b);
    void addLine(float x0, float y0, float x1, float y1);
    void touch(int row, int first, int last);
    void sweep(CoverageSink& sink);

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    // Cells per row: the width and two beyond it, where edges at the right border spill.
    int stride_ = 0;
    int wordsPerRow_ = 0;
    // Kept at zero between polygons: the sweep clears what the edges touched.
    std::vector<float> cells_;
    std::vector<std::uint64_t> touched_;
    std::vector<std::uint8_t> maskRow_;
};

} // namespace gui
