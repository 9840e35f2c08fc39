// FilterAnalyzer: one-pole smoothing of the input level and the gate law.
#include "dsp/FilterAnalyzer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

FilterAnalyzer::FilterAnalyzer(wave::Environment& owner, wave::Producer* source)
    : wave::Filter(owner, source), timeConstant(this, 0.0f), threshold(this, 0.0f) {}

void FilterAnalyzer::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property == &threshold) {
        const float t = threshold.value();
        inverseThreshold_ = t > 0.0f && std::isfinite(t) ? 1.0f / t : 0.0f;
    }
}

namespace {

// Runs the level over finite samples, as the gate law does; false (level undefined) when a sample is not
// finite or the level falls below `open` somewhere, so the caller takes the general way.
bool allFinite(const float* x, int count) {
    // x − x is 0 for finite samples and NaN otherwise.
    const __m128 zero = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        if (_mm_movemask_ps(_mm_cmpeq_ps(_mm_sub_ps(v, v), zero)) != 0xF) return false;
    }
    for (; i < count; ++i)
        if (!(x[i] - x[i] == 0.0f)) return false;
    return true;
}

bool openThroughout(const float* x, int count, float coefficient, float open, float& level) {
    if (!allFinite(x, count)) return false;
    float lowest = std::numeric_limits<float>::infinity();
    float l = level;
    for (int i = 0; i < count; ++i) {
        l += coefficient * (x[i] - l);
        lowest = std::min(lowest, l);
    }
    level = l;
    return lowest >= open;
}

} // namespace

void FilterAnalyzer::process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                             int) {
    count = std::min(count, out->count);
    const float rate = environment->sampleRate;
    const float time = timeConstant.value();
    // Unset settings (time 0, threshold 0) would divide by zero: the gate then follows the level at once
    // and stays open.
    const float coefficient = time > 0.0f ? std::min(1000.0f / (rate * time), 1.0f) : 1.0f;
    const float open = threshold.value();
    const float* x = in->data;
    const bool constant = in->isConstant();
    float level = level_;
    float* gate = out->data;
    if (!constant && openThroughout(x, count, coefficient, open, level)) {
        // The common case while there is input: the gate stays open, only the level moves.
        level_ = level;
        std::fill(gate, gate + count, 1.0f);
        out->flags = wave::BasicBlock<float>::Constant;
        return;
    }
    level = level_;
    bool steady = true;
    for (int i = 0; i < count; ++i) {
        const float sample = x[constant ? 0 : i];
        // A non-finite level would hold the gate wherever it landed; treat it as loud.
        level += coefficient * ((std::isfinite(sample) ? sample : 1.0f) - level);
        const float g = level >= open ? 1.0f : level * inverseThreshold_;
        gate[i] = g;
        steady = steady && g == gate[0];
    }
    level_ = level;
    // A gate that holds one value over the block (open, as it is while there is input) is marked constant,
    // so the filters keep one set of coefficients for the block.
    out->flags = steady ? wave::BasicBlock<float>::Constant : 0;
}
