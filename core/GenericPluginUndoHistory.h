// The undo history of an instance: a ring of whole-instance snapshots that holds the present state and
// the states before it, stepped through by the editor's Undo and Redo.
#pragma once

#include "core/GenericPlugin.h"
#include "core/GenericPluginSnapshotList.h"

// Main thread.
class GenericPlugin::UndoHistory {
public:
    static constexpr int kSize = 100;
    static constexpr const char* kInitialStateName = "Initial state";

    explicit UndoHistory(GenericPlugin& model) : model_(model), snapshots_(model, kSize) {}

    int undoCount() const { return undoCount_; }
    int redoCount() const { return redoCount_; }
    int position() const { return position_; }
    const SnapshotList& snapshots() const { return snapshots_; }

    // The editor opens: an untouched history starts from the present state.
    void initialise();
    // After a completed edit: the present state becomes the newest step and the A/B state is modified.
    void record();
    // The same without touching the A/B state: the step that an A/B toggle adds.
    void push();
    // Both do nothing when there is no step to go to.
    void undo();
    void redo();

private:
    void step(int delta);

    GenericPlugin& model_;
    SnapshotList snapshots_;
    int redoCount_ = 0;
    int undoCount_ = 0;
    int position_ = 0;
};
