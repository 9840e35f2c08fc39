// Path construction: every curve is kept as cubic Béziers (quadratics raised, arcs approximated with the
// framework's own sine and cosine), and every closed shape runs clockwise on screen, so that a contour drawn
// the other way inside it cuts a hole.
#include "gui/Path.h"

#include "gui/Math.h"

#include <algorithm>
#include <cstdlib>

namespace gui {
namespace {

// The control distance of a quarter circle as a cubic, relative to the radius: 4/3 · (√2 − 1).
constexpr float kQuarterKappa = 0.552284749830793f;

} // namespace

// Records the start so that close() can return current_ to it.
void Path::moveTo(Point p) {
    verbs_.push_back(Verb::Move);
    points_.push_back(p);
    contourStart_ = current_ = p;
    open_ = true;
}

void Path::lineTo(Point p) {
    // Without an open contour the line starts one at current_, which after close() is the last
    // contour's start and after clear() the origin.
    if (!open_) moveTo(current_);
    verbs_.push_back(Verb::Line);
    points_.push_back(p);
    current_ = p;
}

void Path::cubicTo(Point control1, Point control2, Point end) {
    if (!open_) moveTo(current_);
    verbs_.push_back(Verb::Cubic);
    points_.insert(points_.end(), {control1, control2, end});
    current_ = end;
}

void Path::quadTo(Point control, Point end) {
    if (!open_) moveTo(current_);
    const Point start = current_;
    // Each cubic control lies two thirds of the way from its end point towards the quadratic's
    // control, which gives the same curve.
    cubicTo(start + (control - start) * (2.0f / 3.0f), end + (control - end) * (2.0f / 3.0f), end);
}

void Path::arc(Point center, float radius, float start, float end) {
    const float fullTurn = 2.0f * math::pi;
    // The sign of the sweep gives the direction; more than one full turn either way is cut to one.
    const float sweep = std::clamp(end - start, -fullTurn, fullTurn);
    auto at = [&](float angle) {
        return Point{center.x + radius * math::cos(angle), center.y + radius * math::sin(angle)};
    };
    const Point first = at(start);
    // An arc continues an open contour with a straight line to its first point.
    if (open_)
        lineTo(first);
    else
        moveTo(first);
    if (sweep == 0.0f || radius == 0.0f) return;

    // Pieces of at most a quarter turn keep the cubic within 0.03 % of the radius.
    const int pieces = std::max(1, int(std::abs(sweep) / (0.5f * math::pi) + 0.9999f));
    const float step = sweep / float(pieces);
    // For a quarter turn this is radius · 4/3 · tan(π/8), the same as kQuarterKappa; a negative
    // step flips the handles with the sweep.
    const float handle = radius * 4.0f / 3.0f * math::tan(step * 0.25f);
    float angle = start;
    Point from = first;
    for (int i = 1; i <= pieces; ++i) {
        // The last piece ends exactly at start + sweep instead of at a sum of steps that may
        // drift.
        const float next = i == pieces ? start + sweep : start + step * float(i);
        const Point to = at(next);
        const Point startTangent{-math::sin(angle), math::cos(angle)};
        const Point endTangent{-math::sin(next), math::cos(next)};
        cubicTo(from + startTangent * handle, to - endTangent * handle, to);
        from = to;
        angle = next;
    }
}

void Path::close() {
    // Closing twice, or with no contour open, adds nothing.
    if (!open_) return;
    verbs_.push_back(Verb::Close);
    current_ = contourStart_;
    open_ = false;
}

void Path::addRect(const Rect& r) {
    // Top left, top right, bottom right, bottom left: clockwise when y points down.
    moveTo({r.left(), r.top()});
    lineTo({r.right(), r.top()});
    lineTo({r.right(), r.bottom()});
    lineTo({r.left(), r.bottom()});
    close();
}

void Path::addRoundedRect(const Rect& r, float radius) {
    const float limit = std::min(r.width, r.height) * 0.5f;
    const float rr = std::min(radius, limit);
    // The negated test also sends a NaN radius to the plain rectangle.
    if (!(rr > 0.0f)) {
        addRect(r);
        return;
    }
    // The control points sit rr · (1 − kappa) in from the corner along each edge.
    const float k = rr * (1.0f - kQuarterKappa);
    const float l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    moveTo({l + rr, t});
    lineTo({rt - rr, t});
    cubicTo({rt - k, t}, {rt, t + k}, {rt, t + rr});
    lineTo({rt, b - rr});
    cubicTo({rt, b - k}, {rt - k, b}, {rt - rr, b});
    lineTo({l + rr, b});
    cubicTo({l + k, b}, {l, b - k}, {l, b - rr});
    lineTo({l, t + rr});
    cubicTo({l, t + k}, {l + k, t}, {l + rr, t});
    close();
}

void Path::addCircle(Point center, float radius) {
    addEllipse({center.x - radius, center.y - radius, 2.0f * radius, 2.0f * radius});
}

void Path::addEllipse(const Rect& bounds) {
    const Point c = bounds.center();
    const float rx = bounds.width * 0.5f, ry = bounds.height * 0.5f;
    const float kx = rx * kQuarterKappa, ky = ry * kQuarterKappa;
    // The ellipse starts at its right end and heads towards larger y first, which is clockwise on
    // screen.
    moveTo({c.x + rx, c.y});
    cubicTo({c.x + rx, c.y + ky}, {c.x + kx, c.y + ry}, {c.x, c.y + ry});
    cubicTo({c.x - kx, c.y + ry}, {c.x - rx, c.y + ky}, {c.x - rx, c.y});
    cubicTo({c.x - rx, c.y - ky}, {c.x - kx, c.y - ry}, {c.x, c.y - ry});
    cubicTo({c.x + kx, c.y - ry}, {c.x + rx, c.y - ky}, {c.x + rx, c.y});
    close();
}

void Path::clear() {
    verbs_.clear();
    points_.clear();
    contourStart_ = current_ = {};
    open_ = false;
}

Rect Path::bounds() const {
    // The box includes the control points, so it can be larger than the curves themselves.
    if (points_.empty()) return {};
    float l = points_[0].x, t = points_[0].y, r = l, b = t;
    for (const Point& p : points_) {
        l = std::min(l, p.x);
        t = std::min(t, p.y);
        r = std::max(r, p.x);
        b = std::max(b, p.y);
    }
    return Rect::fromEdges(l, t, r, b);
}

} // namespace gui
