// ModMatrixParamController: the slot-editing interface realised on the slot parameters, so that every
// edit is undoable, automatable and stored in presets, and reaches the processor's matrix through the
// normal parameter changes. It is also the slot editor that removing a source or target set uses.
#pragma once

#include "modulation/ModulationMatrixController.h"
#include "parameters/AbstractParameterSetList.h"
#include "parameters/ISlotEditor.h"
#include "parameters/IndexedPluginParameter.h"

#include <cstdint>
#include <vector>

class GenericParameterOwner;

// Thread: main thread (the model's parameters).
class ModMatrixParamController : public ModulationMatrix::Controller, public ISlotEditor {
public:
    // The five parameters of one slot. Source and Target are menus whose typed value is the number + 1.
    struct SlotParameters {
        IndexedPluginParameter<int>* source = nullptr;
        AbstractPluginParameter* level = nullptr;
        IndexedPluginParameter<bool>* bypassed = nullptr;
        IndexedPluginParameter<bool>* inverted = nullptr;
        IndexedPluginParameter<int>* target = nullptr;
    };

    ModMatrixParamController(GenericParameterOwner& owner, AbstractParameterSetList& slotList,
                             std::vector<SlotParameters> slots,
                             const ModulationMatrix::Description& description);

    int slotCount() const override;
    int levelTargetBase() const override { return description_.parameterTargetCount; }
    int source(int slot) const override;
    void setSource(int slot, int source) override;
    int target(int slot) const override;
    void setTarget(int slot, int target) override;
    bool bypassed(int slot) const override;
    void setBypassed(int slot, bool bypassed) override;
    bool inverted(int slot) const override;
    void setInverted(int slot, bool inverted) override;
    float level(int slot) const override;
    void setLevel(int slot, float level) override;
    bool isActive(int slot) const override;
    void beginChange() override;
    void endChange() override;

    // ISlotEditor.
    void slotsWithTarget(int target, std::vector<int>& slots) const override {
        Controller::slotsWithTarget(target, slots);
    }
    void slotsWithSource(int source, std::vector<int>& slots) const override {
        Controller::slotsWithSource(source, slots);
    }
    void deleteSlot(int slot) override { slotList_.removeSet(slot); }
    void moveTargets(int begin, int end, int offset) override;
    void moveSources(int begin, int end, int offset) override;
    const AbstractParameterSetList* slotList() const override { return &slotList_; }

private:
    GenericParameterOwner& owner_;
    AbstractParameterSetList& slotList_;
    std::vector<SlotParameters> slots_;
    ModulationMatrix::Description description_;
    mutable std::vector<std::uint8_t> visited_;
    mutable std::vector<int> pending_;

    const SlotParameters* at(int slot) const;
};
