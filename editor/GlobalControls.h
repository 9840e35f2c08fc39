// The controls that belong to no filter: the number of active filters, the routing (drawn as its graph,
// chosen among the eight), the routing mode, input and output gain and pan, mix, audition, auto-mute and
// MIDI reception. In the normal width they share a compact row under the filters; in the wide layout they
// fill the column on the right with the routing drawn large.
#pragma once

#include "editor/RoutingDiagram.h"
#include "gui/Knob.h"
#include "gui/Switches.h"

#include <array>

class ControlChangeManager;
class LumenorParameters;

class GlobalControls : public gui::Control {
public:
    GlobalControls(LumenorParameters& parameters, ControlChangeManager& bindings);

    void setWide(bool wide);
    bool wide() const { return wide_; }
    // Which filters take part, for the diagrams.
    void setActiveFilters(const std::array<bool, 4>& active);
    // The routing shown large (wide layout).
    void setRouting(int index);

    void layout() override;
    void paint(gui::Canvas& canvas) override;

    gui::SegmentedSwitch& filterCount() { return *filterCount_; }
    RoutingSelector& routing() { return *routing_; }
    gui::OptionMenu& routingMenu() { return *routingMenu_; }
    gui::SegmentedSwitch& routingMode() { return *routingMode_; }
    gui::Knob& inputGain() { return *inputGain_; }
    gui::Knob& inputPan() { return *inputPan_; }
    gui::Knob& outputGain() { return *outputGain_; }
    gui::Knob& outputPan() { return *outputPan_; }
    gui::Knob& mix() { return *mix_; }
    gui::OptionMenu& audition() { return *audition_; }
    gui::Toggle& autoMute() { return *autoMute_; }
    gui::Toggle& receiveMidi() { return *receiveMidi_; }

private:
    ControlChangeManager& bindings_;
    int routingIndex_;
    bool wide_ = false;
    gui::SegmentedSwitch* filterCount_;
    RoutingDiagram* diagram_;        // wide: the chosen routing, large
    RoutingSelector* routing_;       // wide: the eight to choose from
    gui::OptionMenu* routingMenu_;   // normal: the routing by name, with its graph beside it
    RoutingDiagram* smallDiagram_;   // normal
    gui::SegmentedSwitch* routingMode_;
    gui::Knob* inputGain_;
    gui::Knob* inputPan_;
    gui::Knob* outputGain_;
    gui::Knob* outputPan_;
    gui::Knob* mix_;
    gui::OptionMenu* audition_;
    gui::Toggle* autoMute_;
    gui::Toggle* receiveMidi_;
};
