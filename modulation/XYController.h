// XYController: the two axes of an XY pad as modulation sources, each a smoothed value that follows its
// axis parameter.
#pragma once

#include "modulation/FloatParameterSource.h"
#include "parameters/FloatPluginParameter.h"

#include <array>

// Thread: built and attached to its parameters during setup; the parameters notify where the processor
// applies them (the audio thread), and the sources render there.
class XYController {
public:
    enum class Axis : int { Horizontal = 0, Vertical = 1 };

    // One axis: a source over −1 … 1 that glides to each new position of its parameter (a jump while
    // processing is stopped).
    class AxisSource : public FloatParameterSource, public IParameterValueListener<float> {
    public:
        explicit AxisSource(wave::Environment& environment);
        void parameterValueChanged(float unitValue, AbstractPluginParameter& parameter) override;
    };

    AxisSource horizontal;
    AxisSource vertical;

    explicit XYController(wave::Environment& environment);

    // Makes the two sources listen to the controller's axis parameters.
    void listenTo(FloatPluginParameter& hor, FloatPluginParameter& ver);
    // Both axes run, or neither (a controller not in use costs nothing).
    void setActive(bool on) {
        horizontal.setActive(on);
        vertical.setActive(on);
    }
    AxisSource& source(Axis axis) { return axis == Axis::Horizontal ? horizontal : vertical; }
    // The matrix source numbers of controller index k (0 … 3).
    static int sourceNumber(int k, Axis axis) { return 2 * k + static_cast<int>(axis); }
};
