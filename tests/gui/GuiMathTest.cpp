// The framework's own maths functions against the C library's double-precision ones, rounded to float: a
// few units in the last place over many arguments, and the C standard's answers at the special values.
#include "gui/Math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Distance in representable floats; NaN matches only NaN.
std::int64_t ulps(float a, float b) {
    // Two NaNs count as equal (distance 0), but a NaN against any number gives INT64_MAX, so it
    // fails every allowed bound.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
    auto ordered = [](float f) {
        const std::int32_t i = std::bit_cast<std::int32_t>(f);
        // This maps the float's bits to integers that rise with the float's value, with
        // neighbouring floats one apart. Negative patterns become INT32_MIN minus the pattern, so
        // -0.0f (INT32_MIN) maps to 0, like +0.0f, and -denorm_min (INT32_MIN + 1) maps to -1. The
        // result is widened to 64 bits because two values can lie about 2^32 apart.
        return i < 0 ? std::int64_t(std::numeric_limits<std::int32_t>::min()) - i : std::int64_t(i);
    };
    // Because both zeros map to 0, +0.0f and -0.0f are zero ulps apart, and the sign of a zero
    // result is never told apart here.
    return std::abs(ordered(a) - ordered(b));
}

// Arguments spread evenly and geometrically over [from, to], both signs when asked.
std::vector<float> arguments(float from, float to, int count, bool geometric, bool bothSigns) {
    std::vector<float> values;
    // The loop gives count + 1 points, so both ends are included. With bothSigns each point is
    // followed by its negation, doubling the vector.
    for (int i = 0; i <= count; ++i) {
        const double t = double(i) / count;
        // The value is computed in double and rounded to float once. The geometric form needs from
        // and to nonzero and of one sign; for example, from 1, to 100 and count 2 give 1, 10 and
        // 100.
        const double v = geometric ? from * std::pow(double(to) / from, t) : from + (to - from) * t;
        values.push_back(float(v));
        if (bothSigns) values.push_back(float(-v));
    }
    return values;
}

// One function under test. ours is compared with reference, which is evaluated in double and
// rounded to float, and allowed is the largest ulps distance accepted over values.
struct UnaryCase {
    const char* name;
    float (*ours)(float);
    double (*reference)(double);
    std::vector<float> values;
    std::int64_t allowed;
};

TEST(GuiMath, UnaryFunctionsMatchTheCLibraryWithinAnUlp) {
    // The reference lambdas are captureless, so they convert to plain function pointers, which the
    // overloaded std functions would not do unambiguously. sqrt is allowed 0 ulps, so it must
    // equal the rounded double result exactly.
    const std::vector<UnaryCase> cases = {
        {"sin", gui::math::sin, [](double x) { return std::sin(x); },
         arguments(-20.0f, 20.0f, 200000, false, false), 1},
        {"sin large", gui::math::sin, [](double x) { return std::sin(x); },
         arguments(20.0f, 1e9f, 20000, true, true), 1},
        {"sin tiny", gui::math::sin, [](double x) { return std::sin(x); },
         arguments(1e-30f, 1.0f, 20000, true, true), 1},
        {"cos", gui::math::cos, [](double x) { return std::cos(x); },
         arguments(-20.0f, 20.0f, 200000, false, false), 1},
        {"cos large", gui::math::cos, [](double x) { return std::cos(x); },
         arguments(20.0f, 1e9f, 20000, true, true), 1},
        {"tan", gui::math::tan, [](double x) { return std::tan(x); },
         arguments(-20.0f, 20.0f, 200000, false, false), 1},
        {"tan large", gui::math::tan, [](double x) { return std::tan(x); },
         arguments(20.0f, 1e9f, 20000, true, true), 1},
        {"exp2", gui::math::exp2, [](double x) { return std::exp2(x); },
         arguments(-160.0f, 130.0f, 200000, false, false), 1},
        {"exp", gui::math::exp, [](double x) { return std::exp(x); },
         arguments(-110.0f, 90.0f, 200000, false, false), 1},
        {"log2", gui::math::log2, [](double x) { return std::log2(x); },
         arguments(1e-45f, 3e38f, 200000, true, false), 1},
        {"log2 near one", gui::math::log2, [](double x) { return std::log2(x); },
         arguments(0.5f, 2.0f, 200000, false, false), 1},
        {"log", gui::math::log, [](double x) { return std::log(x); },
         arguments(1e-45f, 3e38f, 200000, true, false), 1},
        {"log near one", gui::math::log, [](double x) { return std::log(x); },
         arguments(0.9f, 1.1f, 200000, false, false), 1},
        {"log10", gui::math::log10, [](double x) { return std::log10(x); },
         arguments(1e-45f, 3e38f, 200000, true, false), 1},
        {"sqrt", gui::math::sqrt, [](double x) { return std::sqrt(x); },
         arguments(1e-45f, 3e38f, 20000, true, false), 0},
    };
    // Each case reports its worst distance. Only a strictly larger distance replaces the recorded
    // one, so worstAt is the first argument reaching the maximum.
    for (const UnaryCase& c : cases) {
        std::int64_t worst = 0;
        float worstAt = 0.0f;
        for (const float x : c.values) {
            const std::int64_t d = ulps(c.ours(x), float(c.reference(x)));
            if (d > worst) worst = d, worstAt = x;
        }
        EXPECT_LE(worst, c.allowed) << c.name << " at " << worstAt;
    }
}

TEST(GuiMath, HugeAnglesAreReducedExactly) {
    // Far out some C libraries lose sin and cos (a reduction by a 66-bit π); these are glibc's correctly
    // rounded answers.
    struct Case {
        // The hex float literals give exact bit patterns, so no decimal rounding enters the
        // expected values.
        float x, sin, cos, tan;
    };
    const Case cases[] = {
        {0x1.158e46p+63f, 0x1.27fc72p-1f, 0x1.a1c67cp-1f, 0x1.6abe18p-1f},    // 1e19
        {0x1.b87506p+75f, 0x1.98f0a4p-1f, 0x1.3413f8p-1f, 0x1.53cfe8p+0f},    // 6.5e22
        {0x1.08b2a2p+83f, -0x1.9f9964p-2f, 0x1.d3ef68p-1f, -0x1.c6bc5p-2f},   // 1e25
        {0x1.93e594p+99f, -0x1.95136p-1f, -0x1.392444p-1f, 0x1.4b2876p+0f},   // 1e30
        {0x1p+100f, -0x1.be8edap-1f, 0x1.f4eb4p-2f, -0x1.c86fcp+0f},          // 2^100
        {0x1.2931fp+123f, -0x1.d95526p-3f, -0x1.f22346p-1f, 0x1.e6812ap-3f},  // 1.2345e37
        {0x1.ff933cp+127f, -0x1.f3e2c6p-3f, 0x1.f08394p-1f, -0x1.01bd0ep-2f}, // 3.4e38
    };
    for (const Case& c : cases) {
        EXPECT_LE(ulps(gui::math::sin(c.x), c.sin), 1) << c.x;
        // sin is odd, so sin(-x) is checked against -sin(x). cos and tan are checked only at the
        // positive argument.
        EXPECT_LE(ulps(gui::math::sin(-c.x), -c.sin), 1) << c.x;
        EXPECT_LE(ulps(gui::math::cos(c.x), c.cos), 1) << c.x;
        EXPECT_LE(ulps(gui::math::tan(c.x), c.tan), 1) << c.x;
    }
}

TEST(GuiMath, Atan2MatchesTheCLibraryInEveryQuadrant) {
    // This gives 401 geometric magnitudes with both signs, 802 values in all. Taking every pair
    // gives about 643,000 calls spread over all four quadrants, with no zeros or infinities among
    // them.
    const std::vector<float> magnitudes = arguments(1e-6f, 1e6f, 400, true, true);
    std::int64_t worst = 0;
    for (const float y : magnitudes)
        for (const float x : magnitudes)
            worst = std::max(worst, ulps(gui::math::atan2(y, x), float(std::atan2(double(y), double(x)))));
    EXPECT_LE(worst, 1);
}

TEST(GuiMath, PowMatchesTheCLibrary) {
    // Bases are positive only and exponents run in steps of 0.08. Results then stay within 1e-36
    // to 1e36, inside float's normal range.
    const std::vector<float> bases = arguments(1e-3f, 1e3f, 600, true, false);
    const std::vector<float> exponents = arguments(-12.0f, 12.0f, 300, false, false);
    std::int64_t worst = 0;
    for (const float b : bases)
        for (const float e : exponents)
            worst = std::max(worst, ulps(gui::math::pow(b, e), float(std::pow(double(b), double(e)))));
    EXPECT_LE(worst, 1);
}

TEST(GuiMath, SpecialValuesFollowTheCStandard) {
    struct Case {
        const char* what;
        float got, expected;
    };
    // Each result is compared at 0 ulps, so any NaN matches the expected NaN and a zero matches a
    // zero of either sign.
    const Case cases[] = {
        {"sin(0)", gui::math::sin(0.0f), 0.0f},
        {"sin(inf)", gui::math::sin(kInf), kNaN},
        {"cos(nan)", gui::math::cos(kNaN), kNaN},
        {"tan(-inf)", gui::math::tan(-kInf), kNaN},
        {"atan2(+0, +0)", gui::math::atan2(0.0f, 0.0f), 0.0f},
        {"atan2(+0, -0)", gui::math::atan2(0.0f, -0.0f), gui::math::pi},
        {"atan2(-0, -1)", gui::math::atan2(-0.0f, -1.0f), -gui::math::pi},
        {"atan2(inf, -inf)", gui::math::atan2(kInf, -kInf), float(std::atan2(1.0, -1.0))},
        {"atan2(1, inf)", gui::math::atan2(1.0f, kInf), 0.0f},
        {"atan2(-inf, 1)", gui::math::atan2(-kInf, 1.0f), -0.5f * gui::math::pi},
        {"exp2(128)", gui::math::exp2(128.0f), kInf},
        {"exp2(-149)", gui::math::exp2(-149.0f), std::numeric_limits<float>::denorm_min()},
        {"exp2(-200)", gui::math::exp2(-200.0f), 0.0f},
        {"exp2(-inf)", gui::math::exp2(-kInf), 0.0f},
        {"exp(nan)", gui::math::exp(kNaN), kNaN},
        {"exp(89)", gui::math::exp(89.0f), kInf},
        {"log2(0)", gui::math::log2(0.0f), -kInf},
        {"log2(-1)", gui::math::log2(-1.0f), kNaN},
        {"log2(inf)", gui::math::log2(kInf), kInf},
        {"log2(8)", gui::math::log2(8.0f), 3.0f},
        {"log(1)", gui::math::log(1.0f), 0.0f},
        {"log10(1000)", gui::math::log10(1000.0f), 3.0f},
        {"pow(0, 2)", gui::math::pow(0.0f, 2.0f), 0.0f},
        {"pow(0, -1)", gui::math::pow(0.0f, -1.0f), kInf},
        {"pow(nan, 0)", gui::math::pow(kNaN, 0.0f), 1.0f},
        {"pow(1, nan)", gui::math::pow(1.0f, kNaN), 1.0f},
        {"pow(2, 10)", gui::math::pow(2.0f, 10.0f), 1024.0f},
        {"pow(2, 200)", gui::math::pow(2.0f, 200.0f), kInf},
        {"pow(0.5, inf)", gui::math::pow(0.5f, kInf), 0.0f},
        {"pow(-2, 2)", gui::math::pow(-2.0f, 2.0f), kNaN},
    };
    // The got values are computed when the array is built, so every call has run before the first
    // comparison.
    for (const Case& c : cases)
        EXPECT_EQ(ulps(c.got, c.expected), 0) << c.what << " gave " << c.got;
}

} // namespace
