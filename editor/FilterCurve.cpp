#include "editor/FilterCurve.h"

#include "gui/Math.h"

#include <algorithm>

namespace {
constexpr float kQualityBase = 1.4142135f;
constexpr float kQualitySpan = 1.3942136f;
constexpr float kHalfPowerDb = -3.0103f;
// Later sections of a cascade resonate less, as the clean design limits them.
constexpr float kLaterSectionPeak = 0.8f;
} // namespace

float FilterCurve::quality(float peak) {
    return 1.0f / (kQualityBase - kQualitySpan * std::clamp(peak, 0.0f, 1.0f));
}

float FilterCurve::gainDb(const FilterShape& shape, float octaves) {
    const float w = gui::math::exp2(std::clamp(octaves, -24.0f, 24.0f));
    const float w2 = w * w;
    const int n = sections(shape.slope);
    double power = 1.0;
    for (int s = 0; s < n; ++s) {
        const float q = quality(s == 0 ? shape.peak : std::min(shape.peak, kLaterSectionPeak));
        const float a = 1.0f - w2;
        const float b = w / q;
        const float denominator = a * a + b * b;
        float numerator = 1.0f;                        // low-pass
        if (shape.response == 1) numerator = w2 * w2; // high-pass
        if (shape.response == 2) numerator = w2;      // band-pass, its gain at the centre is its quality
        power *= double(numerator) / double(denominator);
    }
    // One logarithm for the cascade; the double product keeps four deep sections from underflowing.
    return 10.0f * gui::math::log10(float(std::max(power, 1e-30)));
}

float FilterCurve::level(float gainDb, int sections) {
    const float n = float(std::max(sections, 1));
    if (gainDb >= kHalfPowerDb * n) {
        // The inverse of quality(): a section at this gain per section would have this Peak.
        const float perSection = gainDb / n;
        return std::min((kQualityBase - gui::math::pow(10.0f, -perSection / 20.0f)) / kQualitySpan, 1.2f);
    }
    return std::max((gainDb - kHalfPowerDb * n) / floorDb, -1.0f);
}

float FilterCurve::levelAt(const FilterShape& shape, float octaves) {
    return level(gainDb(shape, octaves), sections(shape.slope));
}

