// The A/B compare states of an instance: two whole-instance snapshots the user toggles between, the
// selected one following the present state.
#pragma once

#include "core/GenericPlugin.h"
#include "core/GenericPluginSnapshotList.h"

// Main thread.
class GenericPlugin::CompareStates {
public:
    static constexpr int kSlots = 2; // 0 A, 1 B

    explicit CompareStates(GenericPlugin& model) : model_(model), snapshots_(model, kSlots) {}

    int current() const { return current_; }
    // The present state differs from the other slot: copying makes sense.
    bool modified() const { return modified_; }
    void setModified(bool modified) { modified_ = modified; }
    bool initialised() const { return initialised_; }
    const SnapshotList& snapshots() const { return snapshots_; }

    // The editor opens: both slots start as the present state.
    void initialise();
    // Makes `slot` the current one, keeping the present state in the slot being left. Out-of-range slots
    // are ignored.
    void select(int slot);
    // Restores the other slot and records it as one undo step.
    void toggle();
    // The present state into the other slot.
    void copy();

private:
    GenericPlugin& model_;
    SnapshotList snapshots_;
    int current_ = 0;
    bool modified_ = false;
    bool initialised_ = false;
};
