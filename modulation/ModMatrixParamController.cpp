// ModMatrixParamController: reading and writing slots through their parameters.
#include "modulation/ModMatrixParamController.h"

#include "modulation/ModulationLoopTest.h"
#include "parameters/GenericParameterOwner.h"

#include <cmath>
#include <utility>

namespace {

// The menu's unit value is the number + 1, so rounding it and subtracting 1 gives the number: unit
// 3 gives number 2, unit 0 gives -1 (none), and a missing menu also answers -1.
int numberOf(const IndexedPluginParameter<int>* menu) {
    return menu != nullptr ? static_cast<int>(std::lround(menu->unitValueFromInternal(menu->value()))) - 1
                           : -1;
}

// The inverse of numberOf: number 4 becomes unit 5, and any negative number becomes unit 0, the
// menu's "none".
void setNumber(IndexedPluginParameter<int>* menu, int number) {
    if (menu == nullptr) return;
    // Change flag 0: an edit made inside the plug-in, reported to the processor and the host.
    menu->setValue(menu->internalFromUnitValue(static_cast<float>(number < 0 ? 0 : number + 1)), 0);
}

} // namespace

ModMatrixParamController::ModMatrixParamController(GenericParameterOwner& owner,
                                                   AbstractParameterSetList& slotList,
                                                   std::vector<SlotParameters> slots,
                                                   const ModulationMatrix::Description& description)
    : owner_(owner), slotList_(slotList), slots_(std::move(slots)), description_(description) {}

// A slot outside the parameter list yields null, which each getter turns into its neutral answer
// (-1, false or 0) and each setter into no change.
const ModMatrixParamController::SlotParameters* ModMatrixParamController::at(int slot) const {
    return slot >= 0 && slot < static_cast<int>(slots_.size()) ? &slots_[static_cast<std::size_t>(slot)]
                                                               : nullptr;
}

// Only slots that are both active in the list and have parameters count: 24 parameter sets with 10
// active give 10.
int ModMatrixParamController::slotCount() const {
    return std::min(slotList_.activeCount(), static_cast<int>(slots_.size()));
}

int ModMatrixParamController::source(int slot) const {
    const SlotParameters* s = at(slot);
    return s != nullptr ? numberOf(s->source) : -1;
}

void ModMatrixParamController::setSource(int slot, int source) {
    if (const SlotParameters* s = at(slot)) setNumber(s->source, source);
}

int ModMatrixParamController::target(int slot) const {
    const SlotParameters* s = at(slot);
    return s != nullptr ? numberOf(s->target) : -1;
}

void ModMatrixParamController::setTarget(int slot, int target) {
    if (const SlotParameters* s = at(slot)) setNumber(s->target, target);
}

bool ModMatrixParamController::bypassed(int slot) const {
    const SlotParameters* s = at(slot);
    // A boolean parameter counts as on from 0.5 upward.
    return s != nullptr && s->bypassed != nullptr && s->bypassed->value() >= 0.5f;
}

void ModMatrixParamController::setBypassed(int slot, bool on) {
    if (const SlotParameters* s = at(slot); s != nullptr && s->bypassed != nullptr)
        s->bypassed->setValue(on ? 1.0f : 0.0f, 0);
}

bool ModMatrixParamController::inverted(int slot) const {
    const SlotParameters* s = at(slot);
    return s != nullptr && s->inverted != nullptr && s->inverted->value() >= 0.5f;
}

void ModMatrixParamController::setInverted(int slot, bool on) {
    if (const SlotParameters* s = at(slot); s != nullptr && s->inverted != nullptr)
        s->inverted->setValue(on ? 1.0f : 0.0f, 0);
}

float ModMatrixParamController::level(int slot) const {
    const SlotParameters* s = at(slot);
    return s != nullptr && s->level != nullptr ? s->level->value() : 0.0f;
}

void ModMatrixParamController::setLevel(int slot, float level) {
    if (const SlotParameters* s = at(slot); s != nullptr && s->level != nullptr) s->level->setValue(level, 0);
}

// Without a source or target, or when bypassed, a slot is inactive without running the loop test;
// otherwise the matrix's own loop test runs over the parameter values, filling the mutable scratch
// vectors so this const query needs no allocation of its own.
bool ModMatrixParamController::isActive(int slot) const {
    if (source(slot) < 0 || target(slot) < 0 || bypassed(slot)) return false;
    return modulationloop::passes(
        description_, slotCount(), slot, [this](int k) { return std::pair<int, int>(source(k), target(k)); },
        visited_, pending_);
}

// Edits made between this and endChange are grouped by the owner into one change.
void ModMatrixParamController::beginChange() {
    owner_.beginChangeGroup();
}

void ModMatrixParamController::endChange() {
    owner_.endChangeGroup();
}

// Every target in [begin, end) is shifted by offset inside one change group: begin 5, end 8,
// offset -2 moves target 6 to 4 and leaves target 8 alone.
void ModMatrixParamController::moveTargets(int begin, int end, int offset) {
    beginChange();
    for (int k = 0; k < slotCount(); ++k) {
        const int t = target(k);
        if (t >= begin && t < end) setTarget(k, t + offset);
    }
    endChange();
}

// The same shift for sources: begin 3, end 5, offset 1 turns sources 3 and 4 into 4 and 5, all in
// one change group.
void ModMatrixParamController::moveSources(int begin, int end, int offset) {
    beginChange();
    for (int k = 0; k < slotCount(); ++k) {
        const int s = source(k);
        if (s >= begin && s < end) setSource(k, s + offset);
    }
    endChange();
}
