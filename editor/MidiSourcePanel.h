// A MIDI source's panel: the MIDI value it follows (and the controller number when it follows a controller),
// the response curve with the curve drawn, and where on the curve the source is now.
#pragma once

#include "editor/SourcePanel.h"
#include "gui/Knob.h"
#include "gui/Switches.h"

class MidiSourcePanel : public SourcePanel {
public:
    explicit MidiSourcePanel(ModulationContext& context);

    void setInstance(int instance) override;
    void refresh() override;
    void showLive() override;

    // The response curve `curve` (Linear, Exp, Log, Sqr, Sqrt, Sine) at x in 0 … 1, computed with the
    // canvas's own maths so the drawing is the same on every platform.
    static float responseAt(int curve, float x);

    gui::OptionMenu& input() { return *input_; }
    gui::Knob& controller() { return *controller_; }
    gui::SegmentedSwitch& curve() { return *curve_; }
    gui::Rect graph() const;
    // The live value as last shown (0 … 1).
    float value() const { return value_; }

    void layout() override;
    void paint(gui::Canvas& canvas) override;

private:
    gui::Point pointOn(int curve, float value) const;
    gui::Rect valueBox() const;
    void followInput();

    gui::OptionMenu* input_;
    gui::Knob* controller_;
    gui::SegmentedSwitch* curve_;
    int curveShown_ = -1;
    float value_ = 0.0f;
};
