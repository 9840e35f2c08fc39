// Whole-instance snapshots: what the undo history and the A/B compare states keep of an instance, and how
// a kept state is put back into the model.
#pragma once

#include "core/GenericPlugin.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Main thread. A fixed number of snapshots, sized when the model is built and never resized.
class GenericPlugin::SnapshotList {
public:
    struct Snapshot {
        bool captured = false; // a slot nothing was captured into restores nothing
        std::string name;
        PresetRecord preset;
        bool presetModified = false;
        int compareSlot = 0; // the A/B slot that was selected at capture time
        std::vector<float> parameterValues;
        std::vector<std::uint8_t> instanceData;
        std::map<std::string, std::string> settings;
    };

    SnapshotList(GenericPlugin& model, int size);

    int size() const { return static_cast<int>(snapshots_.size()); }
    const Snapshot& snapshot(int index) const { return snapshots_[index]; }
    // Stores the model's present state at `index`; `compareSlot` is the A/B slot selected now.
    void capture(int index, const std::string& name, int compareSlot);
    void copy(int from, int to);
    // Puts the snapshot back: every parameter inside one batch that makes the processor jump, then the
    // preset record, the instance data and the settings map. Answers false for a never-captured slot.
    bool restore(int index);

private:
    GenericPlugin& model_;
    std::vector<Snapshot> snapshots_;
};
