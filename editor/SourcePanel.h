// The modulation section's middle: the panel of the selected source, one panel object per kind that is
// rebound to whichever set of its kind is selected. Panels bind their controls through the context's
// bindings, so undo, the host's gestures, the context menu and MIDI learn come with every control.
#pragma once

#include "gui/Control.h"

#include <functional>
#include <string>

class ControlChangeManager;
class LumenorPlugin;

// What every part of the modulation section shares.
struct ModulationContext {
    LumenorPlugin& model;
    ControlChangeManager& bindings;
    // A message the user acknowledges (a drop that cannot connect, a full slot list).
    std::function<void(const std::string&)> showMessage;
};

class SourcePanel : public gui::Control {
public:
    explicit SourcePanel(ModulationContext& context) : context_(context) {}

    // Main thread: shows set `instance` (0-based) of the panel's kind, rebinding its controls.
    virtual void setInstance(int instance) = 0;
    int instance() const { return instance_; }
    // Render thread, under the tree's lock, at most 60 times a second while the section is shown: the
    // processor's latest display data is in the model (sourceValue, sourceDetail, targetOffset). Panels
    // that show something moving invalidate what moved.
    virtual void showLive() {}
    // After parameter changes (values are refreshed through the bindings): what depends on values beyond
    // the bound controls, such as the layout of a number of steps.
    virtual void refresh() {}

protected:
    ModulationContext& context_;
    int instance_ = 0;
};
