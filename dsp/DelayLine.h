// DelayLine: a delay whose time may move per sample without clicks. The time glides through a critically
// damped two-pole smoother (5 Hz) and is read between samples while it moves; once it has settled on a
// whole sample the line is a plain block copy out of the ring.
#pragma once

#include "core/property/Property.h"
#include "dsp/DelayLineBase.h"
#include "modulation/FloatParameter.h"

#include <cstdint>
#include <limits>
#include <vector>

// Thread: built, linked and given its maximum during setup; properties change where the processor applies
// parameters, between blocks. reset runs at construction and from the environment's resets and sample-rate
// changes; it allocates only when the ring's size changes, which a new sample rate or maximum causes.
// Processing on the audio thread.
class DelayLine : public DelayLineBase, public PropertyOwner {
public:
    // Stored as the property's value: the unit of the delay-time parameter.
    enum class DelayInterpretation : int {
        Milliseconds = 0,
        Samples = 1,
    };
    // Stored as the property's value: how the ring is read while the delay moves.
    enum class ReadType : int {
        Interpolated = 0,        // linear interpolation between the two samples around the delay
        FadeCurved = 1,          // whole-sample taps, 85 ms cross-fade on a falling exponential
        FadeLinear = 2,          // whole-sample taps, 200 ms linear cross-fade; ignores the glide
        AllPassInterpolated = 3, // first-order all-pass: keeps the highs that linear interpolation dulls
    };

    static constexpr float defaultGlideFrequency = 5.0f; // Hz
    static constexpr double damping = 2.0;               // critical damping
    static constexpr double settledDistance = 0.001;     // samples from the whole-sample target
    static constexpr float curvedFadeMs = 85.0f;
    static constexpr float linearFadeMs = 200.0f;

    // ms or samples (delayInterpretation), 0 … the maximum delay.
    FloatParameter delayTime;
    Property<DelayInterpretation> delayInterpretation;
    Property<ReadType> readType;
    Property<bool> smoothingEnabled;
    Property<float> glideFrequency; // Hz
    // Lines that take this line's smoother coefficient and cross-fade resets (the other channels of one
    // delay). Linked during setup; they must outlive this line.
    std::vector<DelayLine*> linkedLines;

    explicit DelayLine(wave::Environment& environment, wave::Producer* input = nullptr);

    void link(DelayLine& other) { linkedLines.push_back(&other); }
    void setMaximumDelay(float ms);
    // Resizes the ring for the sample rate when needed, re-ranges the delay time, restarts the glide,
    // forgets the fades and clears the ring.
    void reset() override;
    // Recomputes the smoother coefficient and restarts the glide, here and in the linked lines.
    void updateSmoothing();
    // The smoothed delay (samples) at the last sample the glide computed.
    double smoothedDelay() const { return glide_.position; }
    // The whole-sample delay the last block aimed at.
    int delaySamples() const { return target_; }

    void process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                 int mode) override;
    void readDelayed(wave::BasicBlock<float>* out, int count, int mode) override;
    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    struct Glide {
        double coefficient = 0.0; // g
        double position = 0.0;    // e, samples
        double velocity = 0.0;    // v
        bool restart = true;      // the next per-sample block starts at its first target, at rest
    };
    // Cross-fade between two whole-sample taps (FadeCurved, FadeLinear).
    struct Fade {
        int current = 0; // the tap faded in, or heard alone
        int old = 0;     // the tap faded out
        int position = 0;
        int length = 1;
        bool running = false;
        bool started = false; // false until the first block has taken its tap without a fade
    };

    Glide glide_;
    Fade fade_;
    float allPassOutput_ = 0.0f; // y_prev of the all-pass read
    int target_ = 0;
    // The delay-time value and sample rate target_ was last worked out at (NaN: nothing since the last
    // reset).
    float targetValue_ = std::numeric_limits<float>::quiet_NaN();
    float targetRate_ = 0.0f;

    double coefficient() const;
    void resetFades();
    double samplesOf(float value) const;
    int targetOf(float value) const;
    void computeDelays(const wave::BasicBlock<float>* time, int count);
    void readWhole(int tap, wave::BasicBlock<float>* out, int count);
    void readAllPass(float* out, int count);
    void readFade(int target, bool curved, wave::BasicBlock<float>* out, int count);
};
