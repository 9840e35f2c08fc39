// The voicings of the ten filter characteristics. Each table is a function of peak and cut-off column: its
// rest value at peak 0, a body that arrives along a gentle power of the peak and the remainder up to the
// full-peak value along a steep one. Resonance thus grows the way a knob should over most of the travel, and
// only the last stretch tips the filter over the edge into self-oscillation. Only +, -, *, / and square roots
// are used (all exactly rounded), so every platform writes the same bytes.
#include "tools/filtertables/FilterTableDesign.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace filtertables {
namespace {

// A value across the cut-off columns (0 to 10): anchors joined by a monotone cubic, so the row is smooth and
// never overshoots its anchors; constant before the first anchor and after the last.
struct Anchor {
    double column;
    double value;
};
using Profile = std::vector<Anchor>;

// How a share arrives as the peak rises: nothing up to onset, then a power (a multiple of 1/4) of the travel
// left from there to peak 1.
struct Curve {
    double onset = 0.0;
    double power = 1.0;
};

struct TableDesign {
    Profile full; // the value at peak 1
    // The share of the full value that arrives along bodyCurve (at most all of it); the rest follows
    // tailCurve.
    Profile body{};
    Curve bodyCurve{};
    Curve tailCurve{};
};

struct Voicing {
    const char* fileName;
    const char* displayName;
    float clip;
    float minimum;
    float maximum;
    TableDesign level;
    TableDesign cubic;
    TableDesign resonance;
};

// Rest values (peak 0: a clean, unresonant filter), bounds the filter core is tuned for, and the grids the
// values are rounded to so that the tables read as plain decimals.
struct TableKind {
    double rest;
    double lowest;
    double highest;
    double grid; // steps per unit
};
constexpr TableKind kLevel{0.1, 0.1, 10.0, 1e4};
constexpr TableKind kCubic{0.0, 0.0, 0.1, 1e6};
constexpr TableKind kResonance{0.0, 0.0, 4.31, 1e4};

// A row given column by column, for rows whose every value is fixed.
Profile columns(const std::array<double, kTableSize>& values) {
    Profile profile;
    for (int column = 0; column < kTableSize; ++column)
        profile.push_back({double(column), values[std::size_t(column)]});
    return profile;
}

const std::vector<Voicing>& voicings() {
    static const std::vector<Voicing> list = {
        // The flagship: a huge, self-oscillating low end that thins towards the top, where the clipping gets
        // brighter and harder and the cubic term takes over to keep the highs from spiking. Strongly
        // asymmetric clipping for even harmonics.
        {.fileName = "One.fil",
         .displayName = "Quorvane One",
         .clip = 0.3f,
         .minimum = 2.2666f,
         .maximum = 16.2064f,
         .level = {.full = columns({1.5, 1.5, 1.5, 2, 2, 2.5, 2.5, 3, 4, 8, 8}), .tailCurve = {0, 2}},
         .cubic = {.full = columns({0.001, 0.001, 0.001, 0.003, 0.01, 0.03, 0.04, 0.07, 0.1, 0.1, 0.1}),
                   .tailCurve = {0, 2}},
         .resonance = {.full = columns({3.5, 3.5, 3.5, 3.5, 3, 2.5, 1.5, 1.2, 1, 1, 1}),
                       .body = {{0, 0.9}},
                       .tailCurve = {0, 16}}},

        // Warm: the least clipping of the self-oscillating voicings, a generous cubic term that rounds the
        // resonance off, and only a whisper of oscillation at full peak.
        {.fileName = "Smooth.fil",
         .displayName = "Smooth",
         .clip = 0.181958f,
         .minimum = 2.2666f,
         .maximum = 16.2064f,
         .level = {.full = {{0, 0.5}, {4, 0.6}, {8, 0.9}, {10, 1.0}}, .tailCurve = {0, 2}},
         .cubic = {.full = {{0, 0.0015},
                            {2, 0.002},
                            {3, 0.005},
                            {4, 0.014},
                            {5, 0.035},
                            {6, 0.055},
                            {7, 0.08},
                            {8, 0.1}},
                   .tailCurve = {0, 1.5}},
         .resonance = {.full = {{0, 1.12}, {5, 1.08}, {10, 1.04}}, .body = {{0, 0.92}}, .tailCurve = {0, 8}}},

        // Hard symmetric clipping that rises straight with the peak, almost no cubic softening: the resonance
        // hits the clipper bare. Oscillates at low and middle cut-offs, sits at the edge at the top.
        {.fileName = "Raw.fil",
         .displayName = "Raw",
         .clip = 1.0f,
         .minimum = 2.2666f,
         .maximum = 16.2064f,
         .level = {.full = {{0, 9.877}, {8, 9.877}, {9, 10}, {10, 9.877}}, .tailCurve = {0, 1}},
         .cubic = {.full = {{0, 0.0002}, {3, 0.0005}, {5, 0.002}, {7, 0.005}, {8, 0.008}, {10, 0.01}},
                   .tailCurve = {0, 2}},
         .resonance = {.full = {{0, 1.5}, {4, 1.5}, {10, 0.9822}}, .body = {{0, 0.9}}, .tailCurve = {0, 12}}},

        // Clean and plainly resonant up to half peak; beyond it the clipping comes in fast and the resonance
        // climbs far past the edge, highest in the deep bass.
        {.fileName = "Monopoly.fil",
         .displayName = "Hard",
         .clip = 0.687329f,
         .minimum = 3.06152f,
         .maximum = 15.6029f,
         .level = {.full = {{0, 3}, {4, 5}, {8, 8}}, .tailCurve = {0.5, 1.25}},
         .cubic = {.full = {{0, 0.0005}, {3, 0.002}, {5, 0.01}, {7, 0.03}, {10, 0.05}},
                   .tailCurve = {0.5, 2}},
         .resonance = {.full = {{0, 3.6}, {1, 3.95}, {2, 4.31}, {4, 3.6}, {7, 2.4}, {10, 1.6}},
                       .body = {{0, 1}},
                       .tailCurve = {0.5, 4}}},

        // Thin and nasal: resonance comes early and peaks in the middle of the range while the bass stays
        // lean; nearly symmetric clipping that starts early, like a budget circuit driven hard.
        {.fileName = "Cheap.fil",
         .displayName = "Hollow",
         .clip = 0.913428f,
         .minimum = 2.2666f,
         .maximum = 16.2064f,
         .level = {.full = {{0, 2}, {10, 3}}, .tailCurve = {0, 1}},
         .cubic = {.full = {{0, 0.0005}, {4, 0.004}, {7, 0.02}, {10, 0.03}}, .tailCurve = {0, 1}},
         .resonance = {.full = {{0, 0.7}, {2, 0.8}, {4, 1.05}, {5.5, 1.15}, {7, 1.05}, {10, 0.9}},
                       .body = {{0, 0.85}},
                       .bodyCurve = {0, 0.5},
                       .tailCurve = {0, 6}}},

        // Everything at once: resonance that screams across the whole range from well before full peak, heavy
        // and very asymmetric clipping, just enough cubic to hold the oscillation together.
        {.fileName = "Extreme.fil",
         .displayName = "Extreme",
         .clip = 0.128784f,
         .minimum = 2.2666f,
         .maximum = 16.2064f,
         .level = {.full = {{0, 6}, {4, 8}, {7, 10}}, .tailCurve = {0, 1}},
         .cubic = {.full = {{0, 0.0005}, {3, 0.002}, {5, 0.01}, {7, 0.03}, {10, 0.05}}, .tailCurve = {0, 2}},
         .resonance = {.full = {{0, 3.8}, {3, 4.2}, {6, 4}, {10, 3}},
                       .body = {{0, 0.95}},
                       .bodyCurve = {0, 0.75},
                       .tailCurve = {0, 8}}},

        // Polite: resonance stays short of the edge everywhere and grows slowly at first, hardly any
        // saturation, and a cubic term that smooths what resonance there is.
        {.fileName = "Gentle.fil",
         .displayName = "Gentle",
         .clip = 0.31709f,
         .minimum = 2.2666f,
         .maximum = 16.2064f,
         .level = {.full = {{0, 0.3}, {6, 0.4}, {10, 0.5}}, .tailCurve = {0, 2}},
         .cubic = {.full = {{0, 0.003}, {3, 0.008}, {5, 0.03}, {7, 0.06}, {10, 0.08}}, .tailCurve = {0, 1.5}},
         .resonance = {.full = {{0, 0.92}, {5, 0.95}}, .tailCurve = {0, 1.25}}},

        // Warm symmetric saturation at moderate levels, strongest in the middle of the range, with a mild
        // oscillation at full peak kept round by a moderate cubic term.
        {.fileName = "Tube.fil",
         .displayName = "Tube",
         .clip = 1.0f,
         .minimum = 2.2666f,
         .maximum = 16.2064f,
         .level = {.full = {{0, 2}, {4, 2.8}, {8, 2.4}, {10, 2.2}}, .tailCurve = {0, 1.25}},
         .cubic = {.full = {{0, 0.002}, {3, 0.006}, {5, 0.025}, {7, 0.05}, {10, 0.07}},
                   .tailCurve = {0, 1.5}},
         .resonance = {.full = {{0, 1.15}, {4, 1.2}, {8, 1.1}, {10, 1.05}},
                       .body = {{0, 0.9}},
                       .tailCurve = {0, 10}}},

        // Bright and ringing: high resonance early in the travel that grows towards the top of the range,
        // next to no cubic damping, and the most asymmetric clip curve for a hard metallic edge.
        {.fileName = "Metal.fil",
         .displayName = "Metal",
         .clip = 0.1f,
         .minimum = 2.2666f,
         .maximum = 16.2064f,
         .level = {.full = {{0, 1}, {5, 2}, {8, 4}, {10, 5}}, .tailCurve = {0, 1.5}},
         .cubic = {.full = {{0, 0}, {4, 0.0005}, {7, 0.002}, {10, 0.004}}, .tailCurve = {0, 2}},
         .resonance = {.full = {{0, 0.98}, {4, 1.2}, {7, 2.2}, {9, 2.8}},
                       .body = {{0, 0.95}},
                       .bodyCurve = {0, 0.75},
                       .tailCurve = {0, 10}}},

        // Relaxed: resonance eases in, a soft oscillation at full peak that the generous cubic term keeps
        // round and quiet, and mild saturation.
        {.fileName = "EasyGoing.fil",
         .displayName = "Easy Going",
         .clip = 0.543188f,
         .minimum = 2.2666f,
         .maximum = 16.2064f,
         .level = {.full = {{0, 0.8}, {5, 1.2}, {10, 1.5}}, .tailCurve = {0, 2}},
         .cubic = {.full = {{0, 0.004}, {2, 0.008}, {4, 0.03}, {6, 0.08}, {7, 0.1}}, .tailCurve = {0, 1}},
         .resonance = {.full = {{0, 1.3}, {5, 1.25}, {10, 1.15}},
                       .body = {{0, 0.88}},
                       .bodyCurve = {0, 1.25},
                       .tailCurve = {0, 6}}},
    };
    return list;
}

// The slope of the profile at anchor k: a weighted harmonic mean of the neighbouring secants, zero where
// the profile turns, which keeps each piece monotone (Fritsch and Carlson's condition).
double anchorSlope(const Profile& profile, std::size_t k) {
    const auto secant = [&](std::size_t i) {
        return (profile[i + 1].value - profile[i].value) / (profile[i + 1].column - profile[i].column);
    };
    if (k == 0) return secant(0);
    if (k == profile.size() - 1) return secant(k - 1);
    const double before = secant(k - 1);
    const double after = secant(k);
    if (before * after <= 0.0) return 0.0;
    const double hBefore = profile[k].column - profile[k - 1].column;
    const double hAfter = profile[k + 1].column - profile[k].column;
    const double wBefore = 2.0 * hAfter + hBefore;
    const double wAfter = hAfter + 2.0 * hBefore;
    return (wBefore + wAfter) / (wBefore / before + wAfter / after);
}

double profileAt(const Profile& profile, double column) {
    if (profile.empty()) return 0.0;
    if (column <= profile.front().column) return profile.front().value;
    if (column >= profile.back().column) return profile.back().value;
    std::size_t k = 0;
    while (profile[k + 1].column <= column)
        ++k;
    const Anchor& a = profile[k];
    const Anchor& b = profile[k + 1];
    const double h = b.column - a.column;
    const double t = (column - a.column) / h;
    const double u = 1.0 - t;
    return (1.0 + 2.0 * t) * u * u * a.value + t * u * u * h * anchorSlope(profile, k) +
           t * t * (3.0 - 2.0 * t) * b.value - t * t * u * h * anchorSlope(profile, k + 1);
}

// x to the power n/4 by multiplication and square roots, which round the same everywhere.
double quarterPower(double x, double power) {
    const int quarters = int(std::lround(power * 4.0));
    if (quarters != power * 4.0 || quarters < 0)
        throw std::logic_error("curve power must be a multiple of 1/4");
    double result = 1.0;
    for (int i = 0; i < quarters / 4; ++i)
        result *= x;
    if (quarters % 4 >= 2) result *= std::sqrt(x);
    if (quarters % 2 == 1) result *= std::sqrt(std::sqrt(x));
    return result;
}

double share(const Curve& curve, double peak) {
    if (peak <= curve.onset) return 0.0;
    return quarterPower((peak - curve.onset) / (1.0 - curve.onset), curve.power);
}

Table buildTable(const TableDesign& design, const TableKind& kind) {
    Table table{};
    for (int row = 0; row < kTableSize; ++row) {
        const double peak = row / double(kTableSize - 1);
        for (int column = 0; column < kTableSize; ++column) {
            const double full = profileAt(design.full, column);
            const double body = std::min(profileAt(design.body, column), full - kind.rest);
            const double value = kind.rest + body * share(design.bodyCurve, peak) +
                                 (full - kind.rest - body) * share(design.tailCurve, peak);
            const double rounded = std::round(value * kind.grid) / kind.grid;
            table[row][column] = float(std::clamp(rounded, kind.lowest, kind.highest));
        }
    }
    return table;
}

void appendWord(std::vector<std::uint8_t>& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(word >> shift));
}

void appendFloat(std::vector<std::uint8_t>& out, float value) {
    appendWord(out, std::bit_cast<std::uint32_t>(value));
}

void appendTable(std::vector<std::uint8_t>& out, const Table& table) {
    appendWord(out, std::uint32_t(kTableSize));
    for (const auto& row : table)
        for (float value : row)
            appendFloat(out, value);
}

} // namespace

Characteristic characteristic(int index) {
    const Voicing& voicing = voicings().at(std::size_t(index));
    Characteristic result;
    result.fileName = voicing.fileName;
    result.displayName = voicing.displayName;
    result.clip = voicing.clip;
    result.minimumFrequency = voicing.minimum;
    result.maximumFrequency = voicing.maximum;
    result.level = buildTable(voicing.level, kLevel);
    result.cubic = buildTable(voicing.cubic, kCubic);
    result.resonance = buildTable(voicing.resonance, kResonance);
    return result;
}

std::vector<std::uint8_t> qvilBytes(const Characteristic& characteristic) {
    std::vector<std::uint8_t> out;
    out.reserve(kQVilBytes);
    for (char c : {'Q', 'V', 'i', 'l'})
        out.push_back(std::uint8_t(c));
    appendWord(out, 1);
    appendFloat(out, characteristic.clip);
    appendFloat(out, characteristic.minimumFrequency);
    appendFloat(out, characteristic.maximumFrequency);
    appendTable(out, characteristic.level);
    appendTable(out, characteristic.cubic);
    appendTable(out, characteristic.resonance);
    return out;
}

CharacteristicFile characteristicFile(int index) {
    const Characteristic c = characteristic(index);
    return {c.fileName, qvilBytes(c)};
}

} // namespace filtertables
