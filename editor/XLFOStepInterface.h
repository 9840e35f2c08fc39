// The controls of the selected steps of an XLFO: the title ("Step 3", or "(Multiple)"), the Value, Glide,
// Glide function and Random of the edited step, each applied to every selected step, and the Add Step,
// Remove Step and Hide buttons. While the XLFO's Snap is on, Value moves on the keyboard grid.
#pragma once

#include "editor/XLFOController.h"

#include <array>
#include <string>
#include <vector>

namespace gui {
class Button;
class Knob;
class Label;
class OptionMenu;
class Toggle;
} // namespace gui

class XLFOStepInterface : public XLFOController::StepInterface {
public:
    XLFOStepInterface(ModulationContext& context, XLFOController& controller);

    void editSteps(int edited, const std::vector<int>& selection) override;
    void editedValueShown(float normalised) override;
    void stepsChanged(int count, bool snap) override;

    const std::string& title() const;
    // In the order of the step's parameters: Value, Glide, Glide function, Random.
    gui::ValueControl& control(int field) const { return *controls_[std::size_t(field)]; }
    gui::Button& addButton() const { return *add_; }
    gui::Button& removeButton() const { return *remove_; }
    gui::Button& hideButton() const { return *hide_; }

    void layout() override;
    void paint(gui::Canvas& canvas) override;

private:
    // After binding a control to the edited step: its edits go on to the other selected steps.
    void spreadEdits(int field);
    void bindValue();
    std::vector<int> selectedIds(int field, bool withEdited) const;

    ModulationContext& context_;
    XLFOController& controller_;
    gui::Label* title_;
    gui::Knob* value_;
    gui::Knob* glide_;
    gui::OptionMenu* glideFunction_;
    gui::Toggle* random_;
    std::array<gui::ValueControl*, 4> controls_{};
    gui::Button* add_;
    gui::Button* remove_;
    gui::Button* hide_;
    int edited_ = -1;
    std::vector<int> selection_;
    // The other steps an open gesture of each control edits as well.
    std::array<std::vector<int>, 4> gestureIds_;
    float shownValue_ = 0.5f;
};
