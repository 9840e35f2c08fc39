// DelayLineBase: ring sizing, the quiet-input count and the write with constant blocks spelled out.
#include "dsp/DelayLineBase.h"

#include <algorithm>
#include <cmath>

DelayLineBase::DelayLineBase(wave::Environment& owner, wave::Producer* source)
    : wave::DelayFilterBase(owner, samplesFor(defaultMaximumMs, owner.sampleRate), source),
      delayValues(owner) {}

int DelayLineBase::samplesFor(float ms, float rate) {
    // Divided by 1000 rather than multiplied by 0.001, so that whole products stay whole (30 ms at 44.1 kHz
    // is exactly 1323 samples).
    const double samples = static_cast<double>(rate) * static_cast<double>(ms) / 1000.0;
    if (!(samples > 0.0)) return 0;
    return static_cast<int>(std::min(std::floor(samples), static_cast<double>(1 << 28)));
}

void DelayLineBase::resizeRing() {
    const int wanted = samplesFor(maximumDelayMs, environment->sampleRate);
    if (wanted != delay.maximumDelay)
        delay.setMaximumDelay(wanted);
    else if (resizePending)
        delay.maxBlockSizeChanged(environment->bufferSize()); // allocates when the ring is still empty
    resizePending = delay.size == 0;
}

void DelayLineBase::clearRing() {
    delay.clear();
    quietSamples_ = alwaysQuiet;
}

void DelayLineBase::noteLoudness(const wave::BasicBlock<float>* in, int count) {
    const float* x = in->data;
    const auto loud = [](float v) { return !(std::fabs(v) <= quietLevel); }; // NaN is loud
    int last = -1;
    if (in->isConstant()) {
        if (count > 0 && loud(x[0])) last = count - 1;
    } else {
        // Audio is rarely quiet at the end of a block, so this usually stops at once.
        for (int i = count - 1; i >= 0; --i)
            if (loud(x[i])) {
                last = i;
                break;
            }
    }
    quietSamples_ = last >= 0 ? count - 1 - last : std::min(quietSamples_ + count, alwaysQuiet);
}

void DelayLineBase::process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                            int mode) {
    count = std::clamp(count, 0, std::min({out->count, delayValues.count, delay.scratch.count}));
    if (environment->currentTime != continuationTime) quietSamples_ = alwaysQuiet; // the ring will be cleared
    noteLoudness(in, count);
    written_ = in;
    // Only the first sample of a constant block is certain; the ring needs every one.
    const wave::BasicBlock<float>* source = in;
    if (in->isConstant()) {
        std::fill(delay.scratch.data, delay.scratch.data + count, count > 0 ? in->data[0] : 0.0f);
        source = &delay.scratch;
    }
    wave::DelayFilterBase::process(source, out, count, mode);
}
