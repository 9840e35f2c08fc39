/*
 * Implements a plug-in model that keeps the current preset, the instance name and number, custom
 * settings and display data, and reports changes to one listener and to an adapter. Parameter
 * changes enter through parameterChanged; inside a batch they are folded into one report, which
 * the outermost endParameterBatch sends. Host state is a parameter snapshot followed by a state
 * block, written and read in that order through nested target classes that expose the model to the
 * persistence code. Reports from other threads reach the adapter through a main-thread event
 * queue. A busy counter keeps the listener in place while a notification or display exchange is
 * using it.
 */
#include "core/GenericPlugin.h"

#include "core/GenericPluginCompareStates.h"
#include "core/GenericPluginUndoHistory.h"
#include "persistence/BinaryDataReader.h"
#include "persistence/BinaryDataWriter.h"
#include "persistence/BinaryFileReader.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "persistence/CustomSettingsBlock.h"
#include "persistence/ICustomSettingsTarget.h"
#include "persistence/IParameterSnapshotTarget.h"
#include "persistence/IPresetInstance.h"
#include "persistence/ParameterSnapshot.h"
#include "persistence/PluginStateBlock.h"
#include "platform/AsyncEventQueue.h"
#include "platform/Files.h"
#include "platform/GenericPluginInstanceList.h"
#include "platform/ILock.h"
#include "platform/IntervalTimer.h"

namespace {
// Display data is exchanged at most once per this many milliseconds; see updateDisplayData.
constexpr uint32_t kDisplayIntervalMs = 5;
}

// The model as the snapshot block sees it.
class GenericPlugin::SnapshotTarget : public IParameterSnapshotTarget {
public:
    explicit SnapshotTarget(GenericPlugin& model) : model_(model) {}
    int parameterCount() const override { return model_.parameterCount(); }
    float parameterValue(int index) const override { return model_.parameterValue(index); }
    float parameterDefaultValue(int index) const override { return model_.parameter(index)->defaultValue(); }
    void setParameterValue(int index, float value, int flags) override {
        model_.setParameterValue(index, value, flags);
    }
    void beginParameterBatch() override { model_.beginParameterBatch(); }
    void endParameterBatch() override { model_.endParameterBatch(); }
    void parametersReplaced() override { model_.parametersReplaced(); }

private:
    GenericPlugin& model_;
};

// The model as the settings block sees it.
class GenericPlugin::SettingsTarget : public ICustomSettingsTarget {
public:
    explicit SettingsTarget(GenericPlugin& model) : model_(model) {}
    std::map<std::string, std::string>& settingsMap() override { return model_.settings_; }
    int perTrackIndex() const override { return model_.perTrackIndex_; }
    void setPerTrackIndex(int index) override { model_.perTrackIndex_ = index; }
    void settingsChanged() override { model_.notifyListener(SettingsChangedNotification, 0); }

private:
    GenericPlugin& model_;
};

// The model as preset loaders see it.
class GenericPlugin::PresetTarget : public IPresetInstance {
public:
    explicit PresetTarget(GenericPlugin& model) : model_(model) {}
    std::string pluginCode() const override { return model_.pluginInfo().code; }
    int parameterCount() const override { return model_.parameterCount(); }
    void beginParameterBatch() override { model_.beginParameterBatch(); }
    void endParameterBatch() override { model_.endParameterBatch(); }
    std::map<std::string, std::string>& settingsMap() override { return model_.settings_; }
    void settingsChanged() override { model_.notifyListener(SettingsChangedNotification, 0); }
    bool readSettingsBlock(BinaryDataReader& reader) override { return model_.readSettingsBlock(reader); }
    std::string currentPresetName() const override { return model_.preset_.name; }
    bool presetModified() const override { return model_.presetModified(); }
    // The modified flag, name and path are all set before the PresetChangedNotification, so the
    // listener sees the finished state.
    void textPresetNamed(const std::string& name, bool modified) override {
        model_.setPresetModified(modified);
        model_.preset_.name = name;
        model_.preset_.path = model_.findPresetPath(name);
        model_.notifyListener(PresetChangedNotification, 0);
        // Pasted text is a preset chosen inside the plug-in; a file load reports once, when it ends.
        if (model_.adapter_ && !model_.loadingPresetFile_) model_.adapter_->presetChanged(0);
    }

private:
    GenericPlugin& model_;
};

// The constructing thread is recorded as the main thread. The instance number comes from the
// process-wide list, and number 0 gives the automatic name "<productName> 1". The histories are
// created last because they take the model by reference.
GenericPlugin::GenericPlugin(const GenericPluginInfo& info)
    : GenericPluginBase(info), mainThread_(std::this_thread::get_id()), displayTimer_(createIntervalTimer()) {
    instances_ = joinProcessInstanceList(this);
    instanceNumber_.store(instances_->takeNextInstanceNumber());
    instanceName_ = automaticInstanceName(instanceNumber_.load());
    undoHistory_ = std::make_unique<UndoHistory>(*this);
    compareStates_ = std::make_unique<CompareStates>(*this);
}

// Leaves the process-wide list so that later sorts and number claims no longer see this instance.
GenericPlugin::~GenericPlugin() {
    if (instances_) instances_->remove(this);
}

// Numbers are shown counting from 1: instance number 2 becomes "<productName> 3".
std::string GenericPlugin::automaticInstanceName(int number) const {
    return pluginInfo().productName + " " + std::to_string(number + 1);
}

std::string GenericPlugin::instanceName() const {
    std::lock_guard guard(nameLock_);
    return instanceName_;
}

// automaticName_ is updated even when the name is unchanged, so turning an equal name from typed
// to automatic sends no notification. The lock covers only the compare and the swap; sorting and
// notifying run after it is released.
void GenericPlugin::applyInstanceName(std::string name, bool automatic) {
    automaticName_.store(automatic);
    {
        std::lock_guard guard(nameLock_);
        if (name == instanceName_) return;
        instanceName_ = std::move(name);
    }
    instances_->sortByName();
    notifyListener(InstanceNameChangedNotification, 0);
}

// An empty name means going back to the automatic name for this instance's number.
void GenericPlugin::setInstanceName(const std::string& name) {
    if (name.empty())
        applyInstanceName(automaticInstanceName(instanceNumber_.load()), true);
    else
        applyInstanceName(name, false);
}

void GenericPlugin::setCurrentPreset(const std::string& name, const std::string& path) {
    if (name == preset_.name && path == preset_.path) return;
    preset_.name = name;
    preset_.path = path;
    notifyListener(PresetChangedNotification, 0);
}

// Reads nothing and returns the same failure that loadPresetFile gives for a file it cannot open.
ErrorResult GenericPlugin::loadPresetData(BinaryDataReader&) {
    return ErrorResult::failure("Incorrect file permissions or corrupt preset file.");
}

IPresetInstance& GenericPlugin::presetInstance() {
    if (!presetTarget_) presetTarget_ = std::make_unique<PresetTarget>(*this);
    return *presetTarget_;
}

// First the values of the interface parameters are remembered. The load then runs inside one
// parameter batch with a jump requested. Before the batch ends, those values (or the interface
// defaults, when loading the default) are put back, so the adapter and listener get a single
// report. The values are put back whether or not the load succeeded.
ErrorResult GenericPlugin::loadPresetFile(const std::string& path, PresetOrigin origin) {
    hostConfigured_.store(true, std::memory_order_relaxed);
    const std::vector<int> kept = interfaceParameters();
    std::vector<float> keptValues;
    for (int index : kept)
        keptValues.push_back(parameterValue(index));

    beginParameterBatch();
    // A new preset is a new sound: the processor takes its values at once instead of gliding to them.
    requestParameterJump();
    BinaryFileReader reader(path);
    // While this is set, textPresetNamed does not report to the adapter, because this function
    // reports once below.
    loadingPresetFile_ = true;
    ErrorResult result = reader.isOpen()
                             ? loadPresetData(reader)
                             : ErrorResult::failure("Incorrect file permissions or corrupt preset file.");
    loadingPresetFile_ = false;
    if (loadingDefault_)
        loadInterfaceDefaults();
    else
        for (std::size_t i = 0; i < kept.size(); ++i)
            setParameterValue(kept[i], keptValues[i], 0);
    endParameterBatch();

    // Only a successful load renames the preset: ".../Warm Pad.preset" becomes "Warm Pad". A
    // start-up load is not reported to the adapter; a load from the plug-in reports 0, and any
    // other origin reports 1.
    if (result.succeeded()) {
        preset_.name = fileNameWithoutExtension(path);
        preset_.path = path;
        setPresetModified(false);
        notifyListener(PresetChangedNotification, 0);
        if (adapter_ && origin != PresetOrigin::StartUp)
            adapter_->presetChanged(origin == PresetOrigin::Plugin ? 0 : 1);
    }
    return result;
}

bool GenericPlugin::writeState(BinaryDataWriter& writer) {
    PluginStateRecord record;
    record.presetName = preset_.name;
    // A number restored from a project is written back even when this instance could not claim it.
    record.instanceNumber = storedInstanceNumber_ != -1 ? storedInstanceNumber_ : instanceNumber_.load();
    record.automaticName = automaticName_.load();
    record.instanceName = instanceName();
    record.modified = presetModified_.load();
    SettingsTarget settings(*this);
    return writePluginStateBlock(writer, pluginInfo().code, record, settings);
}

// Fields are applied in this order: preset, instance number, name, then the modified flag. Only
// records of version 2 or later carry the flag; older records leave it as it was.
bool GenericPlugin::readState(BinaryDataReader& reader) {
    PluginStateRecord record;
    SettingsTarget settings(*this);
    if (!readPluginStateBlock(reader, pluginInfo().code, record, settings)) return false;
    if (record.presetName != preset_.name)
        setCurrentPreset(record.presetName, findPresetPath(record.presetName));
    // The number changes only if the list grants it, so this instance keeps its own number while
    // another open instance holds the stored one.
    if (record.instanceNumber != -1 && record.instanceNumber != instanceNumber_.load() &&
        instances_->claimInstanceNumber(record.instanceNumber))
        instanceNumber_.store(record.instanceNumber);
    // A copy of an instance that is still open cannot take its number, but its project keeps the number it
    // had, so that saving a restored state gives back the same bytes.
    storedInstanceNumber_ = record.instanceNumber;
    if (record.instanceName.empty())
        applyInstanceName(automaticInstanceName(instanceNumber_.load()), true);
    else
        applyInstanceName(record.instanceName, record.automaticName);
    if (record.version >= 2) presetModified_.store(record.modified);
    return true;
}

// The buffer holds the parameter snapshot first and the state block second; loadHostState reads
// them in the same order, so the two must change together.
bool GenericPlugin::saveHostState(std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    BinaryMemoryWriter writer(bytes);
    return writeParameterSnapshot(writer) && writeState(writer);
}

bool GenericPlugin::loadHostState(std::span<const std::uint8_t> bytes) {
    // An incomplete buffer, or one for another plug-in code, is rejected before any value changes
    // and before the host is marked as having configured the plug-in.
    if (!isCompleteHostState(bytes, pluginInfo().code)) return false;
    hostConfigured_.store(true, std::memory_order_relaxed);
    BinaryMemoryReader reader(bytes);
    return readParameterSnapshot(reader) && readState(reader);
}

void GenericPlugin::setChannelLayout(int index) {
    if (index == channelLayout_) return;
    channelLayout_ = index;
    notifyListener(LayoutChangedNotification, index);
}

// The parameter's own listeners and linkChanged see every change at once; only the model listener
// and the adapter report are folded during a batch. Flag bit 0 marks a change that is not reported
// back to the adapter and that marks the host as having configured the plug-in.
void GenericPlugin::parameterChanged(int id, float value, int flags) {
    if (AbstractPluginParameter* p = parameter(id)) p->notifyListeners(value);
    linkChanged(id);
    if (flags & 1) hostConfigured_.store(true, std::memory_order_relaxed);
    ++modificationCount_;
    presetModified_.store(true);

    // batchKind_ becomes 1 as soon as any change without bit 0 arrives, and stays 1. The
    // compare-exchange sets 2 only from 0, so a batch made only of bit-0 changes ends with kind 2.
    if (batchDepth_.load() > 0) {
        if (!(flags & 1))
            batchKind_.store(1);
        else {
            int none = 0;
            batchKind_.compare_exchange_strong(none, 2);
        }
        return;
    }
    if (!(flags & 1)) reportToShell(id);
    notifyListener(ParameterChangedNotification, id);
}

// On the main thread the adapter hears at once; from any other thread the index is queued, and
// mainThreadEvent delivers it later.
void GenericPlugin::reportToShell(int index) {
    if (!adapter_) return;
    if (onMainThread())
        adapter_->parametersChanged(index);
    else
        postToMainThread(ParameterChangedEvent, index);
}

// Only the outermost end finishes a batch. Kind 1 reports to the adapter with the scope: -1 for a
// plain batch, -2 after requestParameterJump, -3 after requestReset. Kind 2 notifies only the
// listener, with -1. Kind 0 means nothing changed, and nothing is sent. Both fields are reset for
// the next batch.
void GenericPlugin::endParameterBatch() {
    if (--batchDepth_ != 0) return;
    const int kind = batchKind_.exchange(0);
    const int scope = batchScope_.exchange(-1);
    if (kind == 0) return;
    if (kind == 1 && adapter_) adapter_->parametersChanged(scope);
    notifyListener(ParameterChangedNotification, -1);
}

// Turns only a plain scope into a jump, so a reset already requested in this batch stays a reset.
void GenericPlugin::requestParameterJump() {
    int all = -1;
    batchScope_.compare_exchange_strong(all, -2);
}

void GenericPlugin::requestReset() {
    batchScope_.store(-3);
}

// Waits until no notification, display read or display exchange counted in listenerBusy_ is
// running, so the caller may free the old listener once this returns.
void GenericPlugin::setListener(Listener* listener) {
    listener_.store(listener);
    // A notification that picked up the previous listener finishes before it may go away.
    while (listenerBusy_.load() != 0)
        std::this_thread::yield();
}

void GenericPlugin::notifyListener(int code, intptr_t value) {
    ++listenerBusy_;
    if (Listener* listener = listener_.load()) listener->modelNotification(code, value);
    --listenerBusy_;
}

// Replaces any earlier queue. Its primary handler routes each event to mainThreadEvent on
// whichever thread dispatches it.
void GenericPlugin::setMainThreadWakeHandler(std::function<void()> handler) {
    // The queue belongs to the thread that sets up the shell, which is the main thread.
    eventQueue_ = createAsyncEventQueue(std::move(handler));
    eventQueue_->listeners.setPrimaryHandler(
        [this](const AsyncEventQueue::Event& event) { mainThreadEvent(event.type, event.value); });
}

void GenericPlugin::postToMainThread(int32_t kind, int64_t value) {
    if (eventQueue_)
        eventQueue_->post(kind, value);
    else
        mainThreadEvent(kind, value); // no shell yet: we are on the thread that owns the model
}

void GenericPlugin::dispatchMainThreadEvents() {
    if (eventQueue_) eventQueue_->dispatchPending();
}

// Queued parameter indices are checked against parameterCount() before reaching the adapter;
// unknown kinds are ignored.
void GenericPlugin::mainThreadEvent(int32_t kind, int64_t value) {
    switch (kind) {
    case ParameterChangedEvent:
        if (adapter_ && value >= 0 && value < parameterCount()) adapter_->parametersChanged(int(value));
        break;
    case ControllerActivityEvent:
        notifyListener(ControllerActivityNotification, intptr_t(value));
        break;
    default:
        break;
    }
}

// The order, a tempo then one 64-bit value per transportHistory_ entry, is the format of the
// display data and must match whatever writes it.
void GenericPlugin::readDisplayData(BinaryDataReader& reader) {
    tempo_ = reader.readFloat();
    for (int64_t& entry : transportHistory_)
        entry = reader.readInt64();
}

// The busy count keeps the listener from being replaced while its lock is held. Without a listener
// or lock, the data is read unlocked.
void GenericPlugin::receiveDisplayData(BinaryDataReader& reader) {
    ++listenerBusy_;
    Listener* listener = listener_.load();
    ILock* lock = listener ? listener->displayLock() : nullptr;
    if (lock) lock->lock();
    readDisplayData(reader);
    if (lock) lock->unlock();
    --listenerBusy_;
}

// Only the current listener may ask, and only when an adapter exists. The first exchange runs at
// once; later ones need kDisplayIntervalMs since the previous one, so a call 3 ms after the last
// is skipped.
void GenericPlugin::updateDisplayData(Listener* caller) {
    if (!caller || caller != listener_.load() || !adapter_) return;
    if (displayExchanged_ && displayTimer_->elapsedMilliseconds() < kDisplayIntervalMs) return;
    displayTimer_->reset();
    displayExchanged_ = true;
    ++listenerBusy_;
    adapter_->exchangeDisplayData();
    --listenerBusy_;
}

bool GenericPlugin::writeParameterSnapshot(BinaryDataWriter& writer) const {
    // The snapshot interface takes a non-const model, so the const qualifier is cast away for the
    // write.
    SnapshotTarget target(const_cast<GenericPlugin&>(*this));
    return ::writeParameterSnapshot(target, writer);
}

bool GenericPlugin::readParameterSnapshot(BinaryDataReader& reader) {
    SnapshotTarget target(*this);
    return ::readParameterSnapshot(target, reader);
}

// forPreset is passed through to the settings block writer.
bool GenericPlugin::writeSettingsBlock(BinaryDataWriter& writer, bool forPreset) {
    SettingsTarget target(*this);
    return writeCustomSettingsBlock(target, writer, forPreset);
}

bool GenericPlugin::readSettingsBlock(BinaryDataReader& reader) {
    SettingsTarget target(*this);
    return readCustomSettingsBlock(target, reader);
}

void GenericPlugin::setInstanceData(std::vector<std::uint8_t> bytes) {
    instanceData_ = std::move(bytes);
    notifyListener(InstanceDataChangedNotification, 0);
}

void GenericPlugin::initialiseHistories() {
    undoHistory_->initialise();
    compareStates_->initialise();
}

void GenericPlugin::recordUndoStep() {
    undoHistory_->record();
}

void GenericPlugin::undo() {
    undoHistory_->undo();
}

void GenericPlugin::redo() {
    undoHistory_->redo();
}

// Undo and redo are enabled only while their history holds at least one step.
bool GenericPlugin::undoEnabled() const {
    return undoHistory_->undoCount() > 0;
}

bool GenericPlugin::redoEnabled() const {
    return undoHistory_->redoCount() > 0;
}

void GenericPlugin::toggleCompare() {
    compareStates_->toggle();
}

void GenericPlugin::copyCompare() {
    compareStates_->copy();
}

// Copying between compare slots is offered only while the compare states report a modification.
bool GenericPlugin::copyCompareEnabled() const {
    return compareStates_->modified();
}

int GenericPlugin::currentCompareSlot() const {
    return compareStates_->current();
}
