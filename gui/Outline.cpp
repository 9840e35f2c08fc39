// Flattening of paths in device pixels and the stroker, which walks each line forward on one side and back
// on the other, adding joins on the outer side of every turn and caps at open ends.
#include "gui/Outline.h"

#include "gui/Math.h"

#include <algorithm>
#include <cmath>

namespace gui::outline {
namespace {

float length(Point v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Segments enough for the chords of a cubic to stay within the tolerance: uniform steps leave at most
// 3/4 · max|p0 − 2p1 + p2| / n² between chord and curve.
int cubicSteps(Point p0, Point p1, Point p2, Point p3) {
    const float dd = std::max(length(p0 - p1 * 2.0f + p2), length(p1 - p2 * 2.0f + p3));
    const float steps = std::sqrt(0.75f * dd / kTolerance);
    return steps < 1.0f ? 1 : steps > 500.0f ? 500 : int(std::ceil(steps));
}

template <class Emit> void flattenCubic(Point p0, Point p1, Point p2, Point p3, Emit&& emit) {
    const int steps = cubicSteps(p0, p1, p2, p3);
    for (int i = 1; i < steps; ++i) {
        const float t = float(i) / float(steps), u = 1.0f - t;
        const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
        emit(Point{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y},
             true);
    }
    emit(p3, false);
}

// Walks a path's verbs in device pixels: begin(point) at each contour, point(p, smooth) for each point
// after it, end(closed) after each contour.
template <class Begin, class Add, class End>
void walk(const Path& path, const Transform& transform, Begin&& begin, Add&& add, End&& end) {
    const std::vector<Point>& points = path.points();
    std::size_t next = 0;
    bool open = false;
    Point current{};
    for (const Path::Verb verb : path.verbs()) {
        switch (verb) {
        case Path::Verb::Move:
            if (open) end(false);
            current = transform.apply(points[next++]);
            begin(current);
            open = true;
            break;
        case Path::Verb::Line:
            current = transform.apply(points[next++]);
            add(current, false);
            break;
        case Path::Verb::Cubic: {
            const Point c1 = transform.apply(points[next]), c2 = transform.apply(points[next + 1]);
            const Point to = transform.apply(points[next + 2]);
            next += 3;
            flattenCubic(current, c1, c2, to, add);
            current = to;
            break;
        }
        case Path::Verb::Close:
            if (open) end(true);
            open = false;
            break;
        }
    }
    if (open) end(false);
}

class Stroker {
public:
    Stroker(const StrokeStyle& style, float halfWidth, Polygon& out)
        : style_(style), halfWidth_(halfWidth), out_(out) {
        // The angle of one chord of a circle of the half width that strays by the tolerance.
        const float ratio = std::min(1.0f, kTolerance / halfWidth_);
        arcStep_ = std::min(0.5f * math::pi, 2.0f * std::sqrt(2.0f * ratio));
    }

    void stroke(const Point* points, const std::uint8_t* smooth, std::size_t count, bool closed) {
        // Points closer than this are one point: a direction between them would be noise.
        constexpr float kSame = 1.0f / 1024.0f;
        points_.clear();
        smooth_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            if (!points_.empty() && length(points[i] - points_.back()) <= kSame) {
                smooth_.back() = smooth_.back() && smooth[i];
                continue;
            }
            points_.push_back(points[i]);
            smooth_.push_back(smooth[i]);
        }
        if (closed && points_.size() > 1 && length(points_.back() - points_.front()) <= kSame) {
            points_.pop_back();
            smooth_.pop_back();
        }
        const std::size_t n = points_.size();
        if (n == 1) {
            // A line of no length: round and square caps still show where it is.
            if (count > 1 && !closed) dot(points_[0]);
            return;
        }
        if (n < 2) return;

        const std::size_t segments = closed ? n : n - 1;
        directions_.resize(segments);
        lengths_.resize(segments);
        for (std::size_t i = 0; i < segments; ++i) {
            const Point v = points_[(i + 1) % n] - points_[i];
            lengths_[i] = length(v);
            directions_[i] = v * (1.0f / lengths_[i]);
        }
        if (closed) {
            for (std::size_t i = 0; i < n; ++i)
                join(i, 1.0f, false);
            out_.closeContour();
            for (std::size_t i = n; i-- > 0;)
                join(i, -1.0f, true);
            out_.closeContour();
            return;
        }
        if (style_.cap == LineCap::Square) {
            points_.front() = points_.front() - directions_.front() * halfWidth_;
            points_.back() = points_.back() + directions_.back() * halfWidth_;
            lengths_.front() += halfWidth_;
            lengths_.back() += halfWidth_;
        }
        const Point startNormal = normal(0), endNormal = normal(segments - 1);
        out_.points.push_back(points_.front() + startNormal);
        for (std::size_t i = 1; i + 1 < n; ++i)
            join(i, 1.0f, false);
        out_.points.push_back(points_.back() + endNormal);
        if (style_.cap == LineCap::Round) arc(points_.back(), endNormal, -math::pi);
        out_.points.push_back(points_.back() - endNormal);
        for (std::size_t i = n - 1; i-- > 1;)
            join(i, -1.0f, true);
        out_.points.push_back(points_.front() - startNormal);
        if (style_.cap == LineCap::Round) arc(points_.front(), startNormal * -1.0f, -math::pi);
        out_.closeContour();
    }

private:
    // The left of segment i (on screen: y points down), half a width long.
    Point normal(std::size_t i) const { return Point{-directions_[i].y, directions_[i].x} * halfWidth_; }

    // The points between `from` and its rotation by `angle` around `center` (both ends left out).
    void arc(Point center, Point from, float angle) {
        const int steps = std::max(1, int(std::ceil(std::abs(angle) / arcStep_)));
        const float c = math::cos(angle / float(steps)), s = math::sin(angle / float(steps));
        Point v = from;
        for (int i = 1; i < steps; ++i) {
            v = {v.x * c - v.y * s, v.x * s + v.y * c};
            out_.points.push_back(center + v);
        }
    }

    // The points of the vertex `i` on the side `side` (+1: along the normals, -1: against), walked
    // forward or, for the return side of a line, backward.
    void join(std::size_t i, float side, bool backward) {
        const std::size_t segments = directions_.size();
        const std::size_t before = (i + segments - 1) % segments, after = i % segments;
        const Point vertex = points_[i], a = directions_[before], b = directions_[after];
        const Point na = normal(before) * side, nb = normal(after) * side;
        const float cross = a.x * b.y - a.y * b.x, dot = a.x * b.x + a.y * b.y;
        if (std::abs(cross) < 1e-6f && dot > 0.0f) {
            out_.points.push_back(vertex + na);
            return;
        }
        // Turning towards +normal (cross > 0) puts the -normal side outside; a reversal counts as a turn
        // with the +normal side outside.
        const float outer = cross > 0.0f ? -1.0f : 1.0f;
        if (side != outer) {
            // Inside the turn the two offset lines cross; where both segments are long enough for that
            // point, it is the outline, otherwise the outline passes through the vertex and the pieces
            // overlap there.
            const float onePlusDot = 1.0f + dot;
            const float cut = halfWidth_ * std::abs(cross);
            if (onePlusDot > 1e-3f &&
                cut <= 0.5f * std::min(lengths_[before], lengths_[after]) * onePlusDot) {
                out_.points.push_back(vertex + (na + nb) * (1.0f / onePlusDot));
            } else {
                const Point first = vertex + (backward ? nb : na), last = vertex + (backward ? na : nb);
                out_.points.insert(out_.points.end(), {first, vertex, last});
            }
            return;
        }
        const float turn = cross == 0.0f ? -math::pi : math::atan2(cross, dot);
        const LineJoin kind = smooth_[i] ? LineJoin::Round : style_.join;
        if (kind == LineJoin::Miter) {
            // The miter reaches 1 / cos(turn / 2) half widths out: within the limit while
            // 1 + cos(turn) >= 2 / limit².
            const float limit = std::max(style_.miterLimit, 1.0f);
            if (1.0f + dot >= 2.0f / (limit * limit)) {
                out_.points.push_back(vertex + (na + nb) * (1.0f / (1.0f + dot)));
                return;
            }
        }
        out_.points.push_back(vertex + (backward ? nb : na));
        if (kind == LineJoin::Round) {
            if (backward)
                arc(vertex, nb, -turn);
            else
                arc(vertex, na, turn);
        }
        out_.points.push_back(vertex + (backward ? na : nb));
    }

    void dot(Point center) {
        const float h = halfWidth_;
        if (style_.cap == LineCap::Round) {
            out_.points.push_back(center + Point{h, 0.0f});
            arc(center, {h, 0.0f}, -2.0f * math::pi);
            out_.closeContour();
        } else if (style_.cap == LineCap::Square) {
            out_.points.insert(out_.points.end(), {center + Point{-h, -h}, center + Point{-h, h},
                                                   center + Point{h, h}, center + Point{h, -h}});
            out_.closeContour();
        }
    }

    const StrokeStyle& style_;
    const float halfWidth_;
    Polygon& out_;
    float arcStep_ = 0.0f;
    std::vector<Point> points_;
    std::vector<std::uint8_t> smooth_;
    std::vector<Point> directions_;
    std::vector<float> lengths_;
};

} // namespace

void Polygon::closeContour() {
    const std::uint32_t begin = ends.empty() ? 0 : ends.back();
    if (points.size() - begin < 3)
        points.resize(begin);
    else
        ends.push_back(std::uint32_t(points.size()));
}

void flattenForFill(const Path& path, const Transform& transform, Polygon& out) {
    walk(
        path, transform, [&](Point p) { out.points.push_back(p); },
        [&](Point p, bool) { out.points.push_back(p); }, [&](bool) { out.closeContour(); });
}

void flattenForStroke(const Path& path, const Transform& transform, Polylines& out) {
    auto add = [&](Point p, bool smooth) {
        out.points.push_back(p);
        out.smooth.push_back(smooth);
    };
    walk(
        path, transform,
        [&](Point p) {
            out.contours.push_back({std::uint32_t(out.points.size()), 0, false});
            add(p, false);
        },
        add,
        [&](bool closed) {
            out.contours.back().end = std::uint32_t(out.points.size());
            out.contours.back().closed = closed;
        });
}

void strokeOutline(const Polylines& lines, const StrokeStyle& style, float halfWidth, Polygon& out) {
    if (!(halfWidth > 0.0f)) return;
    Stroker stroker(style, halfWidth, out);
    for (const Polylines::Contour& c : lines.contours)
        stroker.stroke(lines.points.data() + c.begin, lines.smooth.data() + c.begin, c.end - c.begin,
                       c.closed);
}

} // namespace gui::outline
