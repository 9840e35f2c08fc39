// A vector path in the canvas's user coordinates: contours of lines, cubic Béziers and circular arcs. The
// canvas flattens it when it fills or strokes it.
#pragma once

#include "gui/Geometry.h"

#include <vector>

namespace gui {

class Path {
public:
    enum class Verb : unsigned char { Move, Line, Cubic, Close };

    void moveTo(Point p);
    void lineTo(Point p);
    void cubicTo(Point control1, Point control2, Point end);
    void quadTo(Point control, Point end);
    // A circular arc around `center` from angle `start` to `end` (radians, 0 = +x, growing clockwise on
    // screen because y points down); continues the contour with a line to its start, or begins one.
    void arc(Point center, float radius, float start, float end);
    void close();

    // Closed contours.
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, float radius);
    void addCircle(Point center, float radius);
    void addEllipse(const Rect& bounds);

    bool isEmpty() const { return verbs_.empty(); }
    void clear();
    // Of the points, control points included.
    Rect bounds() const;

    const std::vector<Verb>& verbs() const { return verbs_; }
    // Move and Line take one point, Cubic three, Close none.
    const std::vector<Point>& points() const { return points_; }

private:
    std::vector<Verb> verbs_;
    std::vector<Point> points_;
    Point contourStart_{};
    Point current_{};
    bool open_ = false;
};

} // namespace gui
