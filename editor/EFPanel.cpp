/*
 * Shows one envelope follower: a switch and two knobs bound through the manager to the selected
 * instance, plus a live view of its level. Each showLive call writes the current level into the
 * ring buffer history_ at next_. It stops invalidating once the whole buffer is level. paint draws
 * the decibel grid, trace, meter and readout, all from that buffer.
 */
#include "editor/EFPanel.h"

#include "editor/ControlChangeManager.h"
#include "editor/ParameterOptions.h"
#include "editor/SourceKinds.h"
#include "gui/Theme.h"
#include "gui/ThemeText.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace gui;

namespace {
constexpr float kPad = 8.0f;
constexpr float kMeterWidth = 6.0f;
// yOf clamps to this ceiling, so a level of 1.1 reaches the top of the trace.
constexpr float kCeiling = 1.1f; // +6 dB: louder than full scale still shows
const Color kColor = theme::efColor;

std::string decibelText(float level) {
    if (level <= 0.0f) return "-60 dB";
    char text[24];
    std::snprintf(text, sizeof text, "%.1f dB", double(level * 60.0f - 60.0f));
    return text;
}
} // namespace

EFPanel::EFPanel(ModulationContext& context) : SourcePanel(context) {
    // The switch's option names come from instance 0's input parameter.
    input_ = &make<SegmentedSwitch>(optionNames(context.model.efs.typedSet(0)->input), kColor);
    input_->setHelpText("Input: the follower follows the level of the normal input or of the side chain.");
    attack_ = &make<Knob>("Attack", kColor);
    release_ = &make<Knob>("Release", kColor);
    setInstance(0);
}

void EFPanel::setInstance(int instance) {
    EFParameterSet* p = context_.model.efs.typedSet(instance);
    // An unknown instance leaves the panel bound as it was.
    if (!p) return;
    instance_ = instance;
    context_.bindings.bind(*input_, p->input.id());
    context_.bindings.bind(*attack_, p->attack.id());
    context_.bindings.bind(*release_, p->release.id());
    // An empty, still history draws a flat trace; with still_ at its maximum, showLive does no
    // repainting until the level moves.
    history_.fill(0.0f);
    still_ = kHistory;
    invalidate();
}

Rect EFPanel::display() const {
    return {kPad, 32.0f, bounds().width - 2 * kPad, 60.0f};
}

Rect EFPanel::meter() const {
    const Rect d = display();
    return {d.right() - 6.0f - kMeterWidth, d.y + 6.0f, kMeterWidth, d.height - 12.0f};
}

Rect EFPanel::readout() const {
    const float x = release_->bounds().right() + kPad;
    return {x, 104.0f, bounds().width - kPad - x, 40.0f};
}

void EFPanel::showLive() {
    // Negative detail values are shown as 0.
    const float now = std::max(context_.model.sourceDetail(sourceNumber(SourceKind::EF, instance_), 0), 0.0f);
    // Read before the write, so this is the previous call's level.
    const float before = level();
    history_[std::size_t(next_)] = now;
    next_ = (next_ + 1) % kHistory;
    // Counts consecutive unchanged calls up to kHistory: when the level stops at 0.5, the trace is
    // level after 120 calls.
    still_ = now == before ? std::min(still_ + 1, kHistory) : 0;
    // The trace scrolls until the whole of it is level.
    if (still_ < kHistory) {
        invalidate(display());
        invalidate(readout());
    }
}

void EFPanel::layout() {
    const float w = bounds().width;
    input_->setBounds({kPad, 8.0f, w - 2 * kPad, 20.0f});
    // The knobs stand where the envelope generator's first two stand.
    const float knobWidth = std::floor((w - 2 * kPad) / 6.0f);
    // With a width of 400: (400 − 16) / 6 = 64 pixels each, and round((400 − 384) / 2) = 8 pixels
    // of left margin.
    const float left = std::round((w - knobWidth * 6.0f) * 0.5f);
    attack_->setBounds({left, 96.0f, knobWidth, 64.0f});
    release_->setBounds({left + knobWidth, 96.0f, knobWidth, 64.0f});
}

void EFPanel::paint(Canvas& canvas) {
    const Rect d = display();
    canvas.fillRoundedRect(d, 4.0f, theme::background);
    canvas.strokeRoundedRect(d.inset(0.5f), 4.0f, {1.0f}, theme::hairline);
    const Rect m = meter();
    // The trace spans from 6 pixels inside the display to 8 pixels before the meter, at the
    // meter's height.
    const Rect trace{d.x + 6.0f, m.y, m.x - 8.0f - (d.x + 6.0f), m.height};
    const auto yOf = [&](float level) { return trace.bottom() - trace.height * std::min(level, kCeiling) / kCeiling; };
    // Decibel grid every 12 dB, 0 dB brighter.
    TextStyle small;
    small.size = 10.0f;
    small.color = theme::secondaryText;
    small.tabularFigures = true;
    for (int db = -48; db <= 0; db += 12) {
        // A decibel value maps to the level (db + 60) / 60, so -12 dB is 0.8; the 0.5 offset puts
        // the hairline on a pixel row.
        const float y = std::round(yOf(float(db + 60) / 60.0f)) + 0.5f;
        canvas.drawLine({trace.x + 22.0f, y}, {trace.right(), y}, 1.0f, db == 0 ? theme::track : theme::hairline);
        // Labels appear only at -48, -24 and 0, in the 22 pixels kept free at the trace's left.
        if (db % 24 == 0)
            canvas.drawText(std::to_string(db), {trace.x, y - 6.0f, 20.0f, 12.0f}, small, HAlign::Right,
                            VAlign::Middle);
    }
    // The trace, oldest at the left.
    canvas.save();
    canvas.clipRect(trace);
    Path line;
    const float dx = (trace.width - 22.0f) / float(kHistory - 1);
    for (int i = 0; i < kHistory; ++i) {
        // next_ is the slot written next, so it holds the oldest level and i = 0 starts there.
        const Point p{trace.x + 22.0f + dx * float(i), yOf(history_[std::size_t((next_ + i) % kHistory)])};
        if (i == 0)
            line.moveTo(p);
        else
            line.lineTo(p);
    }
    Path area = line;
    area.lineTo({trace.right(), trace.bottom()});
    area.lineTo({trace.x + 22.0f, trace.bottom()});
    area.close();
    canvas.fillPath(area, kColor.withAlpha(36));
    StrokeStyle style;
    style.width = 1.5f;
    style.join = LineJoin::Bevel;
    canvas.strokePath(line, style, kColor);
    canvas.restore();
    // The meter.
    canvas.fillRoundedRect(m, 2.0f, theme::track);
    const float top = yOf(level());
    // No bar is drawn at level 0.
    if (level() > 0.0f) canvas.fillRoundedRect(Rect::fromEdges(m.x, top, m.right(), m.bottom()), 2.0f, kColor);

    // The level in words beside the knobs.
    const Rect r = readout();
    canvas.drawText("Level", {r.x, r.y, r.width, 14.0f}, theme::caption(), HAlign::Left, VAlign::Middle);
    canvas.drawText(decibelText(level()), {r.x, r.y + 16.0f, r.width, 16.0f}, theme::readout(), HAlign::Left,
                    VAlign::Middle);
}
