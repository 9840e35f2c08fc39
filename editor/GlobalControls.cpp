/*
 * Builds the strip of controls that belong to no single filter, binds each one to its parameter
 * through the shared change manager, and switches it between a wide column and a compact row. The
 * routing parameter is bound to only one control at a time: the graph selector in the wide layout,
 * or the menu of names in the normal one. `setWide` moves that binding and swaps which routing
 * widgets are visible. `layout` places every child at fixed coordinates for the current mode, and
 * `paint` draws a background and heading only in the wide mode.
 */
#include "editor/GlobalControls.h"

#include "editor/ControlChangeManager.h"
#include "editor/ParameterOptions.h"
#include "gui/Theme.h"
#include "gui/ThemeText.h"
#include "product/LumenorParameters.h"

#include <cmath>

using namespace gui;

namespace {

// Keeps the order of `routing::topologies()`, so menu option i names topology i.
std::vector<std::string> routingNames() {
    std::vector<std::string> names;
    for (const routing::Topology& t : routing::topologies())
        names.emplace_back(t.name);
    return names;
}

using theme::caption;

} // namespace

GlobalControls::GlobalControls(LumenorParameters& p, ControlChangeManager& bindings)
    : bindings_(bindings), routingIndex_(p.routing.id()) {
    const Color color = theme::globalColor;
    filterCount_ = &make<SegmentedSwitch>(optionNames(p.filters.numActiveParameter()), color);
    diagram_ = &make<RoutingDiagram>();
    routing_ = &make<RoutingSelector>();
    routingMenu_ = &make<OptionMenu>(routingNames());
    smallDiagram_ = &make<RoutingDiagram>();
    // Short names: the switch is narrow, and the hint spells them out.
    routingMode_ = &make<SegmentedSwitch>(std::vector<std::string>{"Stereo", "L / R", "M / S"}, color);
    routingMode_->setHelpText("Routing Mode: Stereo runs every filter on both channels; L / R gives the first half "
                              "of the filters the left channel and the second half the right; M / S does the same "
                              "with mid and side.");
    inputGain_ = &make<Knob>("In", color);
    inputPan_ = &make<Knob>("In Pan", color, true);
    outputGain_ = &make<Knob>("Out", color);
    outputPan_ = &make<Knob>("Out Pan", color, true);
    mix_ = &make<Knob>("Mix", color);
    audition_ = &make<OptionMenu>(optionNames(p.auditionSignal));
    autoMute_ = &make<Toggle>("AUTO-MUTE", color);
    receiveMidi_ = &make<Toggle>("MIDI", color);
    receiveMidi_->setInverted(true); // "Receive MIDI" lists Enabled first
    // The routing is left out of these bindings because `setWide` binds it.
    bindings.bind(*filterCount_, p.filters.numActiveParameter().id());
    bindings.bind(*routingMode_, p.routingMode.id());
    bindings.bind(*inputGain_, p.inputGain.id());
    bindings.bind(*inputPan_, p.inputPan.id());
    bindings.bind(*outputGain_, p.outputGain.id());
    bindings.bind(*outputPan_, p.outputPan.id());
    bindings.bind(*mix_, p.mix.id());
    bindings.bind(*audition_, p.auditionSignal.id());
    bindings.bind(*autoMute_, p.autoMuteSelfOsc.id());
    bindings.bind(*receiveMidi_, p.receiveMidi.id());
    // Going through the wide state first binds the selector once and sets every routing widget's
    // visibility. The second call leaves the normal layout in place, with the menu bound to the
    // routing parameter.
    setWide(true);
    setWide(false);
}

void GlobalControls::setWide(bool wide) {
    const ValueControl* routingControl =
        wide ? static_cast<const ValueControl*>(routing_) : static_cast<const ValueControl*>(routingMenu_);
    // Returns early only when both the layout and the routing binding already match. If anything
    // else rebound the routing parameter, the call still binds it again.
    if (wide == wide_ && routingControl == bindings_.control(routingIndex_)) return;
    wide_ = wide;
    // The routing has one control per layout: the eight graphs, or a menu of their names.
    bindings_.bind(wide ? static_cast<ValueControl&>(*routing_) : static_cast<ValueControl&>(*routingMenu_),
                   routingIndex_);
    // Each layout shows two of the four routing widgets: the large diagram with the selector, or
    // the menu with the small diagram.
    diagram_->setVisible(wide);
    routing_->setVisible(wide);
    routingMenu_->setVisible(!wide);
    smallDiagram_->setVisible(!wide);
    layout();
    invalidate();
}

// The routing menu shows names only, so it is not told which filters are active.
void GlobalControls::setActiveFilters(const std::array<bool, 4>& active) {
    diagram_->setActive(active);
    smallDiagram_->setActive(active);
    routing_->setActive(active);
}

void GlobalControls::setRouting(int index) {
    diagram_->setRouting(index);
    smallDiagram_->setRouting(index);
}

// Every position is fixed in pixels; only the width, and in the compact row the height, come from
// the bounds.
void GlobalControls::layout() {
    const float w = bounds().width;
    if (wide_) {
        // The column: routing large, the eight to choose, then counts, levels and switches.
        const float pad = 10.0f;
        const float inner = w - 2 * pad;
        diagram_->setBounds({pad, 28.0f, inner, 64.0f});
        routing_->setBounds({pad, 98.0f, inner, 62.0f});
        filterCount_->setBounds({pad, 166.0f, 88.0f, 20.0f});
        routingMode_->setBounds({pad + 96.0f, 166.0f, inner - 96.0f, 20.0f});
        // Five equal knob columns, rounded down. For example, w = 200 gives inner = 180, so each
        // knob is 36 wide.
        const float knobWidth = std::floor(inner / 5.0f);
        Knob* knobs[] = {inputGain_, inputPan_, outputGain_, outputPan_, mix_};
        for (int i = 0; i < 5; ++i)
            knobs[i]->setBounds({pad + float(i) * knobWidth, 192.0f, knobWidth, 54.0f});
        audition_->setBounds({pad, 252.0f, 100.0f, 20.0f});
        autoMute_->setBounds({pad + 108.0f, 254.0f, 76.0f, 16.0f});
        // Right-aligned to the inner edge, whatever the width.
        receiveMidi_->setBounds({w - pad - 44.0f, 254.0f, 44.0f, 16.0f});
        return;
    }
    // The compact row: two lines of switches on the left, the level knobs on the right.
    filterCount_->setBounds({8.0f, 2.0f, 84.0f, 20.0f});
    routingMenu_->setBounds({100.0f, 2.0f, 200.0f, 20.0f});
    smallDiagram_->setBounds({306.0f, 2.0f, 104.0f, 20.0f});
    routingMode_->setBounds({8.0f, 26.0f, 150.0f, 20.0f});
    audition_->setBounds({164.0f, 26.0f, 94.0f, 20.0f});
    autoMute_->setBounds({264.0f, 28.0f, 76.0f, 16.0f});
    receiveMidi_->setBounds({346.0f, 28.0f, 44.0f, 16.0f});
    const float knobWidth = 44.0f;
    Knob* knobs[] = {inputGain_, inputPan_, outputGain_, outputPan_, mix_};
    // The knobs are packed against the right edge. At w = 640 the first knob starts at 640 − 8 −
    // 5·44 = 412 and the last ends at 632, and each knob takes the full height.
    for (int i = 0; i < 5; ++i)
        knobs[i]->setBounds({w - 8.0f - float(5 - i) * knobWidth, 0.0f, knobWidth, bounds().height});
}

void GlobalControls::paint(Canvas& canvas) {
    // In the normal row the controls are drawn over whatever lies beneath; there is no panel or
    // heading.
    if (!wide_) return;
    canvas.fillRoundedRect(localBounds(), 6.0f, theme::panel);
    TextStyle header;
    header.size = theme::headerSize;
    header.face = Font::Face::SemiBold;
    header.color = theme::text;
    canvas.drawText("Routing", {10.0f, 6.0f, 120.0f, 20.0f}, header, HAlign::Left);
    // The current routing's name is right-aligned on the same line as the "Routing" heading.
    canvas.drawText(std::string(routing::topologies()[std::size_t(diagram_->routing())].name),
                    {100.0f, 6.0f, bounds().width - 110.0f, 20.0f}, caption(), HAlign::Right);
}
