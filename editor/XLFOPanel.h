// The panel of an XLFO source: its rate (or, with tempo sync, its note division), rate offset, balance,
// phase offset and glide as knobs, the sync, MIDI restart and snap switches, and the step row with its
// step interface, which covers the knobs while steps are selected. The step that plays moves live.
#pragma once

#include "editor/SourcePanel.h"

namespace gui {
class Knob;
class Toggle;
} // namespace gui
class XLFOController;
class XLFOStepInterface;

class XLFOPanel : public SourcePanel {
public:
    explicit XLFOPanel(ModulationContext& context);

    void setInstance(int instance) override;
    void showLive() override;

    XLFOController& steps() { return *steps_; }
    XLFOStepInterface& stepInterface() { return *stepInterface_; }
    gui::Knob& rate() { return *rate_; }
    gui::Knob& division() { return *division_; }
    gui::Toggle& sync() { return *sync_; }

    void layout() override;
    void paint(gui::Canvas& canvas) override;

private:
    // Free rate or note division, from the model's Sync Mode.
    void showSync();

    gui::Knob* rate_;
    gui::Knob* division_;
    gui::Knob* offset_;
    gui::Knob* balance_;
    gui::Knob* phase_;
    gui::Knob* glide_;
    gui::Toggle* sync_;
    gui::Toggle* midiTrigger_;
    gui::Toggle* snap_;
    XLFOController* steps_;
    XLFOStepInterface* stepInterface_;
    // The division sync returns to when it is switched on again.
    int lastDivision_ = 5;
};
