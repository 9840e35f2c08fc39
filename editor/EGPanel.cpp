/*
 * Shows one envelope generator: a switch, six stage knobs and a threshold knob, bound to the
 * instance's main and extension parameter sets. shape() turns the parameter values into seconds
 * and lays out the stage boundaries over a round time span. refresh repaints only when that layout
 * differs from shown_. showLive also maps the generator's live stage and level to a dot on the
 * curve and invalidates only the dot's old and new areas. markerAt and paintEnvelope use the same
 * three curves, so the dot lies on the drawn line.
 */
#include "editor/EGPanel.h"

#include "editor/ControlChangeManager.h"
#include "editor/ParameterOptions.h"
#include "editor/SourceKinds.h"
#include "gui/Theme.h"
#include "modulation/EnvelopeGenerator.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace gui;

namespace {
constexpr float kPad = 8.0f;
constexpr float kThresholdWidth = 56.0f;
// The share of the time axis that stands for the gate being held, however long that is.
constexpr float kHeldShare = 0.16f;
constexpr float kMarkerRadius = 4.0f;
const Color kColor = theme::egColor;

// The generator's stage shapes: this product keeps its curve inputs at their initial values.
const EnvelopeGenerator::Curve& attackShape() {
    static const EnvelopeGenerator::Curve curve = EnvelopeGenerator::Curve::forValue(0.2f);
    return curve;
}
const EnvelopeGenerator::Curve& decayShape() {
    static const EnvelopeGenerator::Curve curve = EnvelopeGenerator::Curve::forValue(0.6f);
    return curve;
}
const EnvelopeGenerator::Curve& releaseShape() {
    static const EnvelopeGenerator::Curve curve = EnvelopeGenerator::Curve::forValue(0.6f);
    return curve;
}

// A round division (1, 2 or 5 times a power of ten seconds) that cuts `seconds` into at most eight, and the
// whole number of divisions that holds it.
void roundSpan(float seconds, float& span, float& division) {
    static constexpr float kMultiples[] = {1.0f, 2.0f, 5.0f};
    division = 0.001f;
    for (float decade = 0.001f; decade < 100.0f && division * 8.0f < seconds; decade *= 10.0f)
        for (float m : kMultiples)
            if (division * 8.0f < seconds) division = m * decade;
    // The small subtraction keeps an exact multiple, such as 1.6 / 0.2, from rounding up to one
    // extra division. A total of 0 still gives a span of one division, so the scale never divides
    // by zero.
    span = std::max(std::ceil(seconds / division - 1e-3f), 1.0f) * division;
}

std::string divisionText(float seconds) {
    char text[32];
    // 0.2 s reads "200 ms / div"; values that would round to 1000 ms switch to seconds, for
    // example "1 s / div" or "2 s / div".
    if (seconds < 0.9995f)
        std::snprintf(text, sizeof text, "%g ms / div", double(std::round(seconds * 1000.0f)));
    else
        std::snprintf(text, sizeof text, "%g s / div", double(seconds));
    return text;
}
} // namespace

EGPanel::EGPanel(ModulationContext& context) : SourcePanel(context) {
    // The switch's option names come from instance 0's triggering parameter.
    EGParameterSet& p = *context.model.egs.typedSet(0);
    triggering_ = &make<SegmentedSwitch>(optionNames(p.triggering), kColor);
    triggering_->setHelpText("Triggering: the level of the normal input or the side chain crossing the threshold "
                             "starts the envelope, or MIDI notes do.");
    // The order matches KnobIndex.
    static const char* const kNames[KnobCount] = {"Delay", "Attack", "Hold", "Decay", "Sustain", "Release"};
    for (int i = 0; i < KnobCount; ++i)
        knobs_[std::size_t(i)] = &make<Knob>(kNames[i], kColor);
    threshold_ = &make<Knob>("Threshold", kColor);
    setInstance(0);
}

void EGPanel::setInstance(int instance) {
    EGParameterSet* p = context_.model.egs.typedSet(instance);
    EGParameterSetListExtension* e = context_.model.egExtensions.typedSet(instance);
    // Both sets must exist; otherwise the panel keeps its current instance.
    if (!p || !e) return;
    instance_ = instance;
    ControlChangeManager& b = context_.bindings;
    b.bind(*triggering_, p->triggering.id());
    b.bind(*threshold_, p->threshold.id());
    // Delay and hold come from the extension set, the other four from the main set, in KnobIndex
    // order.
    const int ids[KnobCount] = {e->delay.id(), p->attack.id(), e->hold.id(), p->decay.id(), p->sustain.id(),
                                p->release.id()};
    for (int i = 0; i < KnobCount; ++i)
        b.bind(*knobs_[std::size_t(i)], ids[i]);
    followTriggering();
    // Recording the new layout lets refresh skip repaints until a parameter changes it; the old
    // dot is dropped.
    shown_ = shape();
    marker_.reset();
    invalidate();
}

void EGPanel::followTriggering() {
    // The threshold only matters while the input's level triggers.
    const EGParameterSet& p = *context_.model.egs.typedSet(instance_);
    threshold_->setEnabled(p.triggering.typedValue() != Triggering::Midi);
}

Rect EGPanel::display() const {
    const float w = bounds().width;
    // Leaves a kThresholdWidth column on the right for the threshold knob.
    return {kPad, 32.0f, w - 2 * kPad - kThresholdWidth - kPad, 60.0f};
}

EGPanel::Shape EGPanel::shape() const {
    const EGParameterSet& p = *context_.model.egs.typedSet(instance_);
    const EGParameterSetListExtension& e = *context_.model.egExtensions.typedSet(instance_);
    // In the generator's own units: seconds, and the sustain level.
    const auto unit = [](const AbstractPluginParameter& parameter) {
        // Negative values count as 0; sustain is also capped at 1 below.
        return std::max(parameter.unitValueFromInternal(parameter.value()), 0.0f);
    };
    Shape s;
    s.delay = unit(e.delay);
    s.attack = unit(p.attack);
    s.decay = unit(p.decay);
    s.hold = unit(e.hold);
    s.release = unit(p.release);
    s.sustain = std::min(unit(p.sustain), 1.0f);
    const Rect d = display();
    const float left = d.x + 6.0f;
    const float width = d.width - 12.0f;
    // The held stretch takes a fixed number of pixels; only the timed stages share the rest.
    const float held = std::round(width * kHeldShare);
    float span = 0.0f;
    roundSpan(s.delay + s.attack + s.decay + s.hold + s.release, span, s.division);
    const float perSecond = (width - held) / span;
    s.perSecond = perSecond;
    const float lengths[6] = {s.delay, s.attack, s.decay, 0.0f, s.hold, s.release};
    s.x[0] = left;
    for (int i = 0; i < 6; ++i)
        s.x[std::size_t(i) + 1] = s.x[std::size_t(i)] + (i == 3 ? held : lengths[i] * perSecond);
    s.top = d.y + 8.0f;
    s.bottom = d.bottom() - 6.0f;
    return s;
}

std::optional<Point> EGPanel::markerAt(int stage, float level) const {
    const Shape s = shape();
    level = std::clamp(level, 0.0f, 1.0f);
    const auto along = [&](int from, float t, float value) {
        const float x0 = s.x[std::size_t(from)], x1 = s.x[std::size_t(from) + 1];
        return Point{x0 + (x1 - x0) * std::clamp(t, 0.0f, 1.0f), s.y(value)};
    };
    constexpr float kFlat = 1e-4f;
    switch (stage) {
    case 0:
        // From idle the delay holds 0, where the display shows the envelope at rest: no dot then.
        if (level <= kFlat) return std::nullopt;
        return Point{s.x[0], s.y(level)};
    case 1: {
        // positionOf finds where along the curve it reaches the level, so the dot sits at that x
        // on the drawn line.
        const float t = attackShape().positionOf(level);
        return along(1, t, attackShape()(t));
    }
    case 2: {
        const float span = 1.0f - s.sustain;
        // Decay falls from 1 to sustain: with sustain 0.4, level 0.7 is halfway down the fall; a
        // sustain near 1 puts the dot at the stage's end.
        const float t = span > kFlat ? decayShape().positionOf((1.0f - level) / span) : 1.0f;
        return along(2, t, 1.0f - span * decayShape()(t));
    }
    // Sustain has no time of its own, so the dot sits mid-way through the held stretch.
    case 3: return along(3, 0.5f, s.sustain);
    case 4: {
        // Release draws the span between boundaries 5 and 6; the hold stretch between 4 and 5
        // never gets a dot. A sustain near 0 puts the dot at the release's end.
        const float t = s.sustain > kFlat ? releaseShape().positionOf(1.0f - level / s.sustain) : 1.0f;
        return along(5, t, s.sustain * (1.0f - releaseShape()(t)));
    }
    // Idle (-1) and any other stage give no dot.
    default: return std::nullopt;
    }
}

void EGPanel::refresh() {
    followTriggering();
    const Shape now = shape();
    // The defaulted comparison checks every field, so any change to the boundaries or grid
    // repaints the display.
    if (!(now == shown_)) {
        shown_ = now;
        invalidate(display());
    }
}

void EGPanel::showLive() {
    refresh();
    const int source = sourceNumber(SourceKind::EG, instance_);
    const std::optional<Point> at =
        markerAt(int(std::lround(context_.model.sourceDetail(source, 0))), context_.model.sourceDetail(source, 1));
    if (at == marker_) return;
    // The box covers the 8-pixel glow plus a 1-pixel margin, aligned to whole pixels.
    const float r = kMarkerRadius + 5.0f;
    const auto box = [r](Point c) { return Rect{std::floor(c.x - r), std::floor(c.y - r), 2 * r + 1.0f, 2 * r + 1.0f}; };
    if (marker_) invalidate(box(*marker_));
    if (at) invalidate(box(*at));
    marker_ = at;
}

void EGPanel::layout() {
    const float w = bounds().width;
    triggering_->setBounds({kPad, 8.0f, w - 2 * kPad, 20.0f});
    const Rect d = display();
    threshold_->setBounds({d.right() + kPad, d.y, kThresholdWidth, d.height});
    const float knobWidth = std::floor((w - 2 * kPad) / float(KnobCount));
    const float used = knobWidth * float(KnobCount);
    for (int i = 0; i < KnobCount; ++i)
        knobs_[std::size_t(i)]->setBounds(
            {std::round((w - used) * 0.5f) + float(i) * knobWidth, 96.0f, knobWidth, 64.0f});
}

void EGPanel::paint(Canvas& canvas) {
    const Rect d = display();
    canvas.fillRoundedRect(d, 4.0f, theme::background);
    canvas.strokeRoundedRect(d.inset(0.5f), 4.0f, {1.0f}, theme::hairline);
    canvas.save();
    // The inset keeps the curve from drawing over the border.
    canvas.clipRect(d.inset(1.0f));
    paintEnvelope(canvas, shape());
    canvas.restore();
}

void EGPanel::paintEnvelope(Canvas& canvas, const Shape& s) {
    const Rect d = display();
    // Time grid: from the start up to the held stretch, and from the gate going off.
    const float step = s.perSecond * s.division;
    // The grid is skipped when lines would fall under 4 pixels apart; it leaves out the held
    // stretch between boundaries 3 and 4.
    if (step >= 4.0f) {
        for (float x = s.x[0]; x <= s.x[3] + 0.5f; x += step)
            canvas.drawLine({std::round(x) + 0.5f, d.y + 1.0f}, {std::round(x) + 0.5f, d.bottom() - 1.0f}, 1.0f,
                            theme::hairline);
        for (float x = s.x[4] + step; x < d.right() - 1.0f; x += step)
            canvas.drawLine({std::round(x) + 0.5f, d.y + 1.0f}, {std::round(x) + 0.5f, d.bottom() - 1.0f}, 1.0f,
                            theme::hairline);
    }
    // The gate going off.
    const float gate = std::round(s.x[4]) + 0.5f;
    // Dashes 2 pixels long every 4 pixels.
    for (float y = d.y + 3.0f; y < d.bottom() - 2.0f; y += 4.0f)
        canvas.drawLine({gate, y}, {gate, y + 2.0f}, 1.0f, theme::secondaryText.withAlpha(110));
    TextStyle small;
    small.size = 10.0f;
    small.color = theme::secondaryText;
    small.tabularFigures = true;
    canvas.drawText(divisionText(s.division), {d.x + 6.0f, d.y + 2.0f, d.width - 12.0f, 12.0f}, small,
                    HAlign::Right, VAlign::Middle);

    // The envelope: a point per pixel along the curved stages.
    Path line;
    line.moveTo({s.x[0], s.y(0.0f)});
    line.lineTo({s.x[1], s.y(0.0f)});
    const auto stage = [&](int from, auto level) {
        const float x0 = s.x[std::size_t(from)], x1 = s.x[std::size_t(from) + 1];
        // At least one point, so a stage of zero length still reaches its end level.
        const int points = std::max(int(std::ceil(x1 - x0)), 1);
        for (int i = 1; i <= points; ++i) {
            const float t = float(i) / float(points);
            line.lineTo({x0 + (x1 - x0) * t, s.y(level(t))});
        }
    };
    stage(1, [](float t) { return attackShape()(t); });
    stage(2, [&](float t) { return 1.0f - (1.0f - s.sustain) * decayShape()(t); });
    // Straight at sustain from the end of decay through the held stretch and the hold.
    line.lineTo({s.x[5], s.y(s.sustain)});
    stage(5, [&](float t) { return s.sustain * (1.0f - releaseShape()(t)); });
    Path area = line;
    // The fill closes at the end of the release; the line is extended to the right edge only after
    // the fill, so the area beyond it stays empty.
    area.lineTo({s.x[6], s.y(0.0f)});
    area.close();
    canvas.fillPath(area, Paint::linear({0.0f, s.top}, {0.0f, s.bottom},
                                        {{0.0f, kColor.withAlpha(70)}, {1.0f, kColor.withAlpha(12)}}));
    line.lineTo({d.right(), s.y(0.0f)});
    StrokeStyle style;
    style.width = 1.5f;
    style.join = LineJoin::Bevel;
    canvas.strokePath(line, style, kColor);
    // The stage boundaries as small ticks on the baseline.
    for (int i : {1, 2, 3, 5})
        canvas.fillCircle({s.x[std::size_t(i)], s.y(i == 2 ? 1.0f : i == 1 ? 0.0f : s.sustain)}, 2.0f,
                          theme::text.withAlpha(150));

    // A soft halo, then a filled dot with a coloured rim.
    if (marker_) {
        canvas.fillCircle(*marker_, kMarkerRadius + 4.0f, kColor.withAlpha(60));
        canvas.fillCircle(*marker_, kMarkerRadius, theme::text);
        Path rim;
        rim.addCircle(*marker_, kMarkerRadius);
        canvas.strokePath(rim, {1.5f}, kColor);
    }
}
