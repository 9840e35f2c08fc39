// VolumeFilter: a gain stage (input and output gain, pan shares), optionally times a second signal, that
// passes its input through untouched at unity gain and outputs silence at zero gain.
#pragma once

#include "modulation/FloatParameter.h"
#include "wave/Filter.h"

#include <functional>

// Thread: configured during setup; gains change where the processor applies parameters; processing on the
// audio thread.
class VolumeFilter : public wave::Filter {
public:
    FloatParameter gain; // default 1

    explicit VolumeFilter(wave::Environment& environment, wave::Producer* input = nullptr);

    // A second signal the output is multiplied by; null for none.
    void setMultiplier(wave::Producer* producer) { multiplier_ = producer; }
    // Asked once per block whether the output is silent anyway (it then skips all work). Set during setup;
    // called on the audio thread, so it must not allocate or lock.
    void setSilencePredicate(std::function<bool()> predicate) { silent_ = std::move(predicate); }

    void process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count,
                 int mode) override;

private:
    wave::Producer* multiplier_ = nullptr;
    std::function<bool()> silent_;
};
