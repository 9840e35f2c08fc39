// The main-thread half of a plug-in instance: the model that the editor edits and the host automates.
// It owns its own copy of every parameter, reports changes made inside the plug-in to the shell (which
// passes them to the processor and the host), gathers changes of a batch into one report, notifies its
// listener (the editor), defers events from other threads to the main thread, and keeps the display data
// the processor hands over.
#pragma once

#include "core/GenericPluginBase.h"
#include "midi/MidiMessage.h"
#include "persistence/ErrorResult.h"
#include "platform/IGenericPluginInstance.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

class AsyncEventQueue;
class BinaryDataReader;
class BinaryDataWriter;
class ILock;
class IGenericPluginInstanceList;
class IntervalTimer;
class IPresetInstance;

class GenericPlugin : public GenericPluginBase, public IGenericPluginInstance {
public:
    // The model's link to the plug-in shell.
    class Adapter {
    public:
        virtual ~Adapter() = default;
        // Main thread (audio thread for changes the processor made): the user changed a parameter.
        virtual void performEdit(int index, float value) = 0;
        // Main thread: the shared MIDI controller map changed.
        virtual void updateControllerMap() = 0;
        // Main thread: a control gesture ended.
        virtual void endEdit(int index) = 0;
        // Main thread: hands a MIDI message to the processor as if the host had sent it.
        virtual void sendMidiToProcessor(const MidiMessage& message) = 0;
        // Main thread: index >= 0 one parameter; -1 all values, -2 all with a jump, -3 all with a reset.
        virtual void parametersChanged(int index) = 0;
        // Main thread: flag 0 a preset was loaded; any flag marks the host's project dirty.
        virtual void presetChanged(int flag) = 0;
        // Main thread: the display-data exchange with the processor.
        virtual void exchangeDisplayData() = 0;
        // Main thread: a control gesture began.
        virtual void beginEdit(int index) = 0;
    };

    // The one listener of the model: the editor, while it is open.
    class Listener {
    public:
        virtual ~Listener() = default;
        // Main thread (parameter changes from host automation may arrive on the audio thread).
        virtual void modelNotification(int code, intptr_t value) = 0;
        // Held while the model reads display data; null when the listener needs no lock.
        virtual ILock* displayLock() { return nullptr; }
    };

    // Notification codes sent to the listener.
    enum Notification : int {
        ParameterChangedNotification = -1025, // the id, or -1 after a batch
        PresetChangedNotification = -1026,
        ControllerActivityNotification = -1027, // the last controller number
        InstanceDataChangedNotification = -1028,
        ControllerMapChangedNotification = -1029,
        LayoutChangedNotification = -1030,
        InstanceNameChangedNotification = -1031,
        SettingsChangedNotification = -1032,
    };

    // Kinds of events posted to the main thread.
    enum MainThreadEvent : int32_t {
        ProgramChangeEvent = 1,      // bank × 256 + program
        ParameterChangedEvent = 2,   // the id
        ControllerActivityEvent = 3, // the controller number
        LinkChangedEvent = 4,        // the id of a parameter whose links must follow it
    };

    // What was loaded last, as the editor shows it.
    struct PresetRecord {
        std::string name;
        std::string path;
    };

    class SnapshotList;
    class UndoHistory;
    class CompareStates;

    explicit GenericPlugin(const GenericPluginInfo& info);
    ~GenericPlugin() override;

    // Main thread.
    void setAdapter(Adapter* adapter) { adapter_ = adapter; }
    Adapter* adapter() const { return adapter_; }
    float sampleRate() const { return sampleRate_; }
    virtual void sampleRateChanged(float rate) { sampleRate_ = rate; }
    virtual void processorReady() {}
    // Main thread: the host is activating the instance; processing has not started.
    virtual void activating() {}
    // Any thread: whether the host has set anything since the instance was created (a parameter, its
    // state or a preset).
    bool hostConfigured() const { return hostConfigured_.load(std::memory_order_relaxed); }
    virtual bool hasEditor() const { return false; }
    // The editor's size in logical units (the window multiplies them by the display scale).
    virtual int editorWidth() const { return 0; }
    virtual int editorHeight() const { return 0; }
    int channelLayout() const { return channelLayout_; }
    void setChannelLayout(int index);
    int latencySamples() const { return 0; }
    const PresetRecord& presetRecord() const { return preset_; }
    // Main thread: the preset the instance now holds; tells the listener (-1026) when name or path changed.
    void setCurrentPreset(const std::string& name, const std::string& path);
    // The path of the first preset file named `name` among every preset the instance can browse; empty
    // when there is none (the generic model knows no presets).
    virtual std::string findPresetPath(const std::string& name) {
        (void)name;
        return {};
    }
    virtual std::string defaultPresetName() const { return "Default Setting"; }
    // Who asked for a preset load decides whom the model tells: a load made inside the plug-in (stepping,
    // program changes, the editor) is reported to the host's preset browser; the host knows of its own
    // loads; the start-up default is the instance's initial state, not a change of the project.
    enum class PresetOrigin { Plugin, Host, StartUp };
    // Main thread: loads a preset file into the instance inside one change batch, keeping the interface
    // parameters, and on success makes it the current preset, unmodified. A failed load leaves the
    // current preset as it was.
    ErrorResult loadPresetFile(const std::string& path, PresetOrigin origin = PresetOrigin::Plugin);
    // Main thread: reads one preset's data; the generic model knows no preset format.
    virtual ErrorResult loadPresetData(BinaryDataReader& reader);
    // The model as preset loaders and savers see it.
    IPresetInstance& presetInstance();
    // Parameters that hold editor state rather than sound: presets never change them. None by default.
    virtual std::vector<int> interfaceParameters() const { return {}; }
    // Main thread: the start-up load of the default preset gives the interface parameters the values of
    // their defaults file instead of keeping the current ones.
    virtual void loadInterfaceDefaults() {}
    bool loadingDefault() const { return loadingDefault_; }
    void setLoadingDefault(bool loading) { loadingDefault_ = loading; }
    // Any thread: whether a parameter changed since the preset was loaded.
    bool presetModified() const { return presetModified_.load(); }
    void setPresetModified(bool modified) { presetModified_.store(modified); }
    int modificationCount() const { return modificationCount_.load(); }

    // Batches (any thread): changes inside are reported once, when the outermost batch closes.
    void beginParameterBatch() override { ++batchDepth_; }
    void endParameterBatch() override;
    // The report at the end of the current batch also asks the processor to jump (or reset).
    void requestParameterJump();
    void requestReset();
    // Called by a parameter after it accepted a value (main thread, or the audio thread for host automation).
    void parameterChanged(int id, float value, int flags) override;
    // Product hook: linked parameters follow a change.
    virtual void linkChanged(int id) { (void)id; }

    // Main thread: attach or detach the listener; detaching waits for a notification in progress.
    void setListener(Listener* listener);
    void notifyListener(int code, intptr_t value);

    // Any thread: queues an event for the main thread.
    void postToMainThread(int32_t kind, int64_t value);
    // Main thread: delivers the queued events. Hosts drive it through their timer and callback, since
    // some never honour one of the two.
    void dispatchMainThreadEvents();
    // Setup (main thread): called from any thread whenever an event was posted, so the shell can ask
    // for a callback.
    void setMainThreadWakeHandler(std::function<void()> handler);

    // Display data: the model's side of the exchange (main thread, under the adapter lock).
    virtual void readDisplayData(BinaryDataReader& reader);
    // Main thread, under the adapter lock: reads the display data while the listener's lock is held.
    void receiveDisplayData(BinaryDataReader& reader);
    // Main thread: the caller (the editor) asks for fresh display data, at most every 5 ms.
    void updateDisplayData(Listener* caller);
    float tempo() const { return tempo_; }
    const int64_t* transportHistory() const { return transportHistory_; }

    // Identity among the open instances of the process (main thread; the list may read it from others).
    std::string instanceName() const override;
    int instanceNumber() const override { return instanceNumber_.load(); }
    bool hasAutomaticName() const { return automaticName_.load(); }
    // Main thread: a name the user gave; an empty one returns to the automatic name. Tells the listener.
    void setInstanceName(const std::string& name);

    // The host's state (main thread): the parameter snapshot, then the plug-in state block. Loading checks
    // the whole state first, so a damaged or foreign state changes nothing and answers false.
    bool saveHostState(std::vector<std::uint8_t>& bytes);
    bool loadHostState(std::span<const std::uint8_t> bytes);
    // The plug-in state block alone.
    bool writeState(BinaryDataWriter& writer);
    bool readState(BinaryDataReader& reader);

    // Persistence blocks (main thread).
    bool writeParameterSnapshot(BinaryDataWriter& writer) const;
    bool readParameterSnapshot(BinaryDataReader& reader);
    bool writeSettingsBlock(BinaryDataWriter& writer, bool forPreset);
    bool readSettingsBlock(BinaryDataReader& reader);
    std::map<std::string, std::string>& settingsMap() { return settings_; }
    int perTrackIndex() const { return perTrackIndex_; }
    void setPerTrackIndex(int index) { perTrackIndex_ = index; }

    // Bytes the product keeps with the instance beyond its parameters and settings; undo and A/B keep them
    // too. Main thread; replacing them tells the listener (-1028).
    const std::vector<std::uint8_t>& instanceData() const { return instanceData_; }
    void setInstanceData(std::vector<std::uint8_t> bytes);

    // Undo and A/B compare, driven by the editor (main thread). Neither is saved: a restored project
    // starts both afresh when its editor first opens.
    // The editor opens: untouched histories start from the present state.
    void initialiseHistories();
    // After every completed edit (a gesture ended, a menu pick, a section preset loaded).
    void recordUndoStep();
    void undo();
    void redo();
    bool undoEnabled() const;
    bool redoEnabled() const;
    // Switches to the other A/B slot and records that as one undo step.
    void toggleCompare();
    // The present state into the other slot.
    void copyCompare();
    bool copyCompareEnabled() const;
    int currentCompareSlot() const;
    UndoHistory& undoHistory() { return *undoHistory_; }
    const UndoHistory& undoHistory() const { return *undoHistory_; }
    CompareStates& compareStates() { return *compareStates_; }
    const CompareStates& compareStates() const { return *compareStates_; }

protected:
    bool onMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Main thread: one deferred event.
    virtual void mainThreadEvent(int32_t kind, int64_t value);
    // Main thread: a parameter snapshot has been applied.
    virtual void parametersReplaced() {}

private:
    class SnapshotTarget;
    class SettingsTarget;
    class PresetTarget;

    void reportToShell(int index);
    std::string automaticInstanceName(int number) const;
    void applyInstanceName(std::string name, bool automatic);

    Adapter* adapter_ = nullptr;
    std::atomic<Listener*> listener_{nullptr};
    std::atomic<int> listenerBusy_{0};
    float sampleRate_ = 44100.0f;
    int channelLayout_ = 1;
    std::thread::id mainThread_;

    std::atomic<int> batchDepth_{0};
    std::atomic<int> batchKind_{0}; // 0 none, 1 a change not from the shell, 2 only shell changes
    std::atomic<int> batchScope_{-1};
    std::atomic<int> modificationCount_{0};
    PresetRecord preset_;
    std::atomic<bool> presetModified_{false};
    std::map<std::string, std::string> settings_;
    int perTrackIndex_ = -1;
    bool loadingDefault_ = false;
    bool loadingPresetFile_ = false; // a text preset read from a file reports through the file load
    std::atomic<bool> hostConfigured_{false};
    std::unique_ptr<PresetTarget> presetTarget_;

    float tempo_ = 120.0f;
    int64_t transportHistory_[4] = {-1, -1, -1, -1};
    std::unique_ptr<IntervalTimer> displayTimer_;
    bool displayExchanged_ = false;

    std::unique_ptr<AsyncEventQueue> eventQueue_;

    IGenericPluginInstanceList* instances_ = nullptr;
    std::atomic<int> instanceNumber_{-1};
    int storedInstanceNumber_ = -1; // the number the last restored state carried
    std::atomic<bool> automaticName_{true};
    mutable std::mutex nameLock_;
    std::string instanceName_;

    std::vector<std::uint8_t> instanceData_;
    std::unique_ptr<UndoHistory> undoHistory_;
    std::unique_ptr<CompareStates> compareStates_;
};
