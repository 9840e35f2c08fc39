// FilterAnalyzer: one-pole smoothing of the input level and the gate law.
#include "dsp/FilterAnalyzer.h"

#include <algorithm>
#include <cmath>

FilterAnalyzer::FilterAnalyzer(wave::Environment& owner, wave::Producer* source)
    : wave::Filter(owner, source), timeConstant(this, 0.0f), threshold(this, 0.0f) {}

void FilterAnalyzer::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property == &threshold) {
        const float t = threshold.value();
        inverseThreshold_ = t > 0.0f && std::isfinite(t) ? 1.0f / t : 0.0f;
    }
}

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
    for (int i = 0; i < count; ++i) {
        const float sample = x[constant ? 0 : i];
        // A non-finite level would hold the gate wherever it landed; treat it as loud.
        level += coefficient * ((std::isfinite(sample) ? sample : 1.0f) - level);
        gate[i] = level >= open ? 1.0f : level * inverseThreshold_;
    }
    level_ = level;
    out->flags = 0;
}
