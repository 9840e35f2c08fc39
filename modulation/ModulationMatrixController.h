// ModulationMatrix::Controller: the slot-editing interface (what each slot connects, and the operations
// the editor and preset loading use: find a free slot, clear, swap and sort slots), with one realisation
// on the matrix's own records. The realisation on the slot parameters is ModMatrixParamController.
#pragma once

#include "modulation/ModulationMatrix.h"

#include <vector>

// Thread: as the realisation (the parameter controller on the main thread; the internal one where the
// matrix lives).
class ModulationMatrix::Controller {
public:
    virtual ~Controller() = default;

    // Slots in use.
    virtual int slotCount() const = 0;
    // The first target number of the slot levels (slot k's level is levelTargetBase + k).
    virtual int levelTargetBase() const = 0;
    virtual int source(int slot) const = 0; // −1: none
    virtual void setSource(int slot, int source) = 0;
    virtual int target(int slot) const = 0; // −1: none
    virtual void setTarget(int slot, int target) = 0;
    virtual bool bypassed(int slot) const = 0;
    virtual void setBypassed(int slot, bool bypassed) = 0;
    virtual bool inverted(int slot) const = 0;
    virtual void setInverted(int slot, bool inverted) = 0;
    // The slot's level as this controller stores it (the Level parameter's value, or the level's unit value).
    virtual float level(int slot) const = 0;
    virtual void setLevel(int slot, float level) = 0;
    // Whether the slot's connection is active (valid and not refused by the loop test).
    virtual bool isActive(int slot) const = 0;
    // Bracket a group of edits that belong together.
    virtual void beginChange() {}
    virtual void endChange() {}

    // The first slot with neither source nor target; else the first slot whose connection is not active;
    // else −1.
    int findFreeSlot() const;
    // The slots whose target (source) is the given number, ascending.
    void slotsWithTarget(int target, std::vector<int>& slots) const;
    void slotsWithSource(int source, std::vector<int>& slots) const;
    // No source, no target, not inverted, not bypassed, level 0.
    void clearSlot(int slot);
    // Exchanges everything of two slots; slots that modulated the level of one now modulate the other's.
    void swapSlots(int a, int b);
    // Orders slots 0 … n−1 by source (none last), then by target (none last).
    void sortSlots(int n);
};

// The controller over the matrix's own connection records.
// Thread: where the matrix lives (the audio thread in a processor).
class ModulationMatrix::InternalController : public ModulationMatrix::Controller {
public:
    explicit InternalController(ModulationMatrix& matrix) : matrix_(matrix) {}

    int slotCount() const override { return matrix_.slotCount(); }
    int levelTargetBase() const override { return matrix_.levelTarget(0); }
    int source(int slot) const override { return matrix_.connection(slot).source; }
    void setSource(int slot, int source) override { matrix_.setSlotSource(slot, source); }
    int target(int slot) const override { return matrix_.connection(slot).target; }
    void setTarget(int slot, int target) override { matrix_.setSlotTarget(slot, target); }
    bool bypassed(int slot) const override { return matrix_.connection(slot).bypassed; }
    void setBypassed(int slot, bool bypassed) override { matrix_.setSlotBypassed(slot, bypassed); }
    bool inverted(int slot) const override { return matrix_.connection(slot).inverted; }
    void setInverted(int slot, bool inverted) override { matrix_.setSlotInverted(slot, inverted); }
    float level(int slot) const override { return matrix_.target(matrix_.levelTarget(slot)).baseUnitValue; }
    void setLevel(int slot, float level) override { matrix_.setBaseValue(matrix_.levelTarget(slot), level); }
    bool isActive(int slot) const override {
        return matrix_.connection(slot).state != ModulationMatrix::Inactive;
    }

private:
    ModulationMatrix& matrix_;
};
