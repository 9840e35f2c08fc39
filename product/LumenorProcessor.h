// The product's processor with its own copy of the 709 parameters and the modulation matrix they drive.
// Until the filter graph is assembled, each channel's output is its main input, so the frame around it
// (silence, splitting, clean output) already works end to end.
#pragma once

#include "modulation/ModulationMatrixProcessor.h"
#include "product/LumenorIdentity.h"
#include "product/LumenorModulation.h"
#include "product/LumenorParameters.h"

class LumenorProcessor : public ModulationMatrixProcessor, public LumenorParameters {
public:
    explicit LumenorProcessor(int layoutIndex)
        : ModulationMatrixProcessor(lumenorPluginInfo(), layoutIndex, lumenorMatrixDescription()),
          LumenorParameters(static_cast<GenericParameterOwner&>(*this)) {
        setMidiStateParameter(receiveMidi.id());
        setModulationTargetOwner(this);
        attachSlotParameters(lumenorSlotParameters(*this));
        for (int c = 0; c < channelCount(); ++c)
            channel(c).output = &channel(c).mainInput;
    }
};
