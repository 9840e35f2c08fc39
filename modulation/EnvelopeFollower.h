// EnvelopeFollower: the modulation source that follows the level of an audio signal in dB, with separate
// attack and release times.
#pragma once

#include "modulation/FloatParameterBus.h"
#include "wave/Filter.h"

// Output: 0 at −60 dB and below, 1 at 0 dB full scale, above 1 for louder signals. Construction starts the
// level at −180 dB (an output of −3) and there is no reset: the first blocks rise from there.
// Thread: built, the input and the inputs' producers connected during setup; the times change where the
// processor applies parameters; processing on the audio thread.
class EnvelopeFollower : public wave::Filter {
public:
    // Seconds in which a step of the level is followed by 90 %.
    FloatParameterBus attackTime;  // 0.0005 … 10, 0.0005
    FloatParameterBus releaseTime; // 0.0005 … 10, 0.1
    FloatParameterBus outputGain;  // −2 … 2, 1; the output is multiplied by it

    explicit EnvelopeFollower(wave::Environment& environment, wave::Producer* input = nullptr);

    // The followed level in dB above −60.
    float level() const { return level_; }

    void process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                 int mode) override;

private:
    // A smoothing coefficient and the length in samples it was computed for.
    struct Coefficient {
        float length = -1.0f;
        float value = 1.0f;
        float forLength(float samples);
    };

    float level_ = -180.0f;
    Coefficient attack_;
    Coefficient release_;
};
