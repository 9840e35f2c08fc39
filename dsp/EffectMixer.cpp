// EffectMixer: the panning laws and the blend.
#include "dsp/EffectMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

EffectMixer::EffectMixer(wave::Environment& owner, wave::Producer* sourceA, wave::Producer* sourceB)
    : wave::Source(owner), a(sourceA), b(sourceB), balance(owner, 0.0f),
      panningLaw(this, PanningLaw::FullAtCentre) {
    // The balance runs from −1 (all A) to +1 (all B), which is the range gains() is written for.
    balance.setRange(-1.0f, 1.0f);
    mayRest = 1;
}

// Example at g = 0.5: FullAtCentre gives A 0.5 and B 1; Linear gives B 0.75 and A 0.25. EqualPower
// takes A as sqrt(1 − s²), which is the cosine; the max keeps rounding from making it negative.
void EffectMixer::gains(PanningLaw law, float g, float& gainA, float& gainB) {
    switch (law) {
    case PanningLaw::FullAtCentre:
        gainA = 1.0f - std::max(g, 0.0f);
        gainB = 1.0f + std::min(g, 0.0f);
        return;
    case PanningLaw::Linear:
        gainB = (g + 1.0f) * 0.5f;
        gainA = 1.0f - gainB;
        return;
    case PanningLaw::EqualPower: {
        const float s = std::sin((g + 1.0f) * (std::numbers::pi_v<float> / 4.0f));
        gainB = s;
        gainA = std::sqrt(std::max(1.0f - s * s, 0.0f));
        return;
    }
    }
    // Only reached for a value outside the three laws, which then mutes both inputs.
    gainA = gainB = 0.0f;
}

void EffectMixer::produce(wave::BasicBlock<float>* block, int count, int) {
    // Never write past the block's capacity.
    count = std::min(count, block->count);
    const wave::BasicBlock<float>* g = balance.pull(count);
    const wave::Environment& env = *environment;
    // A constant balance at an end passes that input's own block on as the result, with no copy
    // and no restless note.
    if (g->isConstant() && g->data[0] <= -1.0f) {
        currentBlock = a != nullptr ? wave::pullBlock(*a, count) : &env.zeroBlock;
        return;
    }
    if (g->isConstant() && g->data[0] >= 1.0f) {
        currentBlock = b != nullptr ? wave::pullBlock(*b, count) : &env.zeroBlock;
        return;
    }
    environment->noteRestless();
    const wave::BasicBlock<float>* blockA = a != nullptr ? wave::pullBlock(*a, count) : &env.zeroBlock;
    const wave::BasicBlock<float>* blockB = b != nullptr ? wave::pullBlock(*b, count) : &env.zeroBlock;
    const float* x = blockA->data;
    const float* z = blockB->data;
    // A constant block holds its value in data[0]; stride 0 reads it for every sample.
    const int xs = blockA->isConstant() ? 0 : 1;
    const int zs = blockB->isConstant() ? 0 : 1;
    float* y = block->data;
    const PanningLaw law = panningLaw.value();
    // A constant balance needs the gains only once per block.
    if (g->isConstant()) {
        float ga, gb;
        gains(law, g->data[0], ga, gb);
        for (int i = 0; i < count; ++i)
            y[i] = ga * x[i * xs] + gb * z[i * zs];
    } else {
        for (int i = 0; i < count; ++i) {
            float ga, gb;
            gains(law, g->data[i], ga, gb);
            y[i] = ga * x[i * xs] + gb * z[i * zs];
        }
    }
    // The mix is constant only when the balance and both inputs are.
    block->flags = g->isConstant() && xs == 0 && zs == 0 ? wave::BasicBlock<float>::Constant : 0;
}
