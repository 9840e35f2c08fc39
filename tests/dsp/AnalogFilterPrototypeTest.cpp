// AnalogFilterPrototype: Butterworth designs against their closed forms, the shelves, bell, band-pass,
// band-stop and all-pass shapes, continuous orders, frequency and scale, and the capacity limit.
#include "dsp/AnalogFilterPrototype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using Type = AnalogFilterPrototype::DesignType;
using Complex = std::complex<double>;
constexpr double pi = std::numbers::pi;
// The Q of a second-order Butterworth pair, used as the default so designs are plain Butterworth.
constexpr double butterworthQ = 1.0 / std::numbers::sqrt2;

// The textbook Butterworth low-pass of order n: poles on the unit circle in the left half plane, unity at DC.
Complex butterworth(int n, double w) {
    Complex h = 1.0;
    for (int k = 0; k < n; ++k) {
        // Pole k lies at angle π(2k+n+1)/(2n) on the unit circle; for n = 2 that is 3π/4 and 5π/4,
        // i.e. -0.707 ± 0.707j. Each factor -pole/(jw - pole) equals 1 at w = 0.
        const Complex pole = std::polar(1.0, pi * (2 * k + n + 1) / (2.0 * n));
        h *= -pole / (Complex(0.0, w) - pole);
    }
    return h;
}

double db(double magnitudeSquared) {
    // Converts |H|² to decibels, so 0.5 is about -3.01 dB.
    return 10.0 * std::log10(magnitudeSquared);
}

AnalogFilterPrototype designed(Type type, double order, double gain = 1.0, double q = butterworthQ) {
    AnalogFilterPrototype p;
    p.design(type, order, gain, q);
    return p;
}

TEST(AnalogFilterPrototypeTest, ButterworthLowAndHighPassMatchTheClosedForm) {
    for (int order = 1; order <= 4; ++order) {
        const AnalogFilterPrototype low = designed(Type::LowPass, order);
        const AnalogFilterPrototype high = designed(Type::HighPass, order);
        // One section per pole pair plus one for an odd pole: order 3 gives (3+1)/2 = 2.
        EXPECT_EQ(low.sectionCount(), (order + 1) / 2) << "order " << order;
        for (double w : {0.1, 0.5, 1.0, 1.7, 10.0}) {
            // Closed forms are 1/(1+w^2n) for the low-pass and w^2n/(1+w^2n) for the high-pass; at
            // w = 1 both give 0.5.
            const double power = std::pow(w, 2 * order);
            EXPECT_NEAR(low.magnitudeSquaredAt(w), 1.0 / (1.0 + power), 1e-12)
                << "order " << order << " w " << w;
            EXPECT_NEAR(high.magnitudeSquaredAt(w), power / (1.0 + power), 1e-12)
                << "order " << order << " w " << w;
            EXPECT_NEAR(std::abs(low.response(w) - butterworth(order, w)), 0.0, 1e-12)
                << "complex response, order " << order << " w " << w;
            double phase = 0.0;
            low.phase(&w, &phase, 1);
            EXPECT_NEAR(phase, std::arg(butterworth(order, w)), 1e-12) << "order " << order << " w " << w;
        }
    }
}

TEST(AnalogFilterPrototypeTest, ArrayAnswersEqualSingleFrequencyAnswers) {
    const AnalogFilterPrototype p = designed(Type::Bell, 2.0, 3.0, 1.5);
    const std::vector<double> w = {0.01, 0.3, 0.9, 1.0, 1.2, 5.0, 80.0};
    std::vector<double> magnitudes(w.size()), phases(w.size());
    p.magnitudeSquared(w.data(), magnitudes.data(), static_cast<int>(w.size()));
    p.phase(w.data(), phases.data(), static_cast<int>(w.size()));
    for (std::size_t i = 0; i < w.size(); ++i) {
        EXPECT_NEAR(magnitudes[i], p.magnitudeSquaredAt(w[i]), 1e-12 * magnitudes[i]) << "w " << w[i];
        // The looser tolerance allows for the complex response being evaluated differently from
        // the magnitude answers.
        EXPECT_NEAR(magnitudes[i], std::norm(p.response(w[i])), 1e-9 * magnitudes[i]) << "w " << w[i];
        EXPECT_NEAR(phases[i], std::arg(p.response(w[i])), 1e-12) << "wrapped phase at w " << w[i];
        // Phases are wrapped into (-π, π].
        EXPECT_GT(phases[i], -pi);
        EXPECT_LE(phases[i], pi);
    }
}

TEST(AnalogFilterPrototypeTest, ResonanceScalesTheFirstPairsDamping) {
    for (Type type : {Type::LowPass, Type::HighPass}) {
        // A second-order section with Q 5 has |H|² = Q² = 25 at the cut-off.
        EXPECT_NEAR(designed(type, 2.0, 1.0, 5.0).magnitudeSquaredAt(1.0), 25.0, 1e-9)
            << "a second-order section answers its Q at the cut-off";
        // Fourth order: the product of the pairs' Qs at the cut-off is 1/√2 for Butterworth, Q/√2·√2 = Q
        // once the first pair carries the resonance.
        EXPECT_NEAR(designed(type, 4.0, 1.0, 8.0).magnitudeSquaredAt(1.0), 64.0, 1e-9);
    }
}

struct GainCase {
    Type type;
    double order;
    double gain;
    double w;
    // The gains are amplitudes, so the expected |H|² is the square: gain 4 → 16.
    double expected; // |H|² at w
};

TEST(AnalogFilterPrototypeTest, ShelvesBellAndGainTypesReachTheirGains) {
    // Plain shelves reach gain² on their shelf side and 1 on the other; the scaled shelves give
    // gain² at DC but only gain at w = 1 (9 → 81 and 9); a bell reaches gain² at its centre. Every
    // case uses Q 1.3.
    const std::vector<GainCase> cases = {
        {Type::LowShelf, 1, 4.0, 1e-5, 16.0},
        {Type::LowShelf, 2, 4.0, 1e-5, 16.0},
        {Type::LowShelf, 3, 0.25, 1e-5, 1.0 / 16},
        {Type::LowShelf, 2, 4.0, 1e5, 1.0},
        {Type::LowShelfScaled, 2, 9.0, 1e-5, 81.0},
        {Type::LowShelfScaled, 2, 9.0, 1.0, 9.0},
        {Type::LowShelfScaled, 1, 9.0, 1.0, 9.0},
        {Type::LowShelfScaled, 2, 9.0, 1e5, 1.0},
        {Type::HighShelf, 2, 4.0, 1e-5, 1.0},
        {Type::HighShelf, 2, 4.0, 1e5, 16.0},
        {Type::HighShelf, 3, 0.5, 1e5, 0.25},
        {Type::HighShelfScaled, 2, 0.1, 1.0, 0.1},
        {Type::HighShelfScaled, 2, 0.1, 1e5, 0.01},
        {Type::Bell, 1, 10.0, 1.0, 100.0},
        {Type::Bell, 1, 0.1, 1.0, 0.01},
        {Type::Bell, 2, 5.0, 1.0, 25.0},
        {Type::Bell, 1, 10.0, 1e-5, 1.0},
        {Type::Bell, 2, 10.0, 1e5, 1.0},
        {Type::LowPassGain, 2, 3.0, 1e-5, 9.0},
        {Type::HighPassGain, 3, 3.0, 1e5, 9.0},
        {Type::BandPassGain, 2, 3.0, 1.0, 9.0},
        {Type::LowPass, 2, 3.0, 1e-5, 1.0},
    };
    for (const GainCase& c : cases) {
        const AnalogFilterPrototype p = designed(c.type, c.order, c.gain, 1.3);
        // Compared in decibels so very large and very small |H|² get the same relative tolerance.
        EXPECT_NEAR(db(p.magnitudeSquaredAt(c.w)), db(c.expected), 1e-3)
            << "type " << static_cast<int>(c.type) << " order " << c.order << " gain " << c.gain << " at w "
            << c.w;
    }
}

TEST(AnalogFilterPrototypeTest, BandPassIsUnityAtTheCentreAndHalfPowerAtTheBandEdges) {
    for (double order : {1.0, 2.0, 3.0}) {
        for (double q : {0.7, 2.0, 10.0}) {
            const AnalogFilterPrototype p = designed(Type::BandPass, order, 1.0, q);
            // A band-pass of order n uses n sections.
            EXPECT_EQ(p.sectionCount(), static_cast<int>(order));
            const double b = 1.0 / q;
            // With b = 1/q, the half-power edges are (b + √(b²+4))/2 and its reciprocal; for q = 2
            // the upper edge is (0.5 + √4.25)/2 ≈ 1.281.
            const double upper = (b + std::sqrt(b * b + 4.0)) / 2.0;
            EXPECT_NEAR(p.magnitudeSquaredAt(1.0), 1.0, 1e-9) << "order " << order << " q " << q;
            EXPECT_NEAR(p.magnitudeSquaredAt(upper), 0.5, 1e-9)
                << "upper edge, order " << order << " q " << q;
            EXPECT_NEAR(p.magnitudeSquaredAt(1.0 / upper), 0.5, 1e-9) << "lower edge, order " << order;
        }
    }
}

TEST(AnalogFilterPrototypeTest, BandStopHasItsZeroAtTheCentre) {
    for (double order : {1.0, 2.0, 3.0}) {
        const AnalogFilterPrototype p = designed(Type::BandStop, order, 1.0, 2.0);
        // Far below and far above the centre the response must return to unity.
        EXPECT_LT(p.magnitudeSquaredAt(1.0), 1e-20) << "order " << order;
        EXPECT_NEAR(p.magnitudeSquaredAt(1e-4), 1.0, 1e-6) << "order " << order;
        EXPECT_NEAR(p.magnitudeSquaredAt(1e4), 1.0, 1e-6) << "order " << order;
    }
}

TEST(AnalogFilterPrototypeTest, AllPassHasUnitMagnitudeAndTurnsThePhase) {
    for (double order : {1.0, 2.0, 3.0, 4.0}) {
        const AnalogFilterPrototype p = designed(Type::AllPass, order, 1.0, 2.0);
        for (double w : {0.01, 0.5, 1.0, 3.0, 100.0})
            EXPECT_NEAR(p.magnitudeSquaredAt(w), 1.0, 1e-9) << "order " << order << " w " << w;
    }
    // A second-order all-pass is half way round at its centre.
    double w = 1.0, phase = 0.0;
    designed(Type::AllPass, 2.0, 1.0, 2.0).phase(&w, &phase, 1);
    // Half way round means a phase of magnitude π, whichever sign the wrap gives it.
    EXPECT_NEAR(std::abs(phase), pi, 1e-9);
}

TEST(AnalogFilterPrototypeTest, FractionalOrdersGlideContinuouslyBetweenWholeOrders) {
    for (Type type : {Type::LowPass, Type::HighPass, Type::LowShelf, Type::BandPass, Type::Bell}) {
        for (int order = 1; order <= 5; ++order) {
            const AnalogFilterPrototype whole = designed(type, order, 4.0, 1.0);
            // Just above order n must sound like n, and just below n+1 like n+1, so the response
            // has no jumps at whole orders.
            const AnalogFilterPrototype above = designed(type, order + 1e-9, 4.0, 1.0);
            const AnalogFilterPrototype below = designed(type, order + 1.0 - 1e-9, 4.0, 1.0);
            const AnalogFilterPrototype next = designed(type, order + 1, 4.0, 1.0);
            for (double w : {0.3, 0.8, 1.0, 1.25, 3.0}) {
                EXPECT_NEAR(db(above.magnitudeSquaredAt(w)), db(whole.magnitudeSquaredAt(w)), 1e-5)
                    << "type " << static_cast<int>(type) << " just above order " << order << " w " << w;
                EXPECT_NEAR(db(below.magnitudeSquaredAt(w)), db(next.magnitudeSquaredAt(w)), 1e-5)
                    << "type " << static_cast<int>(type) << " just below order " << order + 1 << " w " << w;
            }
        }
    }
    // Between whole orders the low-pass stop band deepens steadily.
    double last = 0.0;
    // Starting from last = 0: order 2 at w = 3 gives 10·log10(1/82) ≈ -19.1 dB, and every quarter
    // order after must lie deeper.
    for (double order = 2.0; order <= 4.0; order += 0.25) {
        const double stop = db(designed(Type::LowPass, order).magnitudeSquaredAt(3.0));
        EXPECT_LT(stop, last) << "order " << order;
        last = stop;
    }
}

TEST(AnalogFilterPrototypeTest, FrequencyAndScaleMoveTheDesignAndAreClamped) {
    AnalogFilterPrototype p;
    // With scale 2π, evaluating at 2π·1000 lands on the cut-off (0.5); at twice that, 1/(1+2⁴) =
    // 1/17.
    p.setFrequencyAndScale(1000.0, 2.0 * pi); // cut-off in Hz, evaluated at angular frequencies
    p.design(Type::LowPass, 2.0, 1.0, butterworthQ);
    EXPECT_NEAR(p.magnitudeSquaredAt(2.0 * pi * 1000.0), 0.5, 1e-12);
    EXPECT_NEAR(p.magnitudeSquaredAt(2.0 * pi * 2000.0), 1.0 / 17.0, 1e-12);

    const struct {
        double frequency, scale, expectedFrequency, expectedScale;
    } clamps[] = {
        {1e9, 1.0, 1e6, 1.0}, {500.0, 0.0, 500.0, 1e-6}, {NAN, NAN, 1e-6, 1e-6}, {-3.0, 1e9, 1e-6, 1e6}};
    for (const auto& c : clamps) {
        p.setFrequencyAndScale(c.frequency, c.scale);
        EXPECT_EQ(p.section(0).frequency(), c.expectedFrequency) << "frequency " << c.frequency;
        EXPECT_EQ(p.section(0).scale(), c.expectedScale) << "scale " << c.scale;
        EXPECT_TRUE(std::isfinite(p.magnitudeSquaredAt(1.0)));
    }
}

TEST(AnalogFilterPrototypeTest, DesignsLargerThanTheCapacityAreLoweredToAWholeOrderThatFits) {
    AnalogFilterPrototype small(8);
    const struct {
        Type type;
        double order;
        int sections;
        int effectiveOrder;
    } cases[] = {{Type::LowPass, 16.0, 8, 16}, {Type::LowPass, 15.5, 8, 15}, {Type::BandPass, 16.0, 8, 8}};
    for (const auto& c : cases) {
        small.design(c.type, c.order, 1.0, butterworthQ);
        EXPECT_EQ(small.sectionCount(), c.sections) << "order " << c.order;
        const AnalogFilterPrototype reference = designed(c.type, c.effectiveOrder);
        EXPECT_NEAR(small.magnitudeSquaredAt(1.3), reference.magnitudeSquaredAt(1.3), 1e-12);
    }
    AnalogFilterPrototype full;
    full.design(Type::BandPass, 15.5, 1.0, 1.0);
    // At the default capacity, a band-pass of order 15.5 fills all maximumSections.
    EXPECT_EQ(full.sectionCount(), AnalogFilterPrototype::maximumSections);
}

TEST(AnalogFilterPrototypeTest, OutOfRangeArgumentsStayFinite) {
    // Every combination of NaN, infinities, zero, negative and huge values must still give at
    // least one section and a finite response.
    const double values[] = {NAN, INFINITY, -INFINITY, 0.0, -5.0, 1e30};
    for (double order : values)
        for (double gain : values)
            for (double q : values) {
                const AnalogFilterPrototype p = designed(Type::Bell, order, gain, q);
                EXPECT_GE(p.sectionCount(), 1);
                EXPECT_TRUE(std::isfinite(p.magnitudeSquaredAt(0.7)))
                    << "order " << order << " gain " << gain << " q " << q;
            }
}

} // namespace
