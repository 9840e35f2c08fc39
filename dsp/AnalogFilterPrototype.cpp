// AnalogFilterPrototype: section and cascade responses, and the design toolkit (Butterworth poles with
// continuous orders, shelves, bell, and the high-pass, band-pass, band-stop and all-pass forms).
#include "dsp/AnalogFilterPrototype.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Complex = std::complex<double>;
using Coefficients = AnalogFilterPrototype::BiquadPrototype::Coefficients;
using DesignType = AnalogFilterPrototype::DesignType;

namespace {

constexpr double pi = std::numbers::pi;

// A pole on the frequency axis answers a huge finite value instead of dividing by zero.
constexpr double tinyDenominator = 1e-300;
constexpr double hugeMagnitude = 1e300;

// Bounds in which a NaN takes the lower limit.
double bounded(double x, double low, double high) {
    return x > low ? (x < high ? x : high) : low;
}

double wrapPhase(double phase) {
    double wrapped = std::remainder(phase, 2.0 * pi); // [−π, π]
    if (wrapped <= -pi) wrapped += 2.0 * pi;
    return wrapped;
}

} // namespace

// --- One section ---

void AnalogFilterPrototype::BiquadPrototype::setCoefficients(const Coefficients& coefficients) {
    coefficients_ = coefficients;
    updateCache();
}

void AnalogFilterPrototype::BiquadPrototype::setFrequencyAndScale(double frequency, double scale) {
    frequency_ = bounded(frequency, minimumFrequency, maximumFrequency);
    scale_ = bounded(scale, minimumScale, maximumScale);
    updateCache();
}

void AnalogFilterPrototype::BiquadPrototype::updateCache() {
    const Coefficients& c = coefficients_;
    inverseOmega_ = 1.0 / (frequency_ * scale_);
    const double k = inverseOmega_ * inverseOmega_;
    // |c0 − c2·w² + j·c1·w|² expanded in w², with w = ω·inverseOmega.
    n2_ = c.c2 * c.c2 * k * k;
    n1_ = (c.c1 * c.c1 - 2.0 * c.c0 * c.c2) * k;
    n0_ = c.c0 * c.c0;
    d2_ = c.a2 * c.a2 * k * k;
    d1_ = (c.a1 * c.a1 - 2.0 * c.a0 * c.a2) * k;
    d0_ = c.a0 * c.a0;
}

std::complex<double> AnalogFilterPrototype::BiquadPrototype::response(double omega) const {
    const Coefficients& c = coefficients_;
    const double w = omega * inverseOmega_;
    const Complex numerator(c.c0 - c.c2 * w * w, c.c1 * w);
    Complex denominator(c.a0 - c.a2 * w * w, c.a1 * w);
    if (std::abs(denominator.real()) < tinyDenominator && std::abs(denominator.imag()) < tinyDenominator)
        denominator = tinyDenominator;
    return numerator / denominator;
}

double AnalogFilterPrototype::BiquadPrototype::magnitudeSquaredAt(double omega) const {
    const double w2 = omega * omega;
    // The expanded form may round slightly below zero next to a zero of the section.
    const double numerator = std::max((n2_ * w2 + n1_) * w2 + n0_, 0.0);
    const double denominator = std::max((d2_ * w2 + d1_) * w2 + d0_, tinyDenominator);
    return std::min(numerator / denominator, hugeMagnitude);
}

void AnalogFilterPrototype::BiquadPrototype::magnitudeSquared(const double* omegas, double* out,
                                                              int count) const {
    for (int i = 0; i < count; ++i)
        out[i] = magnitudeSquaredAt(omegas[i]);
}

void AnalogFilterPrototype::BiquadPrototype::process(const double* omegas, double* values, int count) const {
    for (int i = 0; i < count; ++i)
        values[i] *= magnitudeSquaredAt(omegas[i]);
}

void AnalogFilterPrototype::BiquadPrototype::phase(const double* omegas, double* out, int count) const {
    for (int i = 0; i < count; ++i) {
        const Complex h = response(omegas[i]);
        out[i] = std::atan2(h.imag(), h.real());
    }
}

// --- The cascade ---

AnalogFilterPrototype::AnalogFilterPrototype(int capacity)
    : sections_(static_cast<std::size_t>(std::clamp(capacity, 1, 1024))) {}

AnalogFilterPrototype::~AnalogFilterPrototype() = default;

const AnalogFilterPrototype::BiquadPrototype& AnalogFilterPrototype::section(int index) const {
    return sections_[static_cast<std::size_t>(std::clamp(index, 0, capacity() - 1))];
}

std::complex<double> AnalogFilterPrototype::response(double omega) const {
    Complex product = 1.0;
    for (int i = 0; i < count_; ++i)
        product *= sections_[static_cast<std::size_t>(i)].response(omega);
    return product;
}

void AnalogFilterPrototype::magnitudeSquared(const double* omegas, double* out, int count) const {
    std::fill(out, out + std::max(count, 0), 1.0);
    for (int i = 0; i < count_; ++i)
        sections_[static_cast<std::size_t>(i)].process(omegas, out, count);
    for (int i = 0; i < count; ++i)
        out[i] = std::min(std::max(out[i], 0.0), hugeMagnitude);
}

double AnalogFilterPrototype::magnitudeSquaredAt(double omega) const {
    double product = 1.0;
    for (int i = 0; i < count_; ++i)
        product *= sections_[static_cast<std::size_t>(i)].magnitudeSquaredAt(omega);
    return std::min(std::max(product, 0.0), hugeMagnitude);
}

void AnalogFilterPrototype::phase(const double* omegas, double* out, int count) const {
    for (int i = 0; i < count; ++i) {
        double sum = 0.0;
        for (int s = 0; s < count_; ++s) {
            const Complex h = sections_[static_cast<std::size_t>(s)].response(omegas[i]);
            sum += std::atan2(h.imag(), h.real());
        }
        out[i] = wrapPhase(sum);
    }
}

void AnalogFilterPrototype::setFrequencyAndScale(double frequency, double scale) {
    // Unused sections follow too, so the next design answers at the same frequency.
    for (BiquadPrototype& s : sections_)
        s.setFrequencyAndScale(frequency, scale);
}

// --- Design ---

namespace {

enum class Transform { None, HighPass, BandPass, BandStop, AllPass };
// The numerator a low-pass-domain pole section gets before the transform.
enum class Shape { Pass, PassGain, Shelf, ShelfScaled, Mirrored };

struct TypeInfo {
    Transform transform;
    Shape shape;
};

constexpr TypeInfo typeInfo[13] = {
    {Transform::None, Shape::Pass},            // LowPass
    {Transform::None, Shape::Shelf},           // LowShelf
    {Transform::None, Shape::ShelfScaled},     // LowShelfScaled
    {Transform::HighPass, Shape::Pass},        // HighPass
    {Transform::HighPass, Shape::Shelf},       // HighShelf
    {Transform::HighPass, Shape::ShelfScaled}, // HighShelfScaled
    {Transform::HighPass, Shape::PassGain},    // HighPassGain
    {Transform::BandPass, Shape::ShelfScaled}, // Bell: boost and cut by the same dB mirror each other
    {Transform::BandPass, Shape::Pass},        // BandPass
    {Transform::BandPass, Shape::PassGain},    // BandPassGain
    {Transform::BandStop, Shape::Pass},        // BandStop
    {Transform::AllPass, Shape::Mirrored},     // AllPass
    {Transform::None, Shape::PassGain},        // LowPassGain
};

bool isBand(Transform t) {
    return t == Transform::BandPass || t == Transform::BandStop;
}

// One pole section of the unit-frequency low-pass prototype, a2·s² + a1·s + 1 (a2 = 0 for a real pole), with
// the share of the order it stands for; gains are spread by that share.
struct PoleSection {
    double a2;
    double a1;
    int degree;
    double weight;
};

constexpr int maximumPoleSections = 9; // order 15.x: seven pairs, the arriving pair and the leaving real pole

// Butterworth poles for a continuous order n = m + f. Pairs sit at (2k + 1)·π/(2n) from the imaginary axis,
// which moves them continuously with n. The section order m + 1 adds over order m is faded in from infinite
// frequency: its polynomial is taken at s·f, so at f = 0 it is 1 and at f = 1 it is in its place. When m is
// odd that section is a pair, and order m's real pole leaves toward infinity at the same time (taken at
// s·(1 − f)). The result equals order m at f = 0 and approaches order m + 1 as f → 1, and the weights always
// sum to n.
int prototypePoles(double n, PoleSection* out) {
    const int m = static_cast<int>(n);
    const double f = n - m;
    int count = 0;
    for (int k = 0; k < m / 2; ++k)
        out[count++] = {1.0, 2.0 * std::sin((2 * k + 1) * pi / (2.0 * n)), 2, 2.0};
    if (m % 2 == 1) {
        if (f > 0.0) {
            out[count++] = {f * f, 2.0 * std::sin(m * pi / (2.0 * n)) * f, 2, 2.0 * f};
            out[count++] = {0.0, 1.0 - f, 1, 1.0 - f};
        } else {
            out[count++] = {0.0, 1.0, 1, 1.0};
        }
    } else if (f > 0.0) {
        out[count++] = {0.0, f, 1, f};
    }
    return count;
}

int sectionsNeeded(double n, Transform transform) {
    const int m = static_cast<int>(n);
    int pairs = m / 2;
    int reals = m % 2;
    if (n > m) {
        if (m % 2 == 1)
            ++pairs;
        else
            ++reals;
    }
    return isBand(transform) ? 2 * pairs + reals : pairs + reals;
}

// The low-pass-domain section: pole section over the numerator its shape asks for. Shelves scale the poles
// into zeros by ρ = share^(1/degree), so each section goes from its share of the gain at DC to 1 far above.
Coefficients shapedSection(const PoleSection& p, Shape shape, double gain, double order) {
    Coefficients c;
    c.a2 = p.a2;
    c.a1 = p.a1;
    c.a0 = 1.0;
    c.c2 = 0.0;
    c.c1 = 0.0;
    c.c0 = 1.0;
    if (shape == Shape::Pass) return c;
    const double exponent = p.weight / order;
    const double share = std::pow(gain, exponent);
    const double rho =
        shape == Shape::Shelf || shape == Shape::ShelfScaled ? std::pow(gain, exponent / p.degree) : 1.0;
    switch (shape) {
    case Shape::Pass:
        break;
    case Shape::PassGain:
        c.c0 = share;
        break;
    case Shape::Shelf: // poles stay at the cut-off
        c.c2 = share * p.a2 / (rho * rho);
        c.c1 = share * p.a1 / rho;
        c.c0 = share;
        break;
    case Shape::ShelfScaled: { // poles and zeros mirrored about the cut-off
        const double root = std::sqrt(rho);
        c.c2 = share * p.a2 / rho;
        c.c1 = share * p.a1 / root;
        c.c0 = share;
        c.a2 = p.a2 * rho;
        c.a1 = p.a1 * root;
        break;
    }
    case Shape::Mirrored:
        c.c2 = p.a2;
        c.c1 = -p.a1;
        c.c0 = 1.0;
        break;
    }
    return c;
}

// s → 1/s, keeping the section's degree.
Coefficients toHighPass(const Coefficients& c, int degree) {
    Coefficients h;
    if (degree == 2) {
        h.c2 = c.c0, h.c1 = c.c1, h.c0 = c.c2;
        h.a2 = c.a0, h.a1 = c.a1, h.a0 = c.a2;
    } else {
        h.c2 = 0.0, h.c1 = c.c0, h.c0 = c.c1;
        h.a2 = 0.0, h.a1 = c.a0, h.a0 = c.a1;
    }
    return h;
}

// s² + b1·s + b0.
struct Monic {
    double b1;
    double b0;
};

// Roots of a2·x² + a1·x + a0 with a2 ≠ 0: a conjugate pair (the first above the axis) or two reals.
void quadraticRoots(double a2, double a1, double a0, Complex& r0, Complex& r1) {
    const double discriminant = a1 * a1 - 4.0 * a2 * a0;
    if (discriminant < 0.0) {
        const double re = -a1 / (2.0 * a2);
        const double im = std::sqrt(-discriminant) / (2.0 * std::abs(a2));
        r0 = Complex(re, im);
        r1 = Complex(re, -im);
        return;
    }
    const double q = -0.5 * (a1 + std::copysign(std::sqrt(discriminant), a1)); // no cancellation
    r0 = q / a2;
    r1 = q != 0.0 ? a0 / q : 0.0;
}

// The band transform's images of a prototype root pair (conjugate or two reals): root r goes to the roots of
// s² − β·s + 1 with β = r·b (band-pass) or b/r (band-stop). Two real quadratics either way.
void bandImages(Complex r0, Complex r1, double b, bool stop, Monic out[2]) {
    const auto beta = [&](Complex r) { return stop ? b / r : r * b; };
    if (r0.imag() != 0.0) {
        const Complex bt = beta(r0);
        const Complex root = std::sqrt(bt * bt - 4.0);
        // The larger root directly, its partner as the reciprocal (their product is 1).
        const Complex u = (std::real(std::conj(bt) * root) >= 0.0 ? bt + root : bt - root) * 0.5;
        const Complex v = 1.0 / u;
        out[0] = {-2.0 * u.real(), std::norm(u)};
        out[1] = {-2.0 * v.real(), std::norm(v)};
    } else {
        out[0] = {-beta(r0).real(), 1.0};
        out[1] = {-beta(r1).real(), 1.0};
    }
}

// The band-pass or band-stop image of a low-pass-domain section: one section for a first-order one, two for
// a second-order one. Answers the number of sections written.
int bandSections(const Coefficients& c, int degree, double b, bool stop, Coefficients out[2]) {
    if (degree == 1) {
        Coefficients s;
        if (stop) { // (s² + 1)·N(b·s/(s² + 1))
            s.c2 = c.c0, s.c1 = c.c1 * b, s.c0 = c.c0;
            s.a2 = c.a0, s.a1 = c.a1 * b, s.a0 = c.a0;
        } else { // b·s·N((s² + 1)/(b·s))
            s.c2 = c.c1, s.c1 = c.c0 * b, s.c0 = c.c1;
            s.a2 = c.a1, s.a1 = c.a0 * b, s.a0 = c.a1;
        }
        out[0] = s;
        return 1;
    }

    Complex p0, p1;
    quadraticRoots(c.a2, c.a1, c.a0, p0, p1);
    Monic poles[2];
    bandImages(p0, p1, b, stop, poles);

    // Numerator factors: quadratics, and for band-pass one s per zero the prototype has at infinity; a
    // section left without a quadratic takes one s.
    Monic zeros[2];
    int quadratics = 0;
    double gain = 0.0;
    const int numeratorDegree = c.c2 != 0.0 ? 2 : (c.c1 != 0.0 ? 1 : 0);
    if (numeratorDegree == 2) {
        Complex z0, z1;
        quadraticRoots(c.c2, c.c1, c.c0, z0, z1);
        bandImages(z0, z1, b, stop, zeros);
        quadratics = 2;
        gain = stop ? c.c0 / c.a0 : c.c2 / c.a2;
    } else if (stop) {
        // Every zero at infinity lands on ±j; a finite one needs c0 ≠ 0, which every design here has.
        zeros[0] = {c.c0 != 0.0 ? b * c.c1 / c.c0 : 0.0, 1.0};
        zeros[1] = {0.0, 1.0};
        quadratics = 2;
        gain = c.c0 / c.a0;
    } else if (numeratorDegree == 1) {
        zeros[quadratics++] = {c.c0 * b / c.c1, 1.0};
        gain = c.c1 * b / c.a2;
    } else {
        gain = c.c0 * b * b / c.a2;
    }

    // Pair each numerator quadratic with the pole pair of the nearest natural frequency.
    int zeroFor[2] = {-1, -1};
    const auto distance = [](const Monic& x, const Monic& y) {
        return std::abs(std::log(std::max(x.b0, 1e-300) / std::max(y.b0, 1e-300)));
    };
    if (quadratics == 2) {
        const bool straight = distance(zeros[0], poles[0]) + distance(zeros[1], poles[1]) <=
                              distance(zeros[0], poles[1]) + distance(zeros[1], poles[0]);
        zeroFor[0] = straight ? 0 : 1;
        zeroFor[1] = straight ? 1 : 0;
    } else if (quadratics == 1) {
        zeroFor[distance(zeros[0], poles[0]) <= distance(zeros[0], poles[1]) ? 0 : 1] = 0;
    }
    const double share = std::sqrt(std::abs(gain));
    for (int i = 0; i < 2; ++i) {
        const double k = i == 0 ? std::copysign(share, gain) : share;
        Coefficients s;
        s.a2 = 1.0, s.a1 = poles[i].b1, s.a0 = poles[i].b0;
        if (zeroFor[i] >= 0) {
            const Monic& z = zeros[zeroFor[i]];
            s.c2 = k, s.c1 = k * z.b1, s.c0 = k * z.b0;
        } else {
            s.c2 = 0.0, s.c1 = k, s.c0 = 0.0;
        }
        out[i] = s;
    }
    return 2;
}

} // namespace

void AnalogFilterPrototype::design(DesignType type, double order, double gain, double q) {
    const int index = static_cast<int>(type);
    const TypeInfo info = typeInfo[index >= 0 && index <= 12 ? index : 0];
    order = bounded(order, minimumOrder, maximumOrder);
    gain = bounded(gain, 1e-6, 1e6);
    q = bounded(q, 1e-3, 1e3);
    if (sectionsNeeded(order, info.transform) > capacity()) {
        order = std::floor(order);
        while (order > minimumOrder && sectionsNeeded(order, info.transform) > capacity())
            order -= 1.0;
    }

    PoleSection poles[maximumPoleSections];
    const int poleCount = prototypePoles(order, poles);
    if (!isBand(info.transform)) {
        for (int i = 0; i < poleCount; ++i) {
            if (poles[i].degree != 2) continue;
            poles[i].a1 *= 1.0 / (std::numbers::sqrt2 * q);
            break;
        }
    }

    const double bandwidth = 1.0 / q;
    count_ = 0;
    const auto emit = [this](const Coefficients& c) {
        if (count_ < capacity()) sections_[static_cast<std::size_t>(count_++)].setCoefficients(c);
    };
    for (int i = 0; i < poleCount; ++i) {
        const Coefficients c = shapedSection(poles[i], info.shape, gain, order);
        switch (info.transform) {
        case Transform::None:
        case Transform::AllPass:
            emit(c);
            break;
        case Transform::HighPass:
            emit(toHighPass(c, poles[i].degree));
            break;
        case Transform::BandPass:
        case Transform::BandStop: {
            Coefficients band[2];
            const int n =
                bandSections(c, poles[i].degree, bandwidth, info.transform == Transform::BandStop, band);
            for (int k = 0; k < n; ++k)
                emit(band[k]);
            break;
        }
        }
    }
}
