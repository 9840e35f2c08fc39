// FloatParameterBus: a smoothed value that parameters and properties can assign to, the way the DSP's
// control inputs are fed from the parameter system.
#pragma once

#include "core/property/ValueAssignable.h"
#include "modulation/FloatParameter.h"

// Assigning sets the value with the automatic smoothing time (a jump while processing is stopped).
// Thread: as FloatParameter.
class FloatParameterBus : public ValueAssignable<float> {
public:
    FloatParameter parameter;

    FloatParameterBus(wave::Environment& environment, float initial) : parameter(environment, initial) {}

    using ValueAssignable<float>::assign;
    void assign(float value, std::intptr_t, std::intptr_t) override { parameter.setValue(value); }
};
