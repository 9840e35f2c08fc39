// The framework's maths functions from IEEE arithmetic alone: every result is computed in double precision
// (series on a reduced argument) and rounded once to float, so it is within about one unit in the last place
// and the same bits on every system that rounds doubles the IEEE way.
#include "gui/Math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gui::math {
namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLog2E = 1.44269504088896340736;
constexpr double kInverseLn10 = 0.43429448190325182765;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// 2/π in binary, 320 bits after the point: enough for the reduction of the largest float.
constexpr std::uint64_t kTwoOverPi[] = {0xA2F9836E4E441529u, 0xFC2757D1F534DDC0u, 0xDB6295993C439041u,
                                        0xFE5163ABDEBBC561u, 0xB7246E3A424DD2E0u};

bool isFinite(float x) {
    return (std::bit_cast<std::uint32_t>(x) & 0x7f800000u) != 0x7f800000u;
}

// 2^k for the exponents a double holds as a normal number.
double powerOfTwo(int k) {
    return std::bit_cast<double>(std::uint64_t(k + 1023) << 52);
}

// |x| = (quadrant + r / (π/2)) · π/2 with |r| ≤ π/4. Exact for every float: the product with 2/π is taken
// from the bits of the table that matter for that exponent (the ones above give whole turns), so an angle of
// 10^30 is reduced as well as one of 3.
double reduceQuarterTurns(float x, int& quadrant) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
    if (std::bit_cast<float>(bits) <= 0.78539816f) {
        quadrant = 0;
        return std::bit_cast<float>(bits);
    }
    const std::uint64_t mantissa = (bits & 0x7fffffu) | 0x800000u;
    const int exponent = int(bits >> 23) - 150; // |x| = mantissa · 2^exponent
    const int skip = exponent > 2 ? exponent - 2 : 0;
    const int word = skip / 64, shift = skip % 64;
    auto windowWord = [&](int i) {
        return shift == 0 ? kTwoOverPi[i] : (kTwoOverPi[i] << shift) | (kTwoOverPi[i + 1] >> (64 - shift));
    };
    const std::uint64_t windowHigh = windowWord(word), windowLow = windowWord(word + 1);
    const unsigned __int128 low = (unsigned __int128)mantissa * windowLow;
    const unsigned __int128 high = (unsigned __int128)mantissa * windowHigh + (low >> 64);
    // The product is high·2^64 + low64; the binary point sits `point` bits above its lowest bit.
    const int point = 128 + skip - exponent;
    const int highPoint = point - 64;
    const unsigned __int128 fractionHigh = high & (((unsigned __int128)1 << highPoint) - 1);
    double fraction =
        double(fractionHigh) * powerOfTwo(-highPoint) + double(std::uint64_t(low)) * powerOfTwo(-point);
    quadrant = int(high >> highPoint) & 3;
    if (fraction >= 0.5) {
        fraction -= 1.0;
        quadrant = (quadrant + 1) & 3;
    }
    return fraction * kHalfPi;
}

// Taylor series on |r| ≤ π/4, nested: sin r = r (1 − r²/(2·3) (1 − r²/(4·5) (1 − …))) to r¹⁵, cos likewise
// to r¹⁶; the first term left out is below 10^-16 of the result.
double sinSeries(double r) {
    const double r2 = r * r;
    double nested = 1.0;
    for (int n = 14; n >= 2; n -= 2)
        nested = 1.0 - r2 / double(n * (n + 1)) * nested;
    return r * nested;
}

double cosSeries(double r) {
    const double r2 = r * r;
    double nested = 1.0;
    for (int n = 15; n >= 1; n -= 2)
        nested = 1.0 - r2 / double(n * (n + 1)) * nested;
    return nested;
}

// atan on [0, 1]: two half-angle steps bring the argument below tan(π/16), where the series converges fast.
double atanUnit(double z) {
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    z = z / (1.0 + std::sqrt(1.0 + z * z));
    const double z2 = z * z;
    double sum = 1.0 / 25.0;
    for (int n = 23; n >= 1; n -= 2)
        sum = 1.0 / n - z2 * sum;
    return 4.0 * z * sum;
}

// 2^d for |d| < 1000.
double exp2Double(double d) {
    const double k = std::floor(d + 0.5);
    const double u = (d - k) * kLn2; // |u| ≤ ln2 / 2
    double sum = 1.0;
    for (int n = 14; n >= 1; --n)
        sum = 1.0 + sum * u / n;
    return sum * powerOfTwo(int(k));
}

// ln of a positive finite double.
double lnDouble(double d) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    int exponent = int((bits >> 52) & 0x7ff) - 1023;
    double m = std::bit_cast<double>((bits & 0x000fffffffffffffu) | 0x3ff0000000000000u);
    if (m > 1.4142135623730951) {
        m *= 0.5;
        ++exponent;
    }
    // ln m = 2 atanh(s) with |s| ≤ 0.172.
    const double s = (m - 1.0) / (m + 1.0), s2 = s * s;
    double sum = 1.0 / 23.0;
    for (int n = 21; n >= 1; n -= 2)
        sum = 1.0 / n + s2 * sum;
    return exponent * kLn2 + 2.0 * s * sum;
}

// exp2 of the float range: overflow and underflow decided before the double is formed.
float exp2Float(double d) {
    if (d != d) return kNaN;
    if (d >= 128.0) return kInfinity;
    if (d < -151.0) return 0.0f;
    return float(exp2Double(d));
}

} // namespace

float sin(float radians) {
    if (!isFinite(radians)) return kNaN;
    int quadrant;
    const double r = reduceQuarterTurns(radians, quadrant);
    const double s = (quadrant & 1) ? cosSeries(r) : sinSeries(r);
    const double magnitude = (quadrant & 2) ? -s : s;
    return float(radians < 0.0f ? -magnitude : magnitude);
}

float cos(float radians) {
    if (!isFinite(radians)) return kNaN;
    int quadrant;
    const double r = reduceQuarterTurns(radians, quadrant);
    const double c = (quadrant & 1) ? sinSeries(r) : cosSeries(r);
    return float(quadrant == 1 || quadrant == 2 ? -c : c);
}

float tan(float radians) {
    if (!isFinite(radians)) return kNaN;
    int quadrant;
    const double r = reduceQuarterTurns(radians, quadrant);
    const double t = (quadrant & 1) ? -cosSeries(r) / sinSeries(r) : sinSeries(r) / cosSeries(r);
    return float(radians < 0.0f ? -t : t);
}

float atan2(float y, float x) {
    if (y != y || x != x) return kNaN;
    const double ay = std::fabs(double(y)), ax = std::fabs(double(x));
    double angle;
    if (ay == 0.0 && ax == 0.0) {
        angle = 0.0;
    } else if (!isFinite(y) && !isFinite(x)) {
        angle = kHalfPi / 2.0;
    } else if (ay <= ax) {
        angle = atanUnit(ay / ax);
    } else {
        angle = kHalfPi - atanUnit(ax / ay);
    }
    if (std::signbit(x)) angle = 2.0 * kHalfPi - angle;
    return float(std::signbit(y) ? -angle : angle);
}

float sqrt(float x) {
    return std::sqrt(x);
}

float exp2(float x) {
    return exp2Float(x);
}

float log2(float x) {
    if (x != x || x < 0.0f) return kNaN;
    if (x == 0.0f) return -kInfinity;
    if (!isFinite(x)) return kInfinity;
    return float(lnDouble(x) * kLog2E);
}

float exp(float x) {
    return exp2Float(double(x) * kLog2E);
}

float log(float x) {
    if (x != x || x < 0.0f) return kNaN;
    if (x == 0.0f) return -kInfinity;
    if (!isFinite(x)) return kInfinity;
    return float(lnDouble(x));
}

float log10(float x) {
    if (x != x || x < 0.0f) return kNaN;
    if (x == 0.0f) return -kInfinity;
    if (!isFinite(x)) return kInfinity;
    return float(lnDouble(x) * kInverseLn10);
}

float pow(float base, float exponent) {
    if (exponent == 0.0f || base == 1.0f) return 1.0f;
    if (base != base || exponent != exponent || base < 0.0f) return kNaN;
    if (base == 0.0f) return exponent > 0.0f ? 0.0f : kInfinity;
    if (!isFinite(base)) return exponent > 0.0f ? kInfinity : 0.0f;
    if (!isFinite(exponent)) return (base > 1.0f) == (exponent > 0.0f) ? kInfinity : 0.0f;
    return exp2Float(double(exponent) * lnDouble(base) * kLog2E);
}

} // namespace gui::math
