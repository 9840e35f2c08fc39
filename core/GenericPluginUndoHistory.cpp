#include "core/GenericPluginUndoHistory.h"

#include "core/GenericPluginCompareStates.h"

#include <algorithm>

namespace {
// The ring holds the present state, so at most this many earlier ones.
constexpr int kMostSteps = GenericPlugin::UndoHistory::kSize - 1;
} // namespace

void GenericPlugin::UndoHistory::initialise() {
    if (position_ != 0 || undoCount_ != 0 || redoCount_ != 0) return;
    snapshots_.capture(0, kInitialStateName, model_.compareStates().current());
}

void GenericPlugin::UndoHistory::push() {
    position_ = (position_ + 1) % kSize;
    snapshots_.capture(position_, {}, model_.compareStates().current());
    redoCount_ = 0;
    undoCount_ = std::min(undoCount_ + 1, kMostSteps);
}

void GenericPlugin::UndoHistory::record() {
    push();
    model_.compareStates().setModified(true);
}

void GenericPlugin::UndoHistory::undo() {
    if (undoCount_ < 1) return;
    step(-1);
    --undoCount_;
    redoCount_ = std::min(redoCount_ + 1, kMostSteps);
}

void GenericPlugin::UndoHistory::redo() {
    if (redoCount_ < 1) return;
    step(+1);
    undoCount_ = std::min(undoCount_ + 1, kMostSteps);
    --redoCount_;
}

void GenericPlugin::UndoHistory::step(int delta) {
    position_ = (kSize + delta + position_) % kSize;
    CompareStates& compare = model_.compareStates();
    // The restored state belongs to the slot that was active when it was recorded.
    compare.select(snapshots_.snapshot(position_).compareSlot);
    snapshots_.restore(position_);
    compare.setModified(true);
}
