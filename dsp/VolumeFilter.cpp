// VolumeFilter: the shortcuts for silence and unity gain, and the per-sample product.
#include "dsp/VolumeFilter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float tolerance = 1.1920929e-7f;

} // namespace

VolumeFilter::VolumeFilter(wave::Environment& owner, wave::Producer* source)
    : wave::Filter(owner, source), gain(owner, 1.0f) {
    mayRest = 1;
}

void VolumeFilter::process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count, int) {
    count = std::min(count, out->count);
    if (silent_ && silent_()) {
        environment->noteRestless();
        currentBlock = &environment->zeroBlock;
        return;
    }
    const wave::BasicBlock<float>* g = gain.pull(count);
    // A constant gain within tolerance of zero gives the environment's zero block, so the
    // multiplier is never pulled in that case.
    if (g->isConstant() && std::fabs(g->data[0]) <= tolerance) {
        environment->noteRestless();
        currentBlock = &environment->zeroBlock;
        return;
    }
    const wave::BasicBlock<float>* m =
        multiplier_ != nullptr ? wave::pullBlock(*multiplier_, count) : nullptr;
    const bool unity = g->isConstant() && g->data[0] == 1.0f;
    // With unity gain and no multiplier the input block itself becomes the output, unchanged and
    // without writing to out.
    if (unity && m == nullptr) {
        currentBlock = in;
        return;
    }
    environment->noteRestless();
    const float* x = in->data;
    const float* gain = g->data;
    // A constant block is read through a stride of 0, so every sample takes data[0]; for example,
    // a constant gain of 0.5 gives gs = 0 and gain[i * 0] = 0.5 for each i.
    const int xs = in->isConstant() ? 0 : 1;
    const int gs = g->isConstant() ? 0 : 1;
    float* y = out->data;
    if (m == nullptr) {
        for (int i = 0; i < count; ++i)
            y[i] = x[i * xs] * gain[i * gs];
    } else {
        const float* k = m->data;
        const int ks = m->isConstant() ? 0 : 1;
        // Unity gain is an exact 1.0f, so its multiply is dropped here.
        if (unity)
            for (int i = 0; i < count; ++i)
                y[i] = x[i * xs] * k[i * ks];
        else
            for (int i = 0; i < count; ++i)
                y[i] = x[i * xs] * gain[i * gs] * k[i * ks];
    }
    out->flags = 0;
}
