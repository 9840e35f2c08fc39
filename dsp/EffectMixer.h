// EffectMixer: a two-input balance (dry/wet) with three panning laws. At either end of the balance it
// forwards that input's block untouched.
#pragma once

#include "core/property/Property.h"
#include "modulation/FloatParameter.h"
#include "wave/Source.h"

// Thread: built during setup; the law and the balance change where the processor applies parameters;
// produce runs on the audio thread.
class EffectMixer : public wave::Source, public PropertyOwner {
public:
    // Stored as the property's value; gains of A and B for balance g in [−1, 1].
    enum class PanningLaw : int {
        FullAtCentre = 0, // 1 − max(g, 0) and 1 + min(g, 0): both full at the centre
        Linear = 1,       // (1 − g)/2 and (1 + g)/2
        EqualPower = 2,   // cos and sin of (g + 1)·π/4
    };

    wave::Producer* a;
    wave::Producer* b;
    FloatParameter balance; // −1 all A … +1 all B
    Property<PanningLaw> panningLaw;

    EffectMixer(wave::Environment& environment, wave::Producer* a, wave::Producer* b);

    void produce(wave::BasicBlock<float>* block, int count, int mode) override;
    void propertyChanged(const AbstractProperty*, std::intptr_t, std::intptr_t) override {}

    // The two gains at balance g under a law.
    static void gains(PanningLaw law, float g, float& gainA, float& gainB);
};
