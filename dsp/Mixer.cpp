// Mixer: the summing fast path with its pass-through and constant-block shortcuts, and the general
// per-sample combinations.
#include "dsp/Mixer.h"

#include <algorithm>
#include <cmath>

namespace {

// The floor for Divide's numerator and divisor, and the divisor threshold of DivideHold.
constexpr float tiny = 1e-9f;

// An exact comparison, unlike GenericFilter's tolerant one: only a gain of exactly 0 or 1 takes a
// shortcut.
bool constantAt(const wave::BasicBlock<float>* block, float value) {
    return block->isConstant() && block->data[0] == value;
}

} // namespace

Mixer::Mixer(wave::Environment& owner, int inputs)
    : wave::Source(owner), inputCount(this, std::max(inputs, 0)), operation(this, Operation::Sum) {
    mayRest = 1;
    resizeInputs();
}

void Mixer::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    // Any property change drops the settled snapshot first, because it records the inputs and
    // gains of the old configuration.
    unsettle();
    if (property == &inputCount) resizeInputs();
    updateFastPath();
}

// Shrinking drops the last inputs. Each new input gets its own gain parameter, 1 by default within
// 0 … 1. Gains are held through unique_ptr, so a parameter keeps its address when the vector
// grows.
void Mixer::resizeInputs() {
    const auto wanted = static_cast<std::size_t>(std::max(inputCount.value(), 0));
    inputs_.resize(std::min(inputs_.size(), wanted));
    while (inputs_.size() < wanted) {
        Input input;
        input.gain = std::make_unique<FloatParameter>(*environment, 1.0f);
        input.gain->setRange(0.0f, 1.0f);
        inputs_.push_back(std::move(input));
    }
    updateFastPath();
}

void Mixer::connect(int index, wave::Producer* source) {
    // An index out of range is ignored. Connecting unsettles because the snapshot may name the old
    // source, and the fast-path test is redone because a null source turns the fast path off.
    if (index < 0 || index >= static_cast<int>(inputs_.size())) return;
    unsettle();
    inputs_[static_cast<std::size_t>(index)].source = source;
    updateFastPath();
}

void Mixer::setGain(int index, float value, float timeMs) {
    if (index < 0 || index >= static_cast<int>(inputs_.size())) return;
    // Without unsettling, the snapshot would keep serving the old gain value.
    unsettle();
    inputs_[static_cast<std::size_t>(index)].gain->setValue(value, timeMs);
}

// On leaving the settled state, each gain is handed settledUntil_. That is the end time of the
// last block served from the snapshot, during which the gains were not pulled.
void Mixer::unsettle() {
    if (!settled_) return;
    settled_ = false;
    for (Input& input : inputs_)
        input.gain->settledUntil(settledUntil_);
}

// A snapshot is taken only when no gain ramps and none is connected, so each gain is its constant
// target. Any ramping or connected gain returns with settled_ still false, and the next block
// pulls gains again.
void Mixer::settle(int count) {
    settledUntil_ = environment->currentTime + count;
    settledCount_ = 0;
    // The snapshot arrays take at most fastPathLimit entries. settle is only reached on the fast
    // path, where the inputs number at most fastPathLimit.
    for (std::size_t k = 0; k < inputs_.size(); ++k) {
        const FloatParameter& gain = *inputs_[k].gain;
        if (gain.isRamping() || gain.connection() != nullptr) return;
        const float value = gain.targetValue();
        if (value == 0.0f) continue;
        settledInputs_[settledCount_] = static_cast<int>(k);
        settledGains_[settledCount_] = value;
        ++settledCount_;
    }
    // Example: gains 0, 1, 0 leave a single entry, input 1 at gain 1, so its source becomes the
    // pass-through. Gains 0, 0.5 leave no pass-through.
    settledPassThrough_ = settledCount_ == 1 && settledGains_[0] == 1.0f
                              ? inputs_[static_cast<std::size_t>(settledInputs_[0])].source
                              : nullptr;
    settled_ = true;
}

void Mixer::updateFastPath() {
    // The fast path needs every input connected, because produceSumMoving pulls each non-zero
    // input's source without a null check.
    fastPath_ =
        operation.value() == Operation::Sum && inputs_.size() <= fastPathLimit &&
        std::all_of(inputs_.begin(), inputs_.end(), [](const Input& i) { return i.source != nullptr; });
}

void Mixer::produce(wave::BasicBlock<float>* block, int count, int) {
    count = std::min(count, block->count);
    if (fastPath_)
        produceSum(block, count);
    else
        produceGeneral(block, count);
}

void Mixer::produceSum(wave::BasicBlock<float>* block, int count) {
    // The settled pass-through, the common case, stays small; everything else is out of line.
    if (settled_ && settledPassThrough_ != nullptr) {
        // Settled pass-through: the source's own block is exposed, no gain is pulled and only
        // settledUntil_ moves on.
        settledUntil_ = environment->currentTime + count;
        currentBlock = wave::pullBlock(*settledPassThrough_, count);
        return;
    }
    produceSumMoving(block, count);
}

void Mixer::produceSumMoving(wave::BasicBlock<float>* block, int count) {
    environment->noteRestless();
    // Inputs whose gain is constantly 0 are not even pulled: an unused branch costs nothing.
    const float* gains[fastPathLimit];
    bool constantGains[fastPathLimit];
    const wave::BasicBlock<float>* signals[fastPathLimit];
    int used = 0;
    // When settled, the snapshot gains are treated as constant and the gain parameters are not
    // pulled.
    if (settled_) {
        settledUntil_ = environment->currentTime + count;
        for (; used < settledCount_; ++used) {
            gains[used] = &settledGains_[used];
            constantGains[used] = true;
            signals[used] =
                wave::pullBlock(*inputs_[static_cast<std::size_t>(settledInputs_[used])].source, count);
        }
    } else {
        for (Input& input : inputs_) {
            const wave::BasicBlock<float>* g = input.gain->pull(count);
            if (constantAt(g, 0.0f)) continue;
            gains[used] = g->data;
            constantGains[used] = g->isConstant();
            signals[used] = wave::pullBlock(*input.source, count);
            ++used;
        }
        // settle runs after this block's gains were pulled, so the next block can be served from
        // the snapshot.
        settle(count);
    }
    // When every gain is zero, the environment's shared zero block is exposed.
    if (used == 0) {
        currentBlock = &environment->zeroBlock;
        return;
    }
    // A single input at constant gain 1 exposes its block unchanged, whether or not the mixer is
    // settled.
    if (used == 1 && constantGains[0] && gains[0][0] == 1.0f) {
        currentBlock = signals[0];
        return;
    }
    float* y = block->data;
    bool constant = true;
    for (int k = 0; k < used; ++k) {
        const float* x = signals[k]->data;
        const float* g = gains[k];
        const bool xc = signals[k]->isConstant(), gc = constantGains[k];
        constant = constant && xc && gc;
        // The first input writes y and later inputs add to it, so y needs no clearing.
        if (k == 0) {
            if (xc && gc)
                std::fill(y, y + count, x[0] * g[0]);
            else if (xc)
                for (int i = 0; i < count; ++i)
                    y[i] = x[0] * g[i];
            else if (gc)
                for (int i = 0; i < count; ++i)
                    y[i] = x[i] * g[0];
            else
                for (int i = 0; i < count; ++i)
                    y[i] = x[i] * g[i];
        } else {
            if (xc && gc) {
                const float v = x[0] * g[0];
                for (int i = 0; i < count; ++i)
                    y[i] += v;
            } else if (xc) {
                for (int i = 0; i < count; ++i)
                    y[i] += x[0] * g[i];
            } else if (gc) {
                for (int i = 0; i < count; ++i)
                    y[i] += x[i] * g[0];
            } else {
                for (int i = 0; i < count; ++i)
                    y[i] += x[i] * g[i];
            }
        }
    }
    // The block is constant only when every signal and gain was constant, and then every sample of
    // y holds the same sum.
    block->flags = constant ? wave::BasicBlock<float>::Constant : 0;
}

void Mixer::produceGeneral(wave::BasicBlock<float>* block, int count) {
    environment->noteRestless();
    const Operation op = operation.value();
    // For these operations the first input enters as a magnitude. Sum, Subtract, Multiply, Max and
    // Min start from its signed value.
    const bool magnitudeFirst = op == Operation::MaxMagnitude || op == Operation::Ratio ||
                                op == Operation::Divide || op == Operation::DivideHold;
    float* y = block->data;
    bool first = true;
    for (Input& input : inputs_) {
        // An unconnected input is skipped entirely; its gain is not pulled.
        if (input.source == nullptr) continue;
        const wave::BasicBlock<float>* gb = input.gain->pull(count);
        const wave::BasicBlock<float>* xb = wave::pullBlock(*input.source, count);
        const float* g = gb->data;
        const float* s = xb->data;
        const int gs = gb->isConstant() ? 0 : 1;
        const int xs = xb->isConstant() ? 0 : 1;
        if (first) {
            // The common case, a per-sample signal at constant gain, gets its own loop.
            if (xs == 1 && gs == 0) {
                const float k = g[0];
                if (magnitudeFirst)
                    for (int i = 0; i < count; ++i)
                        y[i] = std::fabs(s[i] * k);
                else
                    for (int i = 0; i < count; ++i)
                        y[i] = s[i] * k;
            } else {
                for (int i = 0; i < count; ++i) {
                    const float x = s[i * xs] * g[i * gs];
                    y[i] = magnitudeFirst ? std::fabs(x) : x;
                }
            }
            first = false;
            continue;
        }
        // The level mixers feeding detectors take the largest magnitude over plain signals: their own loop.
        if (op == Operation::MaxMagnitude && xs == 1 && gs == 0) {
            const float k = g[0];
            for (int i = 0; i < count; ++i)
                y[i] = std::max(std::fabs(s[i] * k), y[i]);
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const float x = s[i * xs] * g[i * gs];
            const float a = std::fabs(x);
            switch (op) {
            case Operation::Sum:
                y[i] += x;
                break;
            case Operation::Subtract:
                y[i] -= x;
                break;
            case Operation::MaxMagnitude:
                y[i] = std::max(a, y[i]);
                break;
            case Operation::Multiply:
                y[i] *= x;
                break;
            case Operation::Ratio: {
                // Ratio example: y 0.5 with |x| 2 gives 0.25, and y 3 with |x| 2 gives 1. |x| 0 or
                // a negative quotient gives 0.
                const float q = a > 0.0f ? y[i] / a : 0.0f;
                y[i] = q > 0.0f ? std::min(q, 1.0f) : 0.0f;
                break;
            }
            case Operation::Divide:
                // Both sides are floored at tiny. Example: y 0 and |x| 0 give 1e-9 / 1e-9 = 1, and
                // y 0.5 with |x| 0 gives 5e8.
                y[i] = std::max(y[i], tiny) / std::max(a, tiny);
                break;
            case Operation::DivideHold:
                // held_ persists across samples and blocks. When the divisor is at most tiny, the
                // last quotient is repeated.
                if (a > tiny) held_ = y[i] / a;
                y[i] = held_;
                break;
            case Operation::Max:
                y[i] = std::max(x, y[i]);
                break;
            case Operation::Min:
                y[i] = std::min(x, y[i]);
                break;
            }
        }
    }
    // No connected input: the shared zero block is exposed.
    if (first) {
        currentBlock = &environment->zeroBlock;
        return;
    }
    // General results are always flagged per sample, even when every input was constant.
    block->flags = 0;
}
