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

bool allEqual(const float* x, int count, float value) {
    const __m128 v = _mm_set1_ps(value);
    int i = 0;
    for (; i + 4 <= count; i += 4)
        if (_mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(x + i), v)) != 0) return false;
    for (; i < count; ++i)
        if (x[i] != value) return false;
    return true;
}

} // namespace

void FilterAnalyzer::tabulate(float coefficient) {
    coefficient_ = coefficient;
    const double keep = 1.0 - static_cast<double>(coefficient);
    double power = 1.0;
    for (int k = 0; k < piece; ++k) {
        weights_[piece - 1 - k] = static_cast<float>(coefficient * power);
        decay_[k] = static_cast<float>(power);
        power *= keep;
    }
    decay_[piece] = static_cast<float>(power);
}

// The level after n samples is (1 − c)^n·level plus the weighted input, and while the input stays at or
// above some m the level never falls below the lower of level and (1 − c)^n·level + (1 − (1 − c)^n)·m (it
// is a convex combination of both). When that bound keeps the gate open over the whole block, only the
// level's end matters: one weighted sum per piece instead of a chain through every sample. The sums are
// not finite when a sample is not, which leaves such blocks to the per-sample way.
bool FilterAnalyzer::followOpen(const wave::BasicBlock<float>* in, int count, float open) {
    // The per-sample recurrence rounds differently; the margin keeps it above the threshold as well.
    const float floorNeeded = open + std::fabs(open) * 1e-4f;
    const float* x = in->data;
    const bool constant = in->isConstant();
    float level = level_;
    for (int start = 0; start < count; start += piece) {
        const int n = std::min(piece, count - start);
        const float decay = decay_[n];
        float sum;
        float lowest;
        if (constant) {
            lowest = x[0];
            sum = x[0] * (1.0f - decay);
        } else {
            const float* samples = x + start;
            const float* w = weights_ + piece - n;
            __m128 total = _mm_setzero_ps();
            __m128 least = _mm_set1_ps(std::numeric_limits<float>::infinity());
            int i = 0;
            for (; i + 4 <= n; i += 4) {
                const __m128 v = _mm_loadu_ps(samples + i);
                total = _mm_add_ps(total, _mm_mul_ps(v, _mm_loadu_ps(w + i)));
                least = _mm_min_ps(least, v);
            }
            total = _mm_add_ps(total, _mm_movehl_ps(total, total));
            total = _mm_add_ss(total, _mm_shuffle_ps(total, total, 1));
            least = _mm_min_ps(least, _mm_movehl_ps(least, least));
            least = _mm_min_ss(least, _mm_shuffle_ps(least, least, 1));
            sum = _mm_cvtss_f32(total);
            lowest = _mm_cvtss_f32(least);
            for (; i < n; ++i) {
                sum += samples[i] * w[i];
                lowest = std::min(lowest, samples[i]);
            }
        }
        const float next = decay * level + sum;
        const float floor = lowest >= level ? level : decay * level + (1.0f - decay) * lowest;
        if (!(floor >= floorNeeded) || !std::isfinite(next)) return false;
        level = next;
    }
    level_ = level;
    return true;
}

void FilterAnalyzer::writeSteady(wave::BasicBlock<float>* out, int count, float value) {
    if (out->data != steadyBlock_ || value != steadyValue_ || count > steadySamples_) {
        std::fill(out->data, out->data + count, value);
        steadyBlock_ = out->data;
        steadyValue_ = value;
        steadySamples_ = count;
    }
    out->flags = wave::BasicBlock<float>::Constant;
}

void FilterAnalyzer::process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                             int) {
    count = std::min(count, out->count);
    const float rate = environment->sampleRate;
    const float time = timeConstant.value();
    // Unset settings (time 0, threshold 0) would divide by zero: the gate then follows the level at once
    // and stays open.
    const float coefficient = time > 0.0f ? std::min(1000.0f / (rate * time), 1.0f) : 1.0f;
    if (coefficient != coefficient_) tabulate(coefficient);
    const float open = threshold.value();
    if (followOpen(in, count, open)) {
        // The common case while there is input: the gate stays open, only the level moves.
        writeSteady(out, count, 1.0f);
        return;
    }
    const float* x = in->data;
    const bool constant = in->isConstant();
    float level = level_;
    if (constant ? x[0] == level : allEqual(x, count, level)) {
        // Input at the level (silence after the level has died away): nothing moves.
        writeSteady(out, count, level >= open ? 1.0f : level * inverseThreshold_);
        return;
    }
    float* gate = out->data;
    steadyBlock_ = nullptr;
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
