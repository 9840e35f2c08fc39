/*
 * Builds the XLFO source panel: knobs and switches created as children and bound to the shown XLFO
 * instance's parameters through the context's bindings, plus the step row and its step interface.
 * setInstance rebinds every bound control and the step row, then showSync reads the model's Sync
 * Mode to choose whether the Rate or the Division knob shows. The Division knob and the Snap
 * switch are Watched, so a model change to either reruns showSync or refreshes the step row. The
 * sync switch is never bound; its callback writes Sync Mode directly.
 */
#include "editor/XLFOPanel.h"

#include "editor/ControlChangeManager.h"
#include "editor/SourceKinds.h"
#include "editor/XLFOController.h"
#include "editor/XLFOStepInterface.h"
#include "gui/Knob.h"
#include "gui/Switches.h"
#include "gui/Theme.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace gui;

namespace {
constexpr float kPad = 8.0f;
constexpr float kKnobTop = 26.0f;
constexpr float kKnobHeight = 54.0f;
// The step interface covers the switches and the knobs, never the steps.
constexpr float kStepsTop = kKnobTop + kKnobHeight + 8.0f;

// A control that tells its panel when the model moved it.
template <typename Base> class Watched : public Base {
public:
    using Base::Base;
    // Runs after the base has taken the model's value; left empty, nothing beyond the base
    // happens.
    std::function<void()> changed;

protected:
    // The base runs first, so the control already shows the new value when the panel reacts.
    void valueUpdated() override {
        Base::valueUpdated();
        if (changed) changed();
    }
};
} // namespace

XLFOPanel::XLFOPanel(ModulationContext& context) : SourcePanel(context) {
    const Color color = theme::xlfoColor;
    rate_ = &make<Knob>("Rate", color);
    auto& division = make<Watched<Knob>>("Division", color);
    // A model change to Sync Mode, an undo included, re-decides which of Rate and Division shows.
    division.changed = [this] { showSync(); };
    division_ = &division;
    offset_ = &make<Knob>("Offset", color, true);
    balance_ = &make<Knob>("Balance", color, true);
    phase_ = &make<Knob>("Phase", color);
    glide_ = &make<Knob>("Glide", color, true);
    sync_ = &make<Toggle>("SYNC", color);
    midiTrigger_ = &make<Toggle>("RETRIG", color);
    auto& snap = make<Watched<Toggle>>("SNAP", color);
    // The step row re-reads Snap, so its grid follows the switch.
    snap.changed = [this] { steps_->refresh(); };
    snap_ = &snap;
    sync_->setHelpText("Tempo sync: the cycle lasts a note division of the host's tempo instead of a free rate.");
    midiTrigger_->setHelpText("MIDI restart: every MIDI note restarts the cycle.");
    snap_->setHelpText("Snap: step values land on a grid of semitones over two octaves.");
    ValueControl::Callbacks syncCallbacks;
    // On sets Sync Mode to the remembered division (5 until another is seen), off sets it to 0,
    // which showSync treats as free rate.
    syncCallbacks.valueChanged = [this](float on) {
        const XLFOParameterSet& x = *context_.model.xlfos.typedSet(instance_);
        context_.bindings.edit(x.syncMode.id(), on >= 0.5f ? float(lastDivision_) : 0.0f);
        showSync();
    };
    sync_->setCallbacks(std::move(syncCallbacks));
    // The step row exists before its interface, which keeps a reference to it; setInterface then
    // links the row back.
    steps_ = &make<XLFOController>(context);
    stepInterface_ = &make<XLFOStepInterface>(context, *steps_);
    steps_->setInterface(stepInterface_);
    // Comes last because it uses every control pointer set above.
    setInstance(0);
}

void XLFOPanel::setInstance(int instance) {
    instance_ = instance;
    LumenorPlugin& model = context_.model;
    const XLFOParameterSet& x = *model.xlfos.typedSet(instance);
    const XLFOParameterSetListExtension& e = *model.xlfoExtensions.typedSet(instance);
    ControlChangeManager& bindings = context_.bindings;
    bindings.bind(*rate_, x.frequency.id());
    bindings.bind(*division_, x.syncMode.id());
    bindings.bind(*offset_, x.frequencyOffset.id());
    bindings.bind(*balance_, x.balance.id());
    bindings.bind(*phase_, e.phaseOffset.id());
    bindings.bind(*glide_, x.glide.id());
    bindings.bind(*midiTrigger_, x.midiTrigger.id());
    bindings.bind(*snap_, e.snap.id());
    steps_->setInstance(instance);
    showSync();
}

void XLFOPanel::showSync() {
    const auto& syncMode = context_.model.xlfos.typedSet(instance_)->syncMode;
    const int mode = syncMode.index();
    // The division is remembered only while one is active, so turning sync off and on again
    // restores it.
    if (mode > 0) lastDivision_ = mode;
    // The sync switch edits the parameter directly; the knob must know, or an undo back to it would not show.
    division_->setValue(syncMode.normalise(syncMode.value()));
    sync_->setValue(mode > 0 ? 1.0f : 0.0f);
    rate_->setVisible(mode == 0);
    division_->setVisible(mode > 0);
}

void XLFOPanel::showLive() {
    // The live values are polled from the model: detail 0 is the cycle position, detail 1 the half
    // flag, read as on from 0.5.
    const int source = sourceNumber(SourceKind::XLFO, instance_);
    // Refreshing first keeps the step count current before the position is mapped to a step.
    steps_->refresh();
    steps_->showPosition(context_.model.sourceDetail(source, 0), context_.model.sourceDetail(source, 1) >= 0.5f);
}

void XLFOPanel::layout() {
    const float w = bounds().width;
    const float h = bounds().height;
    // Above 360 px the knobs and the widest slider get more room.
    const bool wide = w > 360.0f;
    // The switches at the top right, as on the filter panels.
    const float toggleWidth = 48.0f;
    snap_->setBounds({w - kPad - toggleWidth, 6.0f, toggleWidth, 16.0f});
    midiTrigger_->setBounds({snap_->bounds().x - 4.0f - toggleWidth, 6.0f, toggleWidth, 16.0f});
    sync_->setBounds({midiTrigger_->bounds().x - 4.0f - toggleWidth, 6.0f, toggleWidth, 16.0f});
    // Five knobs across; the rate and the division share the first place.
    const float knobWidth = std::min(std::floor((w - 2 * kPad + 8.0f) / 5.0f), wide ? 76.0f : 56.0f);
    const float left = std::round((w - 5.0f * knobWidth) * 0.5f);
    Knob* knobs[] = {rate_, offset_, balance_, phase_, glide_};
    for (int i = 0; i < 5; ++i)
        knobs[i]->setBounds({left + float(i) * knobWidth, kKnobTop, knobWidth, kKnobHeight});
    // Only one of the two is visible at a time, so they share a place.
    division_->setBounds(rate_->bounds());
    // The interface spans from the top to 4 px above the row (84 px), hiding the switches and
    // knobs while shown.
    stepInterface_->setBounds({0.0f, 0.0f, w, kStepsTop - 4.0f});
    // The row keeps at least 8 px of height in a short panel.
    steps_->setBounds({kPad, kStepsTop, w - 2 * kPad, std::max(h - kStepsTop - kPad, 8.0f)});
    // Sixteen of the narrowest fill the row.
    const float narrowest = std::floor((w - 2 * kPad) / 16.0f);
    steps_->setSliderWidths(wide ? 80.0f : 56.0f, narrowest);
}

void XLFOPanel::paint(Canvas& canvas) {
    canvas.fillRoundedRect(localBounds(), 6.0f, theme::panel);
    canvas.fillRoundedRect({kPad, 7.0f, 4.0f, 14.0f}, 2.0f, theme::xlfoColor);
    TextStyle header;
    header.size = theme::labelSize;
    header.color = theme::secondaryText;
    const int count = steps_->stepCount();
    // One step reads "1 step"; any other count is plural.
    canvas.drawText(std::to_string(count) + (count == 1 ? " step" : " steps"), {kPad + 10.0f, 5.0f, 80.0f, 18.0f},
                    header, HAlign::Left);
}
