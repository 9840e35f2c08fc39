#include "core/GenericPluginCompareStates.h"

#include "core/GenericPluginUndoHistory.h"

namespace {
int otherSlot(int slot) {
    return (slot + 1) % GenericPlugin::CompareStates::kSlots;
}
} // namespace

void GenericPlugin::CompareStates::initialise() {
    if (initialised_) return;
    snapshots_.capture(current_, {}, current_);
    snapshots_.copy(current_, otherSlot(current_));
    initialised_ = true;
}

void GenericPlugin::CompareStates::select(int slot) {
    if (slot < 0 || slot >= kSlots || slot == current_) return;
    snapshots_.capture(current_, {}, current_);
    current_ = slot;
}

void GenericPlugin::CompareStates::toggle() {
    select(otherSlot(current_));
    snapshots_.restore(current_);
    // Not an edit: the slots have not come to differ, so the modified state stays as it was.
    model_.undoHistory().push();
}

void GenericPlugin::CompareStates::copy() {
    snapshots_.capture(otherSlot(current_), {}, current_);
    modified_ = false;
}
