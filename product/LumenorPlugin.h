// The product's model: the generic model with the product's identity, its 709 parameters and the slot
// editing of its modulation matrix. Presets, settings and the editor grow into it.
#pragma once

#include "modulation/ModulationMatrixProcessor.h"
#include "product/LumenorIdentity.h"
#include "product/LumenorModulation.h"
#include "product/LumenorParameters.h"

class LumenorPlugin : public ModulationMatrixPlugin, public LumenorParameters {
public:
    LumenorPlugin()
        : ModulationMatrixPlugin(lumenorPluginInfo(), lumenorMatrixDescription()),
          LumenorParameters(static_cast<GenericParameterOwner&>(*this)) {
        setMatrixSlots(slots, lumenorSlotParameters(*this));
        // Removing a source or target set deletes and renumbers the slots that use it.
        setSlotEditor(&matrixController());
    }
};
