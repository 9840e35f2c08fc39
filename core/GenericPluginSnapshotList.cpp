#include "core/GenericPluginSnapshotList.h"

#include <algorithm>

GenericPlugin::SnapshotList::SnapshotList(GenericPlugin& model, int size)
    : model_(model), snapshots_(static_cast<std::size_t>(std::max(size, 1))) {}

void GenericPlugin::SnapshotList::capture(int index, const std::string& name, int compareSlot) {
    Snapshot& snapshot = snapshots_[index];
    snapshot.captured = true;
    snapshot.name = name;
    snapshot.preset = model_.preset_;
    snapshot.presetModified = model_.presetModified();
    snapshot.compareSlot = compareSlot;
    // Captures repeat with every edit: refill the value list in place rather than building a new one.
    const int count = model_.parameterCount();
    snapshot.parameterValues.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        snapshot.parameterValues[static_cast<std::size_t>(i)] = model_.parameterValue(i);
    snapshot.instanceData = model_.instanceData_;
    snapshot.settings = model_.settings_;
}

void GenericPlugin::SnapshotList::copy(int from, int to) {
    if (from != to) snapshots_[to] = snapshots_[from];
}

bool GenericPlugin::SnapshotList::restore(int index) {
    const Snapshot& snapshot = snapshots_[index];
    if (!snapshot.captured) return false;

    model_.beginParameterBatch();
    const int count = std::min(model_.parameterCount(), static_cast<int>(snapshot.parameterValues.size()));
    for (int i = 0; i < count; ++i)
        model_.setParameterValue(i, snapshot.parameterValues[static_cast<std::size_t>(i)], 0);
    // Stepping back to an earlier sound is a jump, not a gesture: the processor must not glide to it.
    model_.requestParameterJump();
    model_.endParameterBatch();

    // The name counts as well as the path: presets found by name alone have no path, and the editor would
    // otherwise keep showing the name of the state being left.
    const bool presetDiffers =
        snapshot.preset.path != model_.preset_.path || snapshot.preset.name != model_.preset_.name;
    model_.preset_ = snapshot.preset;
    // After the parameters: setting them marked the preset modified.
    model_.setPresetModified(snapshot.presetModified);
    if (presetDiffers) model_.notifyListener(PresetChangedNotification, 0);
    // An undo or A/B switch is a change of the project; the host's preset browser follows when it
    // brought another preset back.
    if (model_.adapter_) model_.adapter_->presetChanged(presetDiffers ? 0 : 1);

    model_.instanceData_ = snapshot.instanceData;
    model_.notifyListener(InstanceDataChangedNotification, 0);

    if (model_.settings_ != snapshot.settings) model_.settings_ = snapshot.settings;
    model_.notifyListener(SettingsChangedNotification, 0);
    return true;
}
