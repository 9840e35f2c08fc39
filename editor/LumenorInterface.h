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

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class LumenorPlugin;
class TopBar;
class FilterController;
class FilterPanel;
class GlobalControls;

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

    // GenericPlugin::Listener (any thread).
    void modelNotification(int code, intptr_t value) override;

    // View.
    bool update(double now) override;
    void idle(double now) override;
    void layout() override;

private:
    void applyPendingParameters();
    void refreshFilterStates();
    void refreshPreset();
    void refreshCommands();
    void commandDone() override;
    void showContextMenu(int index, gui::Point position);

    LumenorPlugin& model_;
    ControlChangeManager bindings_;
    bool wide_ = false;
    TopBar* topBar_;
    FilterController* display_;
    std::array<FilterPanel*, 4> filterPanels_{};
    GlobalControls* globals_;
    gui::Control* modulationArea_;

    // Marks set by notifications from any thread.
    std::vector<std::atomic<std::uint32_t>> pendingParameters_;
    std::atomic<bool> pendingAll_{false};
    std::atomic<bool> pendingAny_{false};
    std::atomic<bool> pendingPreset_{true};
};
