// The product's editor: the control tree over the model (top bar, filter display, the four filter panels,
// the global controls), laid out for the normal or the wide width, bound to the model's parameters, and
// kept in step with the model's notifications. It is the View the editor window shows.
//
// Threads: the model may notify from the audio thread (host automation): notifications only mark what
// changed, with atomics; the render thread brings the controls up to date under the tree's lock, and the
// window's thread handles what belongs to it (preset names, settings) in idle.
#pragma once

#include "core/GenericPlugin.h"
#include "editor/ControlChangeManager.h"
#include "editor/GenericPluginInterface.h"
#include "gui/Button.h"
#include "platform/ILock.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class LumenorPlugin;
class TopBar;
class FilterController;
class FilterPanel;
class GlobalControls;
class MidiLearn;
class MidiLearnOverlay;
class ModulationSection;
class ModulationDragStage;
class ModulationIndicatorManager;
struct ModulationContext;

class LumenorInterface : public GenericPluginInterface, public GenericPlugin::Listener {
public:
    // Main thread. The model must outlive the editor.
    explicit LumenorInterface(LumenorPlugin& model);
    ~LumenorInterface() override;

    LumenorPlugin& model() { return model_; }
    ControlChangeManager& bindings() { return bindings_; }
    bool wide() const { return wide_; }
    // The parameter's control, or null.
    gui::ValueControl* controlFor(int index) const { return bindings_.control(index); }
    TopBar& topBar() { return *topBar_; }
    FilterPanel& filterPanel(int index) { return *filterPanels_[std::size_t(index)]; }
    GlobalControls& globals() { return *globals_; }
    FilterController& display() { return *display_; }
    gui::Button& filtersMenuButton() { return *filtersMenu_; }
    ModulationSection& modulation() { return *modulation_; }
    ModulationDragStage& dragStage() { return *dragStage_; }
    ModulationIndicatorManager& indicators() { return *indicators_; }

    static constexpr const char* kWelcome =
        "Welcome to Quorvane $plugin! This help hint window gives you hints and tips when you move the mouse cursor "
        "over a control. It pops up after one second.\n\nIf you want to learn more, open the user manual by "
        "clicking Help Topics on the Help menu.\n\nTip: You can disable help hints by unchecking Show "
        "Interactive Help Hints on the Help menu.";

    bool learnModeActive() const override;
    void setLearnModeActive(bool active) override;
    MidiLearn& midiLearn() { return *learn_; }
    MidiLearnOverlay& learnOverlay() { return *learnOverlay_; }

    // GenericPlugin::Listener (any thread).
    void modelNotification(int code, intptr_t value) override;
    // The render thread reads display data under the tree's lock.
    ILock* displayLock() override { return &displayLock_; }

    // View.
    bool update(double now) override;
    void idle(double now) override;
    void layout() override;
    bool onDropFile(const std::string& path, gui::Point local) override;
    // "MIDI Learn", and "Add Modulation" (a submenu of the sources) or "Show Modulation" for a target.
    gui::Menu parameterMenu(int index) override;
    // Shows the modulation section with the sources that modulate the parameter highlighted.
    void showModulationOf(int index);

protected:
    bool hasLearnMode() const override { return true; }
    // The normal and the wide width, at the height the modulation switch gives.
    SizeTable sizeTable() const override;
    void storeSizeIndex(int index) override;
    gui::Rect sizeHintAnchor() const override;

private:
    class LearnNames;
    class TreeLock : public ILock {
    public:
        explicit TreeLock(gui::RootControl& tree) : tree_(tree) {}
        void lock() override { tree_.lock().lock(); }
        void unlock() override { tree_.lock().unlock(); }

    private:
        gui::RootControl& tree_;
    };

    void applyPendingParameters();
    void refreshFilterStates();
    void refreshPreset();
    void refreshCommands();
    // Asks the host for the size the view settings give; keeps the old one, with a hint, when it refuses.
    void applyEditorSize();
    void commandDone() override;
    void showContextMenu(int index, gui::Point position);

    LumenorPlugin& model_;
    ControlChangeManager bindings_;
    bool wide_ = false;
    TopBar* topBar_;
    FilterController* display_;
    std::array<FilterPanel*, 4> filterPanels_{};
    GlobalControls* globals_;
    std::unique_ptr<ModulationContext> modulationContext_;
    ModulationSection* modulation_;
    ModulationIndicatorManager* indicators_;
    ModulationDragStage* dragStage_;
    std::atomic<bool> liveDataArrived_{false};
    TreeLock displayLock_{*this};
    gui::Button* filtersMenu_;

    // Marks set by notifications from any thread.
    std::vector<std::atomic<std::uint32_t>> pendingParameters_;
    std::atomic<bool> pendingAll_{false};
    std::atomic<bool> pendingAny_{false};
    std::atomic<bool> pendingPreset_{true};
    bool welcomed_ = false;
    std::unique_ptr<LearnNames> learnNames_;
    std::unique_ptr<MidiLearn> learn_;
    MidiLearnOverlay* learnOverlay_;
    std::atomic<int> movedController_{-1};
};
