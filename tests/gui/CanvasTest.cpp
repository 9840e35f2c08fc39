// The canvas's shapes against what geometry says they must cover: exact coverage of edges at fractional
// positions, the areas of fills and strokes, the fill rule, joins and caps, clipping, transforms, opacity,
// compositing and gradients.
#include "gui/Canvas.h"

#include "gui/Math.h"
#include "gui/Outline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace gui;

const Color kWhite{255, 255, 255, 255};

// Curves become chords that stray at most the flattening tolerance inwards: the area a curved edge of
// this length may lose.
double curveAllowance(double curvedLength) {
    return curvedLength * gui::outline::kTolerance;
}

// Coverage is stored in 255ths: each pixel an edge crosses may be off by half of one.
double roundingAllowance(double edgeLength) {
    return edgeLength * 0.5 / 255.0;
}

// Covered area in pixels: the sum of alpha / 255 over a region (the whole image by default).
double coveredArea(const PixelBuffer& image, PixelRect region = {0, 0, 1 << 20, 1 << 20}) {
    region = region.intersection(image.bounds());
    double sum = 0.0;
    for (int y = region.y; y < region.bottom(); ++y)
        for (int x = region.x; x < region.right(); ++x)
            sum += double(image.pixel(x, y) >> 24) / 255.0;
    return sum;
}

int alpha(const PixelBuffer& image, int x, int y) {
    return int(image.pixel(x, y) >> 24);
}

// Largest difference of any channel of any pixel.
int largestDifference(const PixelBuffer& a, const PixelBuffer& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((a.pixel(x, y) >> shift) & 0xff) -
                                                 int((b.pixel(x, y) >> shift) & 0xff)));
    return worst;
}

Path rectPath(const Rect& r, bool clockwise = true) {
    Path path;
    if (clockwise) {
        path.addRect(r);
    } else {
        path.moveTo({r.left(), r.top()});
        path.lineTo({r.left(), r.bottom()});
        path.lineTo({r.right(), r.bottom()});
        path.lineTo({r.right(), r.top()});
        path.close();
    }
    return path;
}

TEST(Canvas, EdgesAtFractionalPositionsCoverTheirShareOfAPixel) {
    struct Case {
        Rect rect;
        int x, y, expected;
    };
    const Case cases[] = {
        {{1.5f, 0, 1, 4}, 1, 1, 128},     {{1.5f, 0, 1, 4}, 2, 1, 128},
        {{1.25f, 0, 0.5f, 4}, 1, 2, 128}, {{0, 1.25f, 4, 0.5f}, 2, 1, 128},
        {{1.75f, 1, 2, 2}, 1, 1, 64},     {{1.75f, 1, 2, 2}, 2, 1, 255},
        {{1.75f, 1, 2, 2}, 3, 1, 191},    {{1.1f, 1.1f, 0.8f, 0.8f}, 1, 1, 163},
        {{0.5f, 0.5f, 3, 3}, 0, 0, 64},   {{0.5f, 0.5f, 3, 3}, 1, 1, 255},
        {{0.5f, 0.5f, 3, 3}, 3, 0, 64},
    };
    for (const Case& c : cases) {
        // The analytic rectangle and the general rasteriser must both get it right.
        for (int general = 0; general < 2; ++general) {
            PixelBuffer image(5, 5);
            Canvas canvas(image);
            if (general)
                canvas.fillPath(rectPath(c.rect), kWhite);
            else
                canvas.fillRect(c.rect, kWhite);
            EXPECT_NEAR(alpha(image, c.x, c.y), c.expected, 1)
                << (general ? "path " : "rect ") << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x"
                << c.rect.height << " at " << c.x << "," << c.y;
        }
    }
}

TEST(Canvas, SlantedEdgesCoverTheTrapezoidUnderThem) {
    // A triangle whose hypotenuse crosses each pixel of a row: every pixel's coverage is the area below the
    // line inside it, exactly.
    PixelBuffer image(12, 12);
    Canvas canvas(image);
    Path triangle;
    triangle.moveTo({0, 10});
    triangle.lineTo({10, 0});
    triangle.lineTo({10, 10});
    triangle.close();
    canvas.fillPath(triangle, kWhite);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const int expected = x + y < 9 ? 0 : x + y == 9 ? 128 : 255;
            EXPECT_NEAR(alpha(image, x, y), expected, 1) << x << "," << y;
        }
    }
    EXPECT_NEAR(coveredArea(image), 50.0, 0.02);
    // A shallow edge spans many cells per row.
    image.fill({0, 0, 0, 0});
    Path shallow;
    shallow.moveTo({0.3f, 2});
    shallow.lineTo({11.7f, 1});
    shallow.lineTo({11.7f, 6});
    shallow.lineTo({0.3f, 6});
    shallow.close();
    canvas.fillPath(shallow, kWhite);
    EXPECT_NEAR(coveredArea(image), 11.4 * 4.0 + 11.4 * 0.5, 0.02);
}

TEST(Canvas, FilledShapesCoverTheirArea) {
    constexpr float pi = gui::math::pi;
    struct Case {
        const char* name;
        double area, perimeter, curvedLength;
        std::function<void(Canvas&)> draw;
    };
    const std::vector<Case> cases = {
        {"circle r=20.3", pi * 20.3 * 20.3, 2 * pi * 20.3, 2 * pi * 20.3,
         [](Canvas& c) {
             c.fillCircle({32.2f, 31.7f}, 20.3f, kWhite);
         }},
        {"circle r=2", pi * 4.0, 2 * pi * 2, 2 * pi * 2,
         [](Canvas& c) {
             c.fillCircle({10.5f, 10.5f}, 2, kWhite);
         }},
        {"rounded rect", 40.0 * 30.0 - 4.0 * (1.0 - pi / 4.0) * 36.0, 140, 2 * pi * 6,
         [](Canvas& c) {
             c.fillRoundedRect({5.3f, 7.6f, 40, 30}, 6, kWhite);
         }},
        {"rect", 33.3 * 12.2, 91, 0,
         [](Canvas& c) {
             c.fillRect({1.1f, 2.2f, 33.3f, 12.2f}, kWhite);
         }},
    };
    for (const Case& c : cases) {
        PixelBuffer image(64, 64);
        Canvas canvas(image);
        c.draw(canvas);
        const double area = coveredArea(image);
        EXPECT_LE(area, c.area + roundingAllowance(c.perimeter)) << c.name;
        EXPECT_GE(area, c.area - curveAllowance(c.curvedLength) - roundingAllowance(c.perimeter)) << c.name;
    }
}

TEST(Canvas, StrokesCoverWidthTimesLengthPlusTheirCaps) {
    constexpr float pi = gui::math::pi;
    struct Case {
        const char* name;
        double area, curvedLength;
        std::function<void(Canvas&)> draw;
    };
    const std::vector<Case> cases = {
        {"butt", 2.0 * 40.0, 0,
         [](Canvas& c) {
             c.drawLine({10.3f, 12.1f}, {42.3f, 36.1f}, 2, kWhite);
         }},
        {"square", 2.0 * 42.0, 0,
         [](Canvas& c) {
             c.drawLine({10.3f, 12.1f}, {42.3f, 36.1f}, 2, kWhite, LineCap::Square);
         }},
        {"round", 2.0 * 40.0 + pi, 2 * pi,
         [](Canvas& c) {
             c.drawLine({10.3f, 12.1f}, {42.3f, 36.1f}, 2, kWhite, LineCap::Round);
         }},
        {"level butt", 3.0 * 30.0, 0,
         [](Canvas& c) {
             c.drawLine({10.5f, 20.25f}, {40.5f, 20.25f}, 3, kWhite);
         }},
        {"level square", 3.0 * 33.0, 0,
         [](Canvas& c) {
             c.drawLine({10.5f, 20.25f}, {40.5f, 20.25f}, 3, kWhite, LineCap::Square);
         }},
        {"ring", 2.0 * 2.0 * pi * 20.0, 2 * 2 * pi * 20,
         [](Canvas& c) {
             Path p;
             p.addCircle({32, 32}, 20);
             StrokeStyle style;
             style.width = 2;
             c.strokePath(p, style, kWhite);
         }},
        {"knob arc", 2.0 * 20.0 * 1.5 * pi + pi, 2 * 20 * 1.5 * pi + 2 * pi,
         [](Canvas& c) {
             Path p;
             p.arc({32, 32}, 20, 0.75f * pi, 2.25f * pi);
             StrokeStyle style;
             style.width = 2;
             style.cap = LineCap::Round;
             c.strokePath(p, style, kWhite);
         }},
    };
    for (const Case& c : cases) {
        PixelBuffer image(64, 64);
        Canvas canvas(image);
        c.draw(canvas);
        // Both sides of the stroke are edges.
        const double area = coveredArea(image), perimeter = 2.0 * c.area;
        EXPECT_LE(area, c.area + roundingAllowance(perimeter)) << c.name;
        EXPECT_GE(area, c.area - curveAllowance(c.curvedLength) - roundingAllowance(perimeter)) << c.name;
    }
}

TEST(Canvas, OverlappingContoursUniteAndReversedOnesCutHoles) {
    struct Case {
        const char* name;
        bool innerClockwise;
        Rect inner;
        double area;
    };
    const Case cases[] = {
        {"overlap same way", true, {20, 10, 30, 30}, 30.0 * 30.0 + 30.0 * 30.0 - 20.0 * 30.0},
        {"nested same way", true, {15, 15, 10, 10}, 30.0 * 30.0},
        {"nested reversed", false, {15, 15, 10, 10}, 30.0 * 30.0 - 10.0 * 10.0},
    };
    for (const Case& c : cases) {
        Path path = rectPath({10, 10, 30, 30});
        const Path inner = rectPath(c.inner, c.innerClockwise);
        const auto& verbs = inner.verbs();
        std::size_t next = 0;
        for (const auto verb : verbs) {
            if (verb == Path::Verb::Move) path.moveTo(inner.points()[next++]);
            if (verb == Path::Verb::Line) path.lineTo(inner.points()[next++]);
            if (verb == Path::Verb::Close) path.close();
        }
        PixelBuffer image(64, 64);
        Canvas canvas(image);
        canvas.fillPath(path, kWhite);
        EXPECT_NEAR(coveredArea(image), c.area, 1e-3) << c.name;
        EXPECT_EQ(alpha(image, 20, 20), c.innerClockwise ? 255 : 0) << c.name;
    }
}

TEST(Canvas, StrokesDoNotDependOnTheWayTheirPathRuns) {
    // Each piece of a stroke turns the same way whatever the path does, so crossing and overlapping strokes
    // unite instead of cancelling.
    PixelBuffer forward(64, 64), backward(64, 64);
    StrokeStyle style;
    style.width = 3;
    {
        Path p;
        p.addCircle({32, 32}, 20);
        p.moveTo({5, 5});
        p.lineTo({60, 60});
        Canvas(forward).strokePath(p, style, kWhite);
    }
    {
        Path p;
        p.arc({32, 32}, 20, 0, -2.0f * gui::math::pi);
        p.close();
        p.moveTo({60, 60});
        p.lineTo({5, 5});
        Canvas(backward).strokePath(p, style, kWhite);
    }
    // The circle's two paths differ in their last bits, no more.
    EXPECT_LE(largestDifference(forward, backward), 3);
    // Where the line crosses the ring, both cover the pixel fully.
    const float crossing = 32.0f - 20.0f / std::sqrt(2.0f);
    EXPECT_EQ(alpha(forward, int(crossing), int(crossing)), 255);
}

TEST(Canvas, JoinsFillTheOuterCornerAsTheirKindSays) {
    // A 4 px stroke turning right at (30, 10): the outer corner square [30, 32] × [8, 10] is covered fully
    // by a miter, by a quarter circle with a round join and by half with a bevel.
    constexpr float pi = gui::math::pi;
    struct Case {
        LineJoin join;
        double area, allowance;
    };
    const Case cases[] = {{LineJoin::Miter, 4.0, 0.01},
                          {LineJoin::Round, pi, curveAllowance(pi) + 0.01},
                          {LineJoin::Bevel, 2.0, 0.01}};
    for (const Case& c : cases) {
        PixelBuffer image(40, 40);
        Canvas canvas(image);
        Path p;
        p.moveTo({10, 10});
        p.lineTo({30, 10});
        p.lineTo({30, 30});
        StrokeStyle style;
        style.width = 4;
        style.join = c.join;
        canvas.strokePath(p, style, kWhite);
        EXPECT_NEAR(coveredArea(image, {30, 8, 2, 2}), c.area, c.allowance) << int(c.join);
        // The body of the L: two 20 × 4 arms overlapping in a 2 × 2 square inside the corner, which must
        // not count twice.
        EXPECT_NEAR(coveredArea(image), 2.0 * 20.0 * 4.0 - 4.0 + c.area, c.allowance + 0.02) << int(c.join);
    }
}

TEST(Canvas, MiterLimitTurnsSharpCornersIntoBevels) {
    // A 20° corner: the miter reaches 1 / sin(10°) = 5.76 half widths out.
    const float half = 10.0f * gui::math::pi / 180.0f;
    struct Case {
        float limit;
        bool tipCovered;
    };
    const Case cases[] = {{4.0f, false}, {6.0f, true}};
    for (const Case& c : cases) {
        PixelBuffer image(80, 40);
        Canvas canvas(image);
        Path p;
        const Point tip{60, 20};
        p.moveTo({tip.x - 50 * std::cos(half), tip.y - 50 * std::sin(half)});
        p.lineTo(tip);
        p.lineTo({tip.x - 50 * std::cos(half), tip.y + 50 * std::sin(half)});
        StrokeStyle style;
        style.width = 4;
        style.miterLimit = c.limit;
        canvas.strokePath(p, style, kWhite);
        // The miter's point lies 2 / sin(10°) = 11.5 px right of the corner, a bevel 0.35 px.
        EXPECT_EQ(alpha(image, 65, 20) > 200, c.tipCovered) << c.limit;
        EXPECT_EQ(alpha(image, 61, 20) > 0, c.tipCovered) << c.limit;
        EXPECT_EQ(alpha(image, 58, 20), 255);
    }
}

TEST(Canvas, ClosedStrokesHaveNoCapsAndJoinAtTheStart) {
    PixelBuffer image(40, 40);
    Canvas canvas(image);
    Path p = rectPath({10, 10, 20, 20});
    StrokeStyle style;
    style.width = 2;
    canvas.strokePath(p, style, kWhite);
    // A 2 px frame around a 20 × 20 square with mitred corners: 22² − 18².
    EXPECT_NEAR(coveredArea(image), 22.0 * 22.0 - 18.0 * 18.0, 1e-3);
    EXPECT_EQ(alpha(image, 9, 9), 255);
    EXPECT_EQ(alpha(image, 20, 20), 0);
}

TEST(Canvas, ZeroLengthLinesShowTheirCaps) {
    constexpr float pi = gui::math::pi;
    struct Case {
        LineCap cap;
        double area;
    };
    const Case cases[] = {{LineCap::Butt, 0.0}, {LineCap::Round, pi * 4.0}, {LineCap::Square, 16.0}};
    const double allowance = curveAllowance(2 * pi * 2) + 0.01;
    for (const Case& c : cases) {
        PixelBuffer image(20, 20);
        Canvas canvas(image);
        Path p;
        p.moveTo({10, 10});
        p.lineTo({10, 10});
        StrokeStyle style;
        style.width = 4;
        style.cap = c.cap;
        canvas.strokePath(p, style, kWhite);
        EXPECT_NEAR(coveredArea(image), c.area, c.cap == LineCap::Round ? allowance : 0.01) << int(c.cap);
    }
}

TEST(Canvas, ClipKeepsEverythingOutsideUntouchedAndInsideUnchanged) {
    // A star crossing the clip's borders: inside the clip it must come out as without the clip.
    Path star;
    for (int i = 0; i < 10; ++i) {
        const float angle = float(i) * 0.2f * gui::math::pi;
        const float radius = i % 2 ? 14.0f : 40.0f;
        const Point p{32.3f + radius * gui::math::cos(angle), 30.7f + radius * gui::math::sin(angle)};
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.close();
    PixelBuffer whole(64, 64), clipped(64, 64);
    Canvas(whole).fillPath(star, kWhite);
    const Color background{10, 20, 30, 255};
    clipped.fill(background);
    Canvas canvas(clipped);
    canvas.clipRect({20.5f, 10.2f, 20, 30.5f});
    EXPECT_EQ(canvas.clip(), (PixelRect{20, 10, 21, 31}));
    canvas.clear({0, 0, 0, 0});
    canvas.fillPath(star, kWhite);
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (canvas.clip().intersection({x, y, 1, 1}).isEmpty())
                ASSERT_EQ(clipped.color(x, y), background) << x << "," << y;
            else
                worst = std::max(worst, std::abs(alpha(clipped, x, y) - alpha(whole, x, y)));
    EXPECT_LE(worst, 1);
}

TEST(Canvas, ShapesFarBeyondTheTargetFillExactlyWhatTheyCover) {
    PixelBuffer image(30, 20);
    Canvas canvas(image);
    Path huge = rectPath({-1e6f, -1e6f, 2e6f, 1e6f + 10.5f});
    canvas.fillPath(huge, kWhite);
    EXPECT_NEAR(coveredArea(image), 30.0 * 10.5, roundingAllowance(30));
    EXPECT_EQ(alpha(image, 0, 0), 255);
    EXPECT_EQ(alpha(image, 29, 9), 255);
    EXPECT_EQ(alpha(image, 15, 10), 128);

    // Not a number anywhere: nothing drawn, nothing broken.
    PixelBuffer other(30, 20);
    Canvas second(other);
    Path broken = rectPath({2, 2, 10, 10});
    broken.lineTo({std::nanf(""), 3});
    broken.lineTo({5, 9});
    second.fillPath(broken, kWhite);
    second.strokePath(broken, {}, kWhite);
    second.fillRect({std::nanf(""), 0, 5, 5}, kWhite);
    EXPECT_EQ(coveredArea(other), 0.0);
}

TEST(Canvas, TransformsMapUserUnitsToDevicePixels) {
    PixelBuffer image(40, 40);
    Canvas canvas(image);
    canvas.translate(2, 3);
    canvas.scale(2, 2);
    canvas.translate(1, 1);
    EXPECT_EQ(canvas.toDevice({0, 0}), (Point{4, 5}));
    EXPECT_EQ(canvas.toDevice({1.5f, 2}), (Point{7, 9}));
    EXPECT_EQ(canvas.toUser({7, 9}), (Point{1.5f, 2}));
    EXPECT_EQ(canvas.deviceScale(), 2.0f);
    canvas.fillRect({0.25f, 0, 5, 5}, kWhite); // device 4.5…14.5 × 5…15
    EXPECT_NEAR(coveredArea(image), 10.0 * 10.0, roundingAllowance(20));
    EXPECT_EQ(alpha(image, 4, 5), 128);
    EXPECT_EQ(alpha(image, 5, 5), 255);
    // A clip in user units widens to whole device pixels.
    canvas.clipRect({0.3f, 0.3f, 1, 1}); // device 4.6…6.6 × 5.6…7.6
    EXPECT_EQ(canvas.clip(), (PixelRect{4, 5, 3, 3}));
}

TEST(Canvas, RestoreBringsBackTransformClipAndOpacity) {
    PixelBuffer image(20, 20);
    Canvas canvas(image);
    canvas.save();
    canvas.translate(5, 5);
    canvas.clipRect({0, 0, 2, 2});
    canvas.setOpacity(0.5f);
    canvas.restore();
    canvas.restore(); // one too many does no harm
    EXPECT_EQ(canvas.toDevice({1, 1}), (Point{1, 1}));
    EXPECT_EQ(canvas.clip(), image.bounds());
    canvas.fillRect({0, 0, 1, 1}, kWhite);
    EXPECT_EQ(image.pixel(0, 0), 0xffffffffu);
}

TEST(Canvas, OpacityMultipliesAndClearIgnoresIt) {
    PixelBuffer image(4, 1);
    Canvas canvas(image);
    canvas.setOpacity(0.5f);
    canvas.fillRect({0, 0, 1, 1}, kWhite);
    canvas.setOpacity(0.5f);
    canvas.fillRect({1, 0, 1, 1}, kWhite);
    canvas.fillRect({2, 0, 1, 1}, Paint::linear({0, 0}, {4, 0}, {{0, kWhite}, {1, kWhite}}));
    EXPECT_EQ(image.pixel(0, 0), 0x80808080u);
    EXPECT_EQ(image.pixel(1, 0), 0x40404040u);
    EXPECT_EQ(image.pixel(2, 0), 0x40404040u);
    canvas.clipRect({3, 0, 1, 1});
    canvas.clear(Color::rgb(0x336699));
    EXPECT_EQ(image.pixel(3, 0), 0xff336699u);
    EXPECT_EQ(image.pixel(0, 0), 0x80808080u);
}

TEST(Canvas, CompositesSourceOverWithExactRounding) {
    struct Case {
        Color background, paint;
        unsigned coverage; // of 255, by a rectangle's width
    };
    const Case cases[] = {
        {Color::rgb(0x204060), {200, 100, 50, 128}, 255},
        {Color::rgb(0xffffff), {0, 0, 0, 51}, 255},
        {{0, 0, 0, 0}, {255, 0, 0, 255}, 128},
        {Color::rgb(0x808080), {10, 250, 90, 200}, 64},
    };
    for (const Case& c : cases) {
        PixelBuffer image(1, 1);
        image.fill(c.background);
        Canvas canvas(image);
        canvas.fillRect({0, 0, float(c.coverage) / 255.0f, 1}, c.paint);
        const std::uint32_t bg = PixelBuffer::premultiplied(c.background);
        const std::uint32_t paint = PixelBuffer::premultiplied(c.paint);
        auto round255 = [](double v) { return std::uint32_t(std::floor(v / 255.0 + 0.5)); };
        std::uint32_t source = 0;
        for (int shift = 0; shift < 32; shift += 8)
            source |= round255(double((paint >> shift) & 0xff) * c.coverage) << shift;
        std::uint32_t expected = 0;
        for (int shift = 0; shift < 32; shift += 8)
            expected |=
                (((source >> shift) & 0xff) + round255(double((bg >> shift) & 0xff) * (255 - (source >> 24))))
                << shift;
        EXPECT_EQ(image.pixel(0, 0), expected) << std::hex << expected;
    }
}

TEST(Canvas, LinearGradientsPassThroughTheirStops) {
    PixelBuffer image(256, 2);
    Canvas canvas(image);
    const Color red = Color::rgb(0xff0000), green = Color::rgb(0x00ff00), blue = Color::rgb(0x0000ff);
    // Stops given out of order are sorted; beyond the ends the end colours carry on.
    canvas.fillRect({0, 0, 256, 1}, Paint::linear({32, 0}, {224, 0}, {{1, blue}, {0, red}, {0.5f, green}}));
    EXPECT_EQ(image.color(0, 0), red);
    EXPECT_EQ(image.color(20, 0), red);
    EXPECT_EQ(image.color(255, 0), blue);
    const Color middle = image.color(128, 0);
    EXPECT_NEAR(middle.g, 255, 2);
    EXPECT_NEAR(middle.r, 0, 2);
    // A quarter of the way: halfway from red to green.
    const Color quarter = image.color(80, 0);
    EXPECT_NEAR(quarter.r, 128, 3);
    EXPECT_NEAR(quarter.g, 127, 3);
    // Fading to transparent keeps the colour: premultiplied mixing has no dark fringe.
    canvas.fillRect({0, 1, 256, 1}, Paint::linear({0, 0}, {256, 0}, {{0, blue.withAlpha(0)}, {1, blue}}));
    const Color faded = image.color(128, 1);
    EXPECT_EQ(faded.b, 255);
    EXPECT_NEAR(faded.a, 128, 2);
}

TEST(Canvas, DrawingLeavesNothingBehindForTheNextShape) {
    // The accumulator is shared by every shape of a canvas: a shape must come out the same after others.
    auto knob = [](Canvas& canvas) {
        Path arc;
        arc.arc({20.5f, 20.5f}, 12, 0.75f * gui::math::pi, 2.0f * gui::math::pi);
        StrokeStyle style;
        style.width = 2;
        style.cap = LineCap::Round;
        canvas.strokePath(arc, style, kWhite);
    };
    PixelBuffer alone(64, 64), after(64, 64);
    Canvas first(alone);
    knob(first);
    Canvas second(after);
    second.fillRoundedRect({-10, 3.3f, 100, 40}, 8, Color::rgb(0x123456));
    second.fillCircle({40, 40}, 30, Color::rgb(0x654321));
    second.clear({0, 0, 0, 0});
    knob(second);
    EXPECT_EQ(largestDifference(alone, after), 0);
}

} // namespace
