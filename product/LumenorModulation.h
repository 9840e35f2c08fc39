// The product's modulation matrix: which of the 34 sources is of which kind and owns which targets, the
// output range and depths of each of the 113 targets, and the slot parameters that edit the 24 slots.
#pragma once

#include "modulation/ModMatrixParamController.h"
#include "modulation/ModulationMatrix.h"

class LumenorParameters;

// Any thread: the same data every time.
ModulationMatrix::Description lumenorMatrixDescription();

// The five parameters of each of the 24 slots of a parameter copy, in slot order.
std::vector<ModMatrixParamController::SlotParameters> lumenorSlotParameters(LumenorParameters& parameters);
