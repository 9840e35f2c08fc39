// FloatParameter: a smoothed control value that renders itself as a block, the input type of every gain,
// frequency and level the DSP reads. It glides to new values (20 to 150 ms, longer for small steps),
// jumps while processing is stopped, and can instead be connected to a producer that drives it per sample.
#pragma once

#include "wave/BasicBlock.h"
#include "wave/Environment.h"
#include "wave/Producer.h"

#include <cstdint>

// Thread: ranges, connections and initial values during setup; setValue and rendering on the audio thread
// (parameter changes reach the processor's graph there).
class FloatParameter {
public:
    static constexpr float valueTolerance = 1.1920929e-7f;

    // The rendered block.
    class ValueBlock : public wave::BasicBlock<float> {
    public:
        using wave::BasicBlock<float>::BasicBlock;
    };

    wave::Environment* environment;
    float wrapPeriod = 0.0f;    // > 0: values are circular with this period and glide the shorter way
    float longestTime = 150.0f; // ms, automatic smoothing of tiny steps
    float shortestTime = 20.0f; // ms, automatic smoothing of steps of 30 % of the step scale or more
    ValueBlock block;

    FloatParameter(wave::Environment& environment, float initial);
    FloatParameter(const FloatParameter&) = delete;
    FloatParameter& operator=(const FloatParameter&) = delete;

    // Sets the range with the step scale max − min (or the given one) and clamps the value into it; a value
    // that moves jumps.
    void setRange(float minimum, float maximum);
    void setRange(float minimum, float maximum, float stepScale);
    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }
    float stepScale() const { return stepScale_; }

    // Glides to value over timeMs, or over the automatic time when timeMs is negative (a jump when the
    // value is not running: not rendered up to the current block start since the last discontinuity).
    // NaN is ignored; other values are clamped into the range.
    void setValue(float value, float timeMs = -1.0f);
    // The value the glide ends at.
    float targetValue() const { return target_; }
    // The value of the next sample to render.
    float currentValue() const;
    bool isRamping() const { return rampPosition_ < rampLength_; }
    bool isRunning() const;

    // The smoothed block for the current frame, rendered at most once per frame. A settled value whose
    // block already holds it costs a few stores: most control values sit still most of the time.
    const wave::BasicBlock<float>* render(int count) {
        if (rampLength_ == 0 && static_cast<unsigned>(count - 1) < static_cast<unsigned>(filledCount_)) {
            const int frame = environment->frameCounter;
            if (lastFrame_ != frame || count > lastCount_) {
                renderedUntil_ = environment->currentTime + count;
                lastFrame_ = frame;
                lastCount_ = count;
            }
            return &block;
        }
        return renderMoving(count);
    }

    // For an owner that stopped rendering a settled value it did not change: the value counts as rendered
    // up to `time`, so a change glides (or jumps) exactly as if it had been rendered every frame.
    void settledUntil(std::int64_t time) {
        if (!isRamping()) renderedUntil_ = time;
    }

    // A connected producer replaces the smoothed value as the input's signal (modulated targets).
    void connect(wave::Producer* producer) {
        source_ = producer;
        shortcut_ = nullptr;
    }
    wave::Producer* connection() const { return source_; }
    // While the connected producer would only hand out another smoothed value's block (a matrix target that
    // nothing modulates), the input reads that value itself and spares the producer's call; null otherwise.
    void shortcut(FloatParameter* value) { shortcut_ = value; }
    // The input's block for the current frame: the connected producer's block, or the smoothed value's.
    const wave::BasicBlock<float>* pull(int count) {
        if (source_ == nullptr) return render(count);
        if (shortcut_ != nullptr) return shortcut_->render(count);
        return wave::pullBlock(*source_, count);
    }

private:
    float minimum_;
    float maximum_;
    float stepScale_;
    float target_;
    float rampStart_ = 0.0f;
    float increment_ = 0.0f;
    int rampPosition_ = 0;
    int rampLength_ = 0;
    int filledCount_ = 0; // leading samples of the block that already hold the constant target
    std::int64_t renderedUntil_ = -1;
    int lastFrame_;
    int lastCount_ = 0;
    wave::Producer* source_ = nullptr;
    FloatParameter* shortcut_ = nullptr;

    const wave::BasicBlock<float>* renderMoving(int count);
    float clampToRange(float value) const;
    void finishRamp();
};
