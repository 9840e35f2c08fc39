// One filter's panel: its number in the filter's colour with the Enabled and Linked switches, the
// characteristic, the response and slope switches, and the Freq, Peak, Pan and Delay knobs. A filter that
// does not take part (switched off, or beyond the number of active filters) is drawn dimmed but stays
// editable.
#pragma once

#include "gui/Knob.h"
#include "gui/Switches.h"

class ControlChangeManager;
class FilterParameterSet;

class FilterPanel : public gui::Control {
public:
    FilterPanel(int index, FilterParameterSet& parameters, ControlChangeManager& bindings);

    void setTakingPart(bool takingPart);
    bool takingPart() const { return takingPart_; }

    void layout() override;
    void paint(gui::Canvas& canvas) override;

    gui::Toggle& enabled() { return *enabled_; }
    gui::Toggle& linked() { return *linked_; }
    gui::OptionMenu& characteristic() { return *characteristic_; }
    gui::SegmentedSwitch& response() { return *response_; }
    gui::SegmentedSwitch& slope() { return *slope_; }
    gui::Knob& freq() { return *freq_; }
    gui::Knob& peak() { return *peak_; }
    gui::Knob& pan() { return *pan_; }
    gui::Knob& delay() { return *delay_; }

private:
    int index_;
    bool takingPart_ = true;
    gui::Toggle* enabled_;
    gui::Toggle* linked_;
    gui::OptionMenu* characteristic_;
    gui::SegmentedSwitch* response_;
    gui::SegmentedSwitch* slope_;
    gui::Knob* freq_;
    gui::Knob* peak_;
    gui::Knob* pan_;
    gui::Knob* delay_;
};
