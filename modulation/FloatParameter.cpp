// FloatParameter: ramps, the automatic smoothing time and block rendering.
#include "modulation/FloatParameter.h"

#include <algorithm>
#include <cmath>

// The starting range is [min(initial, 0), max(initial, 1)], so the initial value always lies
// inside it; for example, initial 3 gives 0 … 3 with step scale 3. lastFrame_ starts one frame
// behind the environment's counter, with unsigned wrap-around, so the first render never mistakes
// the block for this frame's.
FloatParameter::FloatParameter(wave::Environment& owner, float initial)
    : environment(&owner), block(owner), minimum_(std::min(initial, 0.0f)), maximum_(std::max(initial, 1.0f)),
      stepScale_(maximum_ - minimum_), target_(initial),
      lastFrame_(static_cast<int>(static_cast<unsigned>(owner.frameCounter) - 1u)) {}

float FloatParameter::clampToRange(float value) const {
    return std::clamp(value, minimum_, maximum_);
}

// The block still holds ramp samples, so clearing filledCount_ makes the next settled render
// refill it with the target.
void FloatParameter::finishRamp() {
    rampPosition_ = rampLength_ = 0;
    filledCount_ = 0;
}

void FloatParameter::setRange(float minimum, float maximum) {
    setRange(minimum, maximum, maximum - minimum);
}

// NaN bounds also fail the test and leave the range unchanged. Clamping or cutting a running ramp
// makes the value jump to the clamped target instead of gliding.
void FloatParameter::setRange(float minimum, float maximum, float stepScale) {
    if (!(minimum <= maximum)) return;
    minimum_ = minimum;
    maximum_ = maximum;
    stepScale_ = stepScale;
    const float clamped = clampToRange(target_);
    if (clamped != target_ || isRamping()) {
        target_ = clamped;
        finishRamp();
    }
}

// Running means this value was rendered exactly up to the current block start, and that rendering
// came after the last discontinuity.
bool FloatParameter::isRunning() const {
    return renderedUntil_ == environment->currentTime && renderedUntil_ > environment->discontinuityTime;
}

float FloatParameter::currentValue() const {
    return isRamping() ? rampStart_ + static_cast<float>(rampPosition_) * increment_ : target_;
}

void FloatParameter::setValue(float value, float timeMs) {
    if (std::isnan(value)) return;
    value = clampToRange(value);
    if (std::fabs(value - target_) <= valueTolerance) return;

    const bool running = isRunning();
    // While running, the glide starts from where the current ramp stands now; otherwise it starts
    // from the old target.
    float start = running && isRamping() ? currentValue() : target_;
    // This picks the start, modulo the period, that lies nearest the new value. With period 1,
    // start 0.1 and value 0.9, the difference 0.8 rounds to −0.2, so the start becomes 1.1 (then
    // clamped), and the glide goes down.
    if (wrapPeriod > 0.0f) {
        double difference = static_cast<double>(value) / wrapPeriod - static_cast<double>(start) / wrapPeriod;
        difference -= std::nearbyint(difference); // into [−0.5, 0.5]
        start = clampToRange(static_cast<float>(value - difference * wrapPeriod));
    }
    if (timeMs < 0.0f) {
        if (!running) {
            timeMs = 0.0f;
        } else {
            // The step is taken as a fraction of the step scale; a zero scale counts as a full
            // step. The time is shortest + (longest − shortest)·small²/0.09: a step of 0 gives 150
            // ms, 0.15 gives 52.5 ms, and 0.3 or more gives 20 ms.
            const float moved = stepScale_ > 0.0f ? std::fabs(value - start) / stepScale_ : 1.0f;
            const float small = std::max(0.3f - moved, 0.0f);
            timeMs = shortestTime + (longestTime - shortestTime) * small * (small * 11.111111f);
        }
    }
    const double samples = static_cast<double>(timeMs) * environment->sampleRate * 0.001;
    // A ramp under one sample is a jump. The cap keeps the length within int; for example, 20 ms
    // at 48 kHz is 960 samples.
    rampLength_ = samples >= 1.0 ? static_cast<int>(std::min(samples, 1.0e9)) : 0;
    rampPosition_ = 0;
    rampStart_ = start;
    increment_ = rampLength_ >= 1 ? (value - start) / static_cast<float>(rampLength_) : 0.0f;
    target_ = value;
    filledCount_ = 0;
}

const wave::BasicBlock<float>* FloatParameter::renderMoving(int count) {
    const wave::Environment& env = *environment;
    count = std::clamp(count, 0, block.count);
    // This frame's block already covers the requested count.
    if (lastFrame_ == env.frameCounter && count <= lastCount_) return &block;

    const std::int64_t now = env.currentTime;
    // Frames this value skipped advance the ramp by the gap, so a glide keeps its duration in time
    // even when it is not rendered every frame.
    if (isRamping()) {
        // Not rendered since a discontinuity (reset, parameter jump, first block): the glide is over.
        if (renderedUntil_ <= env.discontinuityTime)
            finishRamp();
        else if (renderedUntil_ < now)
            rampPosition_ =
                static_cast<int>(std::min<std::int64_t>(rampPosition_ + (now - renderedUntil_), rampLength_));
        if (rampPosition_ >= rampLength_) finishRamp();
    }

    float* out = block.data;
    if (isRamping()) {
        const int ramped = std::min(count, rampLength_ - rampPosition_);
        for (int i = 0; i < ramped; ++i)
            out[i] = rampStart_ + static_cast<float>(rampPosition_ + i) * increment_;
        std::fill(out + ramped, out + count, target_);
        rampPosition_ += ramped;
        // Ramp samples vary, so the block is not constant, and the settled fill has to start over.
        block.flags = 0;
        filledCount_ = 0;
        if (rampPosition_ >= rampLength_) finishRamp();
    } else {
        // Only samples past those already holding the target are written.
        if (filledCount_ < count) {
            std::fill(out + filledCount_, out + count, target_);
            filledCount_ = count;
        }
        block.flags = wave::BasicBlock<float>::Constant;
    }
    // This marks the value as rendered up to the end of this block, which is what isRunning and
    // the skipped-frame catch-up compare against.
    renderedUntil_ = now + count;
    lastFrame_ = env.frameCounter;
    lastCount_ = count;
    return &block;
}
