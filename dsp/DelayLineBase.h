// DelayLineBase: the ring-buffer half of a delay line: its maximum delay in milliseconds, the ring sized for
// it at the environment's sample rate, and the read interface over the ring.
#pragma once

#include "wave/AbstractDelay.h"
#include "wave/DelayFilterBase.h"

#include <cstdint>

// Writes every input block into the ring (clearing it when blocks stop being contiguous) and leaves the
// reading to the derived line. It also remembers how long its input has been quiet, so that the processing
// frame keeps running the graph until everything the ring still holds has come out.
// Thread: built and resized during setup or on a sample-rate change (resizing allocates); processing, the
// reads and isIdle on the audio thread.
class DelayLineBase : public wave::DelayFilterBase, public wave::AbstractDelay {
public:
    static constexpr float defaultMaximumMs = 50.0f;
    // The processor's silence threshold: quieter input cannot make the output audible.
    static constexpr float quietLevel = 1e-7f;

    float maximumDelayMs = defaultMaximumMs;
    // Per-sample read delays (fractional samples) of the block being read.
    wave::BasicBlock<float> delayValues;
    // The last resize did not get its memory (the ring is empty and reads silence); the next one retries.
    bool resizePending = false;

    explicit DelayLineBase(wave::Environment& environment, wave::Producer* input = nullptr);

    // Whole samples of delay for ms at rate, clamped to [0, 2^28]; NaN counts as 0.
    static int samplesFor(float ms, float rate);
    int maximumDelaySamples() const { return delay.maximumDelay; }

    void read(int samples, float* out, int n) override { delay.read(samples, out, n); }
    void readInterpolated(const float* samples, float* out, int n) override {
        delay.readInterpolated(samples, out, n);
    }

    bool isIdle() override { return quietSamples_ > static_cast<std::int64_t>(delay.maximumDelay) + 1; }
    void process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                 int mode) override;

protected:
    // The block written in this frame; a zero delay hands it on instead of copying it back out of the ring.
    const wave::BasicBlock<float>* written_ = nullptr;

    // Sizes the ring for the maximum at the current rate. Allocates only when the ring's size changes.
    void resizeRing();
    void clearRing();

private:
    static constexpr std::int64_t alwaysQuiet = std::int64_t{1} << 40;
    std::int64_t quietSamples_ = alwaysQuiet; // newest input samples at or below quietLevel

    void noteLoudness(const wave::BasicBlock<float>* in, int count);
};
