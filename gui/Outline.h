// Inside the canvas: paths brought to device pixels as polygons of straight edges, for filling, and the
// outlines of their strokes. Every piece of a stroke outline (segment bodies, joins, caps) turns the same
// way, so where pieces overlap their coverage adds up instead of cancelling, and the accumulator's clamp
// turns that into their union.
#pragma once

#include "gui/Canvas.h"

#include <cstdint>
#include <vector>

namespace gui::outline {

// Curves are flattened until no chord strays further than this from the curve, in device pixels.
inline constexpr float kTolerance = 0.05f;

struct Transform {
    float scaleX = 1.0f, scaleY = 1.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    Point apply(Point p) const { return {p.x * scaleX + offsetX, p.y * scaleY + offsetY}; }
};

// Closed contours of straight edges: each contour runs from the previous end to its own end and closes
// back to its first point.
struct Polygon {
    std::vector<Point> points;
    std::vector<std::uint32_t> ends;

    void clear() {
        points.clear();
        ends.clear();
    }
    // Ends the contour begun after the last one; a contour of fewer than three points encloses nothing
    // and is dropped.
    void closeContour();
};

// Flattened open or closed lines, as a stroke sees them: `smooth` marks the points inside a curve, where
// the stroke turns round whatever join the style asks for.
struct Polylines {
    struct Contour {
        std::uint32_t begin = 0, end = 0;
        bool closed = false;
    };
    std::vector<Point> points;
    std::vector<std::uint8_t> smooth;
    std::vector<Contour> contours;

    void clear() {
        points.clear();
        smooth.clear();
        contours.clear();
    }
};

void flattenForFill(const Path& path, const Transform& transform, Polygon& out);
void flattenForStroke(const Path& path, const Transform& transform, Polylines& out);
// Appends the outline of the lines stroked `halfWidth` device pixels to each side.
void strokeOutline(const Polylines& lines, const StrokeStyle& style, float halfWidth, Polygon& out);

} // namespace gui::outline
