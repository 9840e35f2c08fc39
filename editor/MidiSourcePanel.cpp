/*
 * Shows one MIDI source instance. Its input menu, controller knob and response-curve switch are
 * bound to that instance's parameters, and a graph draws the chosen curve with a dot where the
 * source's current value falls on it. setInstance rebinds the three controls and resets the cached
 * curve and value. refresh and showLive are then called again and again to notice changes to the
 * input, the curve and the live value, and they invalidate only the areas that changed. paint
 * reads value_ and the switch's selection.
 */
#include "editor/MidiSourcePanel.h"

#include "editor/ControlChangeManager.h"
#include "editor/ParameterOptions.h"
#include "editor/SourceKinds.h"
#include "gui/Math.h"
#include "gui/Theme.h"
#include "gui/ThemeText.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace gui;

namespace {
constexpr float kPad = 8.0f;
constexpr float kColumn = 124.0f; // the input column at the left
const Color kColor = theme::midiColor;

using theme::caption;
} // namespace

MidiSourcePanel::MidiSourcePanel(ModulationContext& context) : SourcePanel(context) {
    // The option names are taken from instance 0; binding to the shown instance happens in
    // setInstance.
    input_ = &make<OptionMenu>(optionNames(context.model.midiSources.typedSet(0)->input));
    input_->setHelpText("Input: the MIDI value the source follows.");
    controller_ = &make<Knob>("Controller", kColor);
    curve_ = &make<SegmentedSwitch>(optionNames(context.model.midiSourceExtensions.typedSet(0)->responseCurve), kColor);
    curve_->setHelpText("Response Curve: how the MIDI value is shaped before it modulates.");
    setInstance(0);
}

void MidiSourcePanel::setInstance(int instance) {
    MidiSourceParameterSet* p = context_.model.midiSources.typedSet(instance);
    MidiSourceParameterSetListExtension* e = context_.model.midiSourceExtensions.typedSet(instance);
    // If an instance is missing from either list, the panel stays on its previous instance and
    // bindings.
    if (!p || !e) return;
    instance_ = instance;
    context_.bindings.bind(*input_, p->input.id());
    context_.bindings.bind(*controller_, p->controllerNumber.id());
    context_.bindings.bind(*curve_, e->responseCurve.id());
    followInput();
    // Caching the curve here stops the next refresh from repainting the graph for the curve it
    // already shows. A value_ of zero hides the dot until showLive reads a value.
    curveShown_ = curve_->selected();
    value_ = 0.0f;
    invalidate();
}

void MidiSourcePanel::followInput() {
    // The number only matters while the source follows a controller.
    const MidiSourceParameterSet& p = *context_.model.midiSources.typedSet(instance_);
    const bool shown = p.input.typedValue() == MidiModSource::MidiInput::Controller;
    // Visibility changes, and the panel repaints, only when the input switches to or from
    // Controller.
    if (shown != controller_->visible()) {
        controller_->setVisible(shown);
        invalidate();
    }
}

float MidiSourcePanel::responseAt(int curve, float x) {
    // Inputs are clamped to 0 … 1 first. Any curve index other than 1 … 5 falls to the straight
    // line, including the −1 that curveShown_ starts with.
    x = std::clamp(x, 0.0f, 1.0f);
    switch (curve) {
    // A straight segment up to x = 0.1, then a base-10 exponential that reaches 1 at x = 1. For
    // example, x = 0.5 gives 10^(−0.9).
    case 1: return x <= 0.1f ? x * 0.23988324f : math::pow(10.0f, (x - 1.0f) * 1.8f);
    case 2: return math::log(1.0f + 10.0f * x) * 0.417032390832901f;
    case 3: return x * x;
    case 4: return math::sqrt(x);
    case 5: return (1.0f - math::cos(math::pi * x)) * 0.5f;
    default: return x;
    }
}

Rect MidiSourcePanel::graph() const {
    // The graph starts to the right of the input column, with one pad on each side, and fills the
    // remaining width less a pad. Its top of 32 and height of 124 put its bottom at 156, level
    // with the value box's bottom (136 + 20).
    const float x = kPad + kColumn + kPad;
    return {x, 32.0f, bounds().width - kPad - x, 124.0f};
}

Rect MidiSourcePanel::valueBox() const {
    return {kPad, 136.0f, kColumn, 20.0f};
}

Point MidiSourcePanel::pointOn(int curve, float value) const {
    // Inset by 8, the same as the plot area in paint, so the dot lands on the stroked curve.
    const Rect g = graph().inset(8.0f);
    // The input whose response is the value: the curves rise, so halving finds it.
    float low = 0.0f, high = 1.0f;
    // Twenty-four halvings narrow 0 … 1 to an interval 2^−24 wide, and the midpoint of that
    // interval is taken as the input.
    for (int i = 0; i < 24; ++i) {
        const float middle = 0.5f * (low + high);
        (responseAt(curve, middle) < value ? low : high) = middle;
    }
    const float x = 0.5f * (low + high);
    // The height comes from the response at the found input, not from the value itself, so the dot
    // sits exactly on the drawn curve.
    return {g.x + g.width * x, g.bottom() - g.height * responseAt(curve, x)};
}

void MidiSourcePanel::refresh() {
    followInput();
    // The graph is repainted only when the selected curve differs from the one last drawn.
    if (const int curve = curve_->selected(); curve != curveShown_) {
        curveShown_ = curve;
        invalidate(graph());
    }
}

void MidiSourcePanel::showLive() {
    refresh();
    const int curve = curveShown_;
    const float value = std::clamp(context_.model.sourceValue(sourceNumber(SourceKind::Midi, instance_)), 0.0f, 1.0f);
    // This is an exact comparison: any change, however small, repaints, and an unchanged value
    // costs no invalidation.
    if (value == value_) return;
    // A 21 × 21 square around a point covers the dot's halo of radius 8.
    const auto box = [](Point c) { return Rect{std::floor(c.x - 10.0f), std::floor(c.y - 10.0f), 21.0f, 21.0f}; };
    const Rect g = graph();
    // The dot and the guide lines from it to the axes.
    const Point was = pointOn(curve, value_), now = pointOn(curve, value);
    // The old and the new position are each invalidated as the dot plus a 3-wide band through the
    // whole graph along each guide line, because paint draws the guides from the dot out to the
    // axes.
    invalidate(box(was).united({g.x, was.y - 1.0f, g.width, 3.0f}).united({was.x - 1.0f, g.y, 3.0f, g.height}));
    invalidate(box(now).united({g.x, now.y - 1.0f, g.width, 3.0f}).united({now.x - 1.0f, g.y, 3.0f, g.height}));
    invalidate(valueBox());
    // Stored only after both invalidations, so the old position above was computed from the
    // previous value.
    value_ = value;
}

void MidiSourcePanel::layout() {
    // The curve switch spans the top. The input menu and the controller knob stack in the left
    // column, below the "Input" caption at 32.
    curve_->setBounds({kPad, 8.0f, bounds().width - 2 * kPad, 20.0f});
    input_->setBounds({kPad, 48.0f, kColumn, 20.0f});
    controller_->setBounds({kPad, 72.0f, 56.0f, 60.0f});
}

void MidiSourcePanel::paint(Canvas& canvas) {
    canvas.drawText("Input", {kPad + 2.0f, 32.0f, kColumn, 14.0f}, caption(), HAlign::Left, VAlign::Middle);
    const Rect box = valueBox();
    canvas.drawText("Value", {box.x + 2.0f, box.y, 40.0f, box.height}, caption(), HAlign::Left, VAlign::Middle);
    char text[16];
    // Two decimals: 0.5 shows as 0.50.
    std::snprintf(text, sizeof text, "%.2f", double(value_));
    canvas.drawText(text, {box.x + 44.0f, box.y, box.width - 44.0f, box.height}, theme::readout(), HAlign::Left,
                    VAlign::Middle);

    const Rect g = graph();
    canvas.fillRoundedRect(g, 4.0f, theme::background);
    canvas.strokeRoundedRect(g.inset(0.5f), 4.0f, {1.0f}, theme::hairline);
    const Rect inner = g.inset(8.0f);
    for (int i = 1; i < 4; ++i) {
        // The quarter lines are rounded to whole pixels and shifted by half a pixel, so each
        // 1-wide hairline covers a single pixel row or column.
        const float x = std::round(inner.x + inner.width * float(i) * 0.25f) + 0.5f;
        const float y = std::round(inner.y + inner.height * float(i) * 0.25f) + 0.5f;
        canvas.drawLine({x, inner.y}, {x, inner.bottom()}, 1.0f, theme::hairline);
        canvas.drawLine({inner.x, y}, {inner.right(), y}, 1.0f, theme::hairline);
    }
    canvas.strokeRoundedRect(inner, 0.0f, {1.0f}, theme::hairline);
    const int curve = curve_->selected();
    Path line;
    // One segment per pixel of plot width, with at least two, so even a narrow panel gets a line.
    const int points = std::max(int(inner.width), 2);
    for (int i = 0; i <= points; ++i) {
        const float x = float(i) / float(points);
        const Point p{inner.x + inner.width * x, inner.bottom() - inner.height * responseAt(curve, x)};
        if (i == 0)
            line.moveTo(p);
        else
            line.lineTo(p);
    }
    // Every curve gives 0 at x = 0, so the line starts at the bottom-left corner, and closing it
    // through the bottom-right corner fills the area under the curve.
    Path area = line;
    area.lineTo({inner.right(), inner.bottom()});
    area.close();
    canvas.fillPath(area, kColor.withAlpha(30));
    StrokeStyle style;
    style.width = 1.5f;
    style.join = LineJoin::Bevel;
    canvas.strokePath(line, style, kColor);
    // A value_ of zero, as after setInstance, draws neither the guides nor the dot.
    if (value_ > 0.0f) {
        const Point at = pointOn(curve, value_);
        canvas.drawLine({inner.x, at.y}, {at.x, at.y}, 1.0f, kColor.withAlpha(90));
        canvas.drawLine({at.x, at.y}, {at.x, inner.bottom()}, 1.0f, kColor.withAlpha(90));
        canvas.fillCircle(at, 8.0f, kColor.withAlpha(60));
        canvas.fillCircle(at, 4.0f, theme::text);
        Path rim;
        rim.addCircle(at, 4.0f);
        canvas.strokePath(rim, {1.5f}, kColor);
    }
}
