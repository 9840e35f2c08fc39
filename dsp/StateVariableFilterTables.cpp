// The state-variable filter's tabulated functions: cut-off coefficient, damping law and its limits, the
// peak limit of steep high- and band-passes, and the clip curve.
#include "dsp/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Point {
    double x;
    double y;
};

// Piecewise linear through the points, held at the end values outside them.
template <std::size_t N> double through(const Point (&points)[N], double x) {
    if (x <= points[0].x) return points[0].y;
    for (std::size_t i = 1; i < N; ++i) {
        if (x <= points[i].x) {
            const Point& a = points[i - 1];
            const Point& b = points[i];
            return a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
        }
    }
    return points[N - 1].y;
}

} // namespace

// Three iterations per sample run the section at three times the rate: 2·sin(π·fc/(3·fs)).
double StateVariableFilter::FreqFunction::evaluate(double x) const {
    return 2.0 * std::sin(std::numbers::pi / 3.0 * std::min(std::exp2(x), 1.0));
}

double StateVariableFilter::PeakLimitFunction::evaluate(double x) const {
    static constexpr Point points[] = {{-1.5, 1.0}, {-1.32, 0.085}, {-0.5, 0.04}, {0.4, 0.001}};
    return through(points, x);
}

// The largest damping for which the section stays well-behaved at coefficient f.
double StateVariableFilter::DampLimitFunction::evaluate(double f) const {
    return f > 0.01 ? std::min(2.0 / f - f, 2.0) : 2.0;
}

double StateVariableFilter::DampLimit2Function::evaluate(double f) const {
    static constexpr Point points[] = {{0.0, 2.0},  {0.55, 2.0}, {0.6, 1.67},  {0.65, 1.4}, {0.7, 1.0},
                                       {0.75, 0.8}, {0.8, 0.77}, {0.85, 0.73}, {0.9, 0.7},  {0.95, 0.65}};
    return through(points, f);
}

// Negative above r = 1: the section then oscillates by itself.
double StateVariableFilter::DampFunction::evaluate(double r) const {
    return 2.0 * (1.0 - std::pow(std::max(r, 0.0), 0.25));
}

double StateVariableFilter::ClipTable::ClipFunction::evaluate(double v) const {
    return v >= 0.0 ? std::atan(c_ * v) / c_ : std::atan(v);
}

StateVariableFilter::ClipTable::ClipTable(float parameter) {
    build(parameter);
}

void StateVariableFilter::ClipTable::build(float parameter) {
    // A curve needs a positive parameter; anything else falls back to the symmetric one.
    parameter_ = parameter > 0.0f && std::isfinite(parameter) ? parameter : 1.0f;
    table_.build(ClipFunction(parameter_), points, domainMinimum, domainMaximum);
}

StateVariableFilter::Tables::Tables() {
    dampLimit.build(DampLimitFunction(), 256, 0.0, 1.0);
    dampLimit2.build(DampLimit2Function(), 256, 0.0, 1.0);
    damp.build(DampFunction(), 4096, 0.0, 5.0);
    freq.build(FreqFunction(), 8192, -30.0, 20.0);
    peakLimit.build(PeakLimitFunction(), 512, -30.0, 20.0);
}

const StateVariableFilter::Tables& StateVariableFilter::tables() {
    // Built by the first filter constructed, race-free even when hosts create instances on several threads.
    static const Tables shared;
    return shared;
}
