// Router: the cross-fade on selection and the pass-through once it has settled.
#include "dsp/Router.h"

#include <algorithm>

// Each input gets its own gain parameter, limited to 0 … 1; with inputs 3 the gains start at 1, 0,
// 0.
Router::Router(wave::Environment& owner, int inputs)
    : wave::Source(owner), selectedInput(this, 0), glideTime(this, 20.0f) {
    mayRest = 1;
    // A negative input count leaves no inputs, and connect and setGain then ignore every index.
    inputs_.resize(static_cast<std::size_t>(std::max(inputs, 0)));
    for (std::size_t k = 0; k < inputs_.size(); ++k) {
        inputs_[k].gain = std::make_unique<FloatParameter>(owner, k == 0 ? 1.0f : 0.0f);
        inputs_[k].gain->setRange(0.0f, 1.0f);
    }
}

void Router::unsettle() {
    // Runs before any gain gets a new value, so only the first change after settling passes the
    // settled time on to the gains; later calls find settled_ already false.
    if (!settled_) return;
    settled_ = false;
    for (Input& input : inputs_)
        input.gain->settledUntil(settledUntil_);
}

void Router::settle(int count) {
    // An empty input list counts as settled, since all_of holds on no elements.
    settled_ = std::all_of(inputs_.begin(), inputs_.end(), [](const Input& input) {
        return !input.gain->isRamping() && input.gain->connection() == nullptr;
    });
    settledUntil_ = environment->currentTime + count;
}

void Router::connect(int index, wave::Producer* source) {
    if (index < 0 || index >= inputCount()) return;
    unsettle();
    inputs_[static_cast<std::size_t>(index)].source = source;
    // Forgetting the pass-through sends the next produce through produceMoving, which decides
    // afresh whether to mix or forward.
    passThrough_ = nullptr;
}

void Router::setGain(int index, float value, float glideMs) {
    if (index < 0 || index >= inputCount()) return;
    unsettle();
    inputs_[static_cast<std::size_t>(index)].gain->setValue(value, glideMs);
    passThrough_ = nullptr;
}

void Router::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property != &selectedInput) return;
    unsettle();
    const int selected = selectedInput.value();
    // A selection outside 0 … inputCount−1 glides every gain to 0, so the router falls silent.
    for (int k = 0; k < inputCount(); ++k)
        inputs_[static_cast<std::size_t>(k)].gain->setValue(k == selected ? 1.0f : 0.0f, glideTime.value());
    passThrough_ = nullptr;
}

void Router::produce(wave::BasicBlock<float>* block, int count, int) {
    count = std::min(count, block->count);
    if (settled_) {
        // Nothing moves: the gains are left alone (unsettle accounts for them) and the source is forwarded.
        settledUntil_ = environment->currentTime + count;
        currentBlock =
            passThrough_ != nullptr ? wave::pullBlock(*passThrough_, count) : &environment->zeroBlock;
        return;
    }
    produceMoving(block, count);
}

void Router::produceMoving(wave::BasicBlock<float>* block, int count) {
    environment->noteRestless();
    // The gains render while anything may move: they must stay running, or the next switch would jump
    // instead of gliding.
    auto audible = [](const wave::BasicBlock<float>* g) { return !(g->isConstant() && g->data[0] == 0.0f); };
    int used = 0;
    const Input* first = nullptr;
    for (Input& input : inputs_) {
        // An input counts only when it is connected and its gain block is not a constant 0; first
        // is the earliest such input.
        const wave::BasicBlock<float>* g = input.gain->pull(count);
        if (input.source == nullptr || !audible(g)) continue;
        if (used++ == 0) first = &input;
    }
    // A pass-through kept from an earlier block, while settle found a gain still ramping or
    // driven, goes on being forwarded without mixing.
    if (passThrough_ != nullptr) {
        currentBlock = wave::pullBlock(*passThrough_, count);
        return;
    }
    if (used == 0) {
        currentBlock = &environment->zeroBlock;
        settle(count);
        return;
    }
    const wave::BasicBlock<float>* firstGain = first->gain->pull(count);
    // Example: once a switch from input 0 to input 1 has glided out, gain 0 is a constant 0 and
    // gain 1 a constant 1, so input 1's block is forwarded as it is.
    if (used == 1 && firstGain->isConstant() && firstGain->data[0] == 1.0f) {
        currentBlock = wave::pullBlock(*first->source, count);
        passThrough_ = first->source;
        settle(count);
        return;
    }
    float* y = block->data;
    std::fill(y, y + count, 0.0f);
    for (Input& input : inputs_) {
        const wave::BasicBlock<float>* g = input.gain->pull(count); // this frame's block again
        if (input.source == nullptr || !audible(g)) continue;
        const wave::BasicBlock<float>* signal = wave::pullBlock(*input.source, count);
        const float* x = signal->data;
        const float* k = g->data;
        // A constant block is read with stride 0, so every sample reuses data[0].
        const int xs = signal->isConstant() ? 0 : 1;
        const int ks = g->isConstant() ? 0 : 1;
        for (int i = 0; i < count; ++i)
            y[i] += x[i * xs] * k[i * ks];
    }
    block->flags = 0;
}
