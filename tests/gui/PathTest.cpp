// Paths: the verbs and points each call leaves, bounds, and the accuracy and turning direction of the
// curves that stand for arcs, circles, ellipses and rounded corners.
#include "gui/Path.h"

#include "gui/Math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gui::Path;
using gui::Point;
using gui::Rect;
using Verb = Path::Verb;

Point cubicAt(Point p0, Point p1, Point p2, Point p3, float t) {
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// Walks the path's cubics, sampled finely, and reports the furthest any sample strays from the circle, and
// the signed area the samples enclose (positive: clockwise on screen).
struct CurveCheck {
    double worstRadiusError = 0.0;
    double signedArea = 0.0;
};

CurveCheck checkAgainstCircle(const Path& path, Point center, float radius) {
    CurveCheck check;
    Point current{}, start{};
    std::size_t next = 0;
    auto visit = [&](Point p) {
        const double dx = p.x - center.x, dy = p.y - center.y;
        check.worstRadiusError =
            std::max(check.worstRadiusError, std::abs(std::sqrt(dx * dx + dy * dy) - radius));
    };
    auto edge = [&](Point a, Point b) { check.signedArea += 0.5 * (double(a.x) * b.y - double(b.x) * a.y); };
    for (const Verb verb : path.verbs()) {
        const auto& pts = path.points();
        if (verb == Verb::Move) {
            current = start = pts[next++];
        } else if (verb == Verb::Line) {
            edge(current, pts[next]);
            current = pts[next++];
        } else if (verb == Verb::Cubic) {
            Point previous = current;
            for (int i = 1; i <= 64; ++i) {
                const Point p = cubicAt(current, pts[next], pts[next + 1], pts[next + 2], float(i) / 64.0f);
                visit(p);
                edge(previous, p);
                previous = p;
            }
            current = pts[next + 2];
            next += 3;
        } else {
            edge(current, start);
            current = start;
        }
    }
    return check;
}

TEST(Path, LinesAndClosingStartContoursWhereTheyShould) {
    Path path;
    path.lineTo({1, 2}); // no contour yet: begins one
    path.lineTo({3, 4});
    path.close();
    path.lineTo({5, 6}); // after a close: from where the contour began
    const std::vector<Verb> verbs = {Verb::Move, Verb::Line, Verb::Line, Verb::Close, Verb::Move, Verb::Line};
    EXPECT_EQ(path.verbs(), verbs);
    const std::vector<Point> points = {{0, 0}, {1, 2}, {3, 4}, {0, 0}, {5, 6}};
    EXPECT_EQ(path.points(), points);
    path.clear();
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(path.points().empty());
}

TEST(Path, QuadraticBecomesTheCubicThatTracesTheSameCurve) {
    Path path;
    path.moveTo({0, 0});
    path.quadTo({3, 6}, {9, 0});
    ASSERT_EQ(path.verbs().back(), Verb::Cubic);
    const auto& p = path.points();
    for (float t : {0.1f, 0.25f, 0.5f, 0.8f}) {
        const float u = 1 - t;
        const Point quad = Point{0, 0} * (u * u) + Point{3, 6} * (2 * u * t) + Point{9, 0} * (t * t);
        const Point cubic = cubicAt(p[0], p[1], p[2], p[3], t);
        EXPECT_NEAR(cubic.x, quad.x, 1e-5f);
        EXPECT_NEAR(cubic.y, quad.y, 1e-5f);
    }
}

TEST(Path, BoundsIncludeControlPoints) {
    Path path;
    EXPECT_EQ(path.bounds(), Rect{});
    path.moveTo({10, 10});
    path.cubicTo({-5, 40}, {30, -20}, {20, 12});
    EXPECT_EQ(path.bounds(), Rect::fromEdges(-5, -20, 30, 40));
}

TEST(Path, ArcsStayOnTheirCircleAndRunTheWayAsked) {
    struct Case {
        float start, end;
        int cubics;
    };
    constexpr float pi = gui::math::pi;
    const Case cases[] = {
        {0.0f, 0.5f * pi, 1},
        {0.75f * pi, 2.25f * pi, 3},
        {0.0f, -1.5f * pi, 3},
        {1.0f, 1.0f + 10.0f * pi, 4},
    };
    const Point center{50, 40};
    const float radius = 30.0f;
    for (const Case& c : cases) {
        Path path;
        path.moveTo({0, 0});
        path.arc(center, radius, c.start, c.end);
        // The arc continues the contour with a line to its first point.
        ASSERT_EQ(path.verbs()[1], Verb::Line);
        const auto& pts = path.points();
        EXPECT_NEAR(pts[1].x, center.x + radius * std::cos(c.start), 1e-4f);
        EXPECT_NEAR(pts[1].y, center.y + radius * std::sin(c.start), 1e-4f);
        EXPECT_EQ(int(path.verbs().size()) - 2, c.cubics);
        const float sweep = std::clamp(c.end - c.start, -2 * pi, 2 * pi);
        EXPECT_NEAR(pts.back().x, center.x + radius * std::cos(c.start + sweep), 1e-3f);
        EXPECT_NEAR(pts.back().y, center.y + radius * std::sin(c.start + sweep), 1e-3f);
        // A cubic per quarter turn strays at most 0.027 % of the radius.
        EXPECT_LT(checkAgainstCircle(path, center, radius).worstRadiusError, 3e-4 * radius);
    }
}

TEST(Path, AnArcWithoutAContourBeginsOne) {
    Path path;
    path.arc({0, 0}, 10, 0, 1);
    EXPECT_EQ(path.verbs().front(), Verb::Move);
    EXPECT_EQ(path.verbs().size(), 2u);
}

TEST(Path, ClosedShapesRunClockwiseOnScreenWithTheirArea) {
    constexpr float pi = gui::math::pi;
    struct Case {
        const char* name;
        Path path;
        double area;
    };
    std::vector<Case> cases(4);
    cases[0] = {"rect", {}, 20.0 * 10.0};
    cases[0].path.addRect({5, 5, 20, 10});
    cases[1] = {"circle", {}, pi * 25.0 * 25.0};
    cases[1].path.addCircle({40, 40}, 25);
    cases[2] = {"ellipse", {}, pi * 30.0 * 10.0};
    cases[2].path.addEllipse({0, 0, 60, 20});
    // Four corners of radius 5 cut (1 − π/4) · 25 each from the rectangle.
    cases[3] = {"rounded rect", {}, 40.0 * 20.0 - 4.0 * (1.0 - pi / 4.0) * 25.0};
    cases[3].path.addRoundedRect({0, 0, 40, 20}, 5);
    for (const Case& c : cases)
        EXPECT_NEAR(checkAgainstCircle(c.path, {}, 0).signedArea, c.area, c.area * 2e-4) << c.name;
}

TEST(Path, CirclesAndRoundedCornersAreCloseToTrueArcs) {
    Path circle;
    circle.addCircle({100, 100}, 80);
    EXPECT_LT(checkAgainstCircle(circle, {100, 100}, 80).worstRadiusError, 80 * 3e-4);
    // A radius beyond half the short side rounds the short sides fully: a circle here.
    Path rounded;
    rounded.addRoundedRect({0, 0, 40, 40}, 100);
    EXPECT_LT(checkAgainstCircle(rounded, {20, 20}, 20).worstRadiusError, 20 * 3e-4);
    Path square;
    square.addRoundedRect({0, 0, 40, 40}, 0);
    EXPECT_EQ(square.verbs(),
              (std::vector<Verb>{Verb::Move, Verb::Line, Verb::Line, Verb::Line, Verb::Close}));
}

} // namespace
