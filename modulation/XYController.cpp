// XYController: axis sources over −1 … 1 fed by their parameters.
#include "modulation/XYController.h"

// Each axis starts at 0, the centre of the −1 … 1 range set in the body.
XYController::AxisSource::AxisSource(wave::Environment& environment)
    : FloatParameterSource(environment, 0.0f) {
    parameter.setRange(-1.0f, 1.0f);
}

// The unit value the axis parameter hands its listeners becomes the source's value unchanged, so
// the parameter's unit range decides which part of −1 … 1 the pad can reach.
void XYController::AxisSource::parameterValueChanged(float unitValue, AbstractPluginParameter&) {
    parameter.setValue(unitValue);
}

XYController::XYController(wave::Environment& environment) : horizontal(environment), vertical(environment) {}

void XYController::listenTo(FloatPluginParameter& hor, FloatPluginParameter& ver) {
    hor.addValueListener(horizontal);
    ver.addValueListener(vertical);
}
