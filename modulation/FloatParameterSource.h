// FloatParameterSource and FloatParameterForwarder: producers whose block is a smoothed value's block, so
// a parameter-driven value can feed the graph like any signal (XY pads, a target's base value).
#pragma once

#include "modulation/FloatParameter.h"
#include "wave/Source.h"

// Owns its smoothed value. Thread: as FloatParameter; produce on the audio thread.
class FloatParameterSource : public wave::Source {
public:
    FloatParameter parameter;

    FloatParameterSource(wave::Environment& environment, float initial)
        : wave::Source(environment, OwnBlock::None), parameter(environment, initial) {
        mayRest = 1;
    }

    float currentValue() override { return parameter.currentValue(); }
    void produce(wave::BasicBlock<float>*, int count, int) override {
        currentBlock = parameter.render(count);
        if (parameter.isRamping() || parameter.connection() != nullptr) environment->noteRestless();
    }
};

// Outputs another object's smoothed value without owning it.
class FloatParameterForwarder : public wave::Source {
public:
    FloatParameter* parameter;

    FloatParameterForwarder(wave::Environment& environment, FloatParameter& forwarded)
        : wave::Source(environment, OwnBlock::None), parameter(&forwarded) {}

    float currentValue() override { return parameter->currentValue(); }
    void produce(wave::BasicBlock<float>*, int count, int) override { currentBlock = parameter->render(count); }
};
