/*
 * Lets one set of Value, Glide, Glide function and Random controls edit every selected step of the
 * controller's XLFO. editSteps binds Glide, Glide function and Random to the edited step, then
 * wraps their callbacks so each gesture also begins, performs and ends the same edit on the other
 * selected steps inside one bindings group. Value is not bound; it gets callbacks of its own that
 * edit all selected steps, the edited one included, and move their sliders. editedValueShown and
 * stepsChanged keep the Value knob and the Add and Remove buttons in step with the row.
 */
#include "editor/XLFOStepInterface.h"

#include "editor/ControlChangeManager.h"
#include "editor/ParameterOptions.h"
#include "editor/SourcePanel.h"
#include "gui/Button.h"
#include "gui/Knob.h"
#include "gui/Switches.h"
#include "gui/Theme.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <cmath>

using namespace gui;

namespace {
// Indexes controls_ and gestureIds_, and is the field argument of stepParameter, whose order
// matches.
enum Field { kValue = 0, kGlide = 1, kGlideFunction = 2, kRandom = 3 };
} // namespace

XLFOStepInterface::XLFOStepInterface(ModulationContext& context, XLFOController& controller)
    : context_(context), controller_(controller) {
    const Color color = theme::xlfoColor;
    // The menu's option names are read once, from the first XLFO's first step, and kept across
    // rebinding.
    const XLFOParameterSet::StepParameterSet& step = *context.model.xlfos.typedSet(0)->steps.typedSet(0);
    TextStyle titleStyle;
    titleStyle.size = theme::valueSize;
    titleStyle.face = Font::Face::SemiBold;
    titleStyle.color = theme::text;
    title_ = &make<Label>("", titleStyle);
    value_ = &make<Knob>("Value", color, true);
    glide_ = &make<Knob>("Glide", color);
    glideFunction_ = &make<OptionMenu>(optionNames(step.glideFunction));
    random_ = &make<Toggle>("RANDOM", color);
    // The order follows Field, so controls_[field] is the control of that step parameter.
    controls_ = {value_, glide_, glideFunction_, random_};
    value_->setHelpText("The value of the selected steps. Ctrl-click sets them to 0.");
    glideFunction_->setHelpText("The curve of the glide into the next step.");
    random_->setHelpText("Random: the step takes a new random value on every pass of the cycle.");
    add_ = &make<Button>("Add Step", [this] { controller_.addStep(); });
    remove_ = &make<Button>("Remove Step", [this] { controller_.removeStep(); });
    hide_ = &make<Button>("Hide", [this] { controller_.hide(); });
    for (Button* b : {add_, remove_, hide_})
        b->setTextSize(10.0f);
    add_->setHelpText("Add Step: inserts a copy of the last selected step after it.");
    remove_->setHelpText("Remove Step: removes the selected steps (one step always remains).");
    hide_->setHelpText("Deselects the steps and hides these controls.");
    // Stays hidden until editSteps receives a step.
    setVisible(false);
}

const std::string& XLFOStepInterface::title() const {
    return title_->text();
}

std::vector<int> XLFOStepInterface::selectedIds(int field, bool withEdited) const {
    std::vector<int> ids;
    // Without the edited step, the ids are those the binding does not already edit.
    for (int step : selection_)
        if (withEdited || step != edited_) ids.push_back(controller_.stepParameter(step, field));
    return ids;
}

void XLFOStepInterface::editSteps(int edited, const std::vector<int>& selection) {
    edited_ = edited;
    selection_ = selection;
    ControlChangeManager& bindings = context_.bindings;
    // With no step, the three bound controls are released and Value loses its callbacks, so no
    // control edits a step.
    if (edited < 0) {
        for (int field : {kGlide, kGlideFunction, kRandom})
            bindings.unbind(*controls_[std::size_t(field)]);
        value_->setCallbacks({});
        setVisible(false);
        return;
    }
    // Edited step 2 alone reads "Step 3"; two or more selected read "(Multiple)".
    title_->setText(selection.size() >= 2 ? "(Multiple)" : "Step " + std::to_string(edited + 1));
    for (int field : {kGlide, kGlideFunction, kRandom}) {
        bindings.bind(*controls_[std::size_t(field)], controller_.stepParameter(edited, field));
        // spreadEdits wraps the callbacks the control holds after bind, so it must follow it.
        spreadEdits(field);
    }
    bindValue();
    setVisible(true);
    invalidate();
}

void XLFOStepInterface::spreadEdits(int field) {
    ValueControl& control = *controls_[std::size_t(field)];
    // The control's own callbacks are copied into each wrapper, which calls them besides editing
    // the other steps.
    const ValueControl::Callbacks own = control.callbacks();
    ControlChangeManager& bindings = context_.bindings;
    ValueControl::Callbacks spread = own;
    // The group opens before the edited step's own gesture, so both land in one undo step; the ids
    // are fixed here, so the matching ends reach the same parameters even if the selection changes
    // mid-gesture.
    spread.gestureBegin = [this, field, own, &bindings] {
        // Every selected step takes the edit: one step to undo, one gesture group for the host.
        bindings.beginGroup();
        gestureIds_[std::size_t(field)] = selectedIds(field, false);
        if (own.gestureBegin) own.gestureBegin();
        for (int id : gestureIds_[std::size_t(field)])
            bindings.beginEdit(id);
    };
    spread.valueChanged = [this, field, own, &bindings](float normalised) {
        if (own.valueChanged) own.valueChanged(normalised);
        for (int id : gestureIds_[std::size_t(field)])
            bindings.performEdit(id, normalised);
        // The Random flag of every selected slider follows the toggle, read as on from 0.5.
        if (field == kRandom)
            for (int step : selection_)
                controller_.slider(step).setRandom(normalised >= 0.5f);
    };
    // Closes in reverse: the other steps, then the edited one, then the group.
    spread.gestureEnd = [this, field, own, &bindings] {
        for (int id : gestureIds_[std::size_t(field)])
            bindings.endEdit(id);
        if (own.gestureEnd) own.gestureEnd();
        gestureIds_[std::size_t(field)].clear();
        bindings.endGroup();
    };
    control.setCallbacks(std::move(spread));
}

void XLFOStepInterface::bindValue() {
    // The edited step's slider is the Value parameter's control; this knob edits every selected step.
    const AbstractPluginParameter* p = context_.model.parameter(controller_.stepParameter(edited_, kValue));
    if (!p) return;
    value_->setDefaultValue(p->normalise(p->defaultValue()));
    // Formatting and parsing go through the edited step's parameter, so the knob shows and accepts
    // its units.
    value_->setFormatter([p](float normalised) { return p->text(p->denormalise(normalised)); });
    value_->setParser([p](const std::string& text) -> std::optional<float> {
        float value = 0.0f;
        if (!p->parseText(text, value)) return std::nullopt;
        return p->normalise(value);
    });
    ControlChangeManager& bindings = context_.bindings;
    ValueControl::Callbacks callbacks;
    callbacks.gestureBegin = [this, &bindings] {
        bindings.beginGroup();
        // The edited step is included here because Value is not bound to it.
        gestureIds_[kValue] = selectedIds(kValue, true);
        for (int id : gestureIds_[kValue])
            bindings.beginEdit(id);
    };
    callbacks.valueChanged = [this, &bindings](float normalised) {
        for (int id : gestureIds_[kValue])
            bindings.performEdit(id, normalised);
        // Every selected slider shows the new value at once.
        for (int step : selection_)
            controller_.slider(step).setValue(normalised);
    };
    callbacks.gestureEnd = [this, &bindings] {
        for (int id : gestureIds_[kValue])
            bindings.endEdit(id);
        gestureIds_[kValue].clear();
        bindings.endGroup();
    };
    value_->setCallbacks(std::move(callbacks));
}

void XLFOStepInterface::editedValueShown(float normalised) {
    // Kept so stepsChanged can show the value again after the grid changes.
    shownValue_ = normalised;
    value_->setValue(normalised);
}

void XLFOStepInterface::stepsChanged(int count, bool snap) {
    // Add works below 16 steps, Remove above 1.
    add_->setActive(count < XLFOController::kSteps);
    remove_->setActive(count > 1);
    // On the grid, Value shows and sets the nearest of its levels.
    value_->setSteps(snap ? XLFOController::kSnapLevels : 0);
    // Setting the kept value again makes the knob land it on the new grid, or off it.
    value_->setValue(shownValue_);
    value_->invalidate();
}

void XLFOStepInterface::layout() {
    const float w = bounds().width;
    const float h = bounds().height;
    const float pad = 8.0f;
    // The header: the title, then the buttons at the right.
    const float hideWidth = 40.0f, removeWidth = 72.0f, addWidth = 56.0f;
    hide_->setBounds({w - pad - hideWidth, 4.0f, hideWidth, 18.0f});
    remove_->setBounds({hide_->bounds().x - 4.0f - removeWidth, 4.0f, removeWidth, 18.0f});
    add_->setBounds({remove_->bounds().x - 4.0f - addWidth, 4.0f, addWidth, 18.0f});
    title_->setBounds({pad + 8.0f, 4.0f, add_->bounds().x - pad - 12.0f, 18.0f});
    // Two knobs, then the curve and Random stacked beside them.
    const float top = 28.0f;
    // In the 84 px the panel gives it: min(84 − 28 − 2, 56) = 54.
    const float knobHeight = std::min(h - top - 2.0f, 56.0f);
    const float knobWidth = w > 360.0f ? 64.0f : 52.0f;
    value_->setBounds({pad - 4.0f, top, knobWidth, knobHeight});
    glide_->setBounds({value_->bounds().right(), top, knobWidth, knobHeight});
    const float columnX = glide_->bounds().right() + 8.0f;
    // The curve and Random column is capped at 140 px and narrows with the width.
    const float columnWidth = std::min(w - pad - columnX, 140.0f);
    glideFunction_->setBounds({columnX, top + 6.0f, columnWidth, 20.0f});
    random_->setBounds({columnX, top + 32.0f, columnWidth, 18.0f});
}

void XLFOStepInterface::paint(Canvas& canvas) {
    const Rect box = localBounds();
    canvas.fillRoundedRect(box, 6.0f, theme::panel);
    canvas.fillRoundedRect({8.0f, 6.0f, 4.0f, 14.0f}, 2.0f, theme::xlfoColor);
    // A hairline along the bottom separates the interface from the step row below.
    canvas.fillRect({8.0f, box.height - 1.0f, box.width - 16.0f, 1.0f}, theme::hairline);
}
