/*
 * A rotary value control. It paints a 270° track with a value arc, a shaded body with a pointer
 * and a label line below, and turns mouse and wheel input into value changes through the value
 * methods it inherits. A left press sets the drag state that each later drag event reads;
 * beginGesture on the press and endGesture on release bracket those changes. Control-click resets
 * to the default, a double-click opens a text field whose parsed text sets the value, and a right
 * press goes to the base class.
 */
#include "gui/Knob.h"

#include "gui/Math.h"
#include "gui/TextEntry.h"
#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {
// Angles are in radians. The track runs from 0.75π to 2.25π, so the open quarter is centred on +y.
constexpr float kStart = 0.75f * math::pi; // 135°
constexpr float kSweep = 1.5f * math::pi;  // 270°
constexpr float kLabelHeight = 14.0f;
} // namespace

Knob::Knob(std::string label, Color color, bool bipolar)
    : label_(std::move(label)), color_(color), bipolar_(bipolar) {}

void Knob::setLabel(std::string label) {
    label_ = std::move(label);
    invalidate();
}

void Knob::setColor(Color color) {
    color_ = color;
    invalidate();
}

// Maps 0…1 onto the sweep: 0 gives 0.75π, 0.5 gives 1.5π (pointing towards −y) and 1 gives 2.25π.
// Values outside 0…1 are clamped first.
float Knob::angleOf(float normalised) {
    return kStart + kSweep * std::clamp(normalised, 0.0f, 1.0f);
}

Rect Knob::dial() const {
    const Rect b = localBounds();
    // The dial is a square 4 px smaller than the room above the label, and never below 8. Bounds
    // of 48 × 62 give min(48, 62 − 14) − 4 = 44, placed at x = round((48 − 44) / 2) = 2 and y = 2.
    const float size = std::max(8.0f, std::min(b.width, b.height - kLabelHeight) - 4.0f);
    return {std::round((b.width - size) * 0.5f), 2.0f, size, size};
}

void Knob::paint(Canvas& canvas) {
    const Rect d = dial();
    const Point center = d.center();
    const float radius = d.width * 0.5f;
    const float trackRadius = radius - 2.0f;
    const bool active = reachable();
    const Color arcColor = active ? color_ : theme::track;

    // Track, then the value arc from the start (or from the centre for bipolar values).
    Path track;
    track.arc(center, trackRadius, kStart, kStart + kSweep);
    StrokeStyle ring;
    ring.width = 3.0f;
    ring.cap = LineCap::Round;
    canvas.strokePath(track, ring, theme::track);
    // A bipolar arc grows from the middle: a value of 0.3 draws from 0.3 to 0.5, and 0.8 draws
    // from 0.5 to 0.8.
    const float from = bipolar_ ? 0.5f : 0.0f;
    const float lo = std::min(from, value()), hi = std::max(from, value());
    // Arcs spanning 0.002 or less are skipped, which leaves only the bare track.
    if (hi - lo > 0.002f) {
        Path arc;
        arc.arc(center, trackRadius, angleOf(lo), angleOf(hi));
        canvas.strokePath(arc, ring, arcColor);
    }

    // The body with a little light from above, and the pointer.
    const float bodyRadius = trackRadius - 5.0f;
    canvas.fillCircle(center, bodyRadius,
                      Paint::linear({center.x, center.y - bodyRadius}, {center.x, center.y + bodyRadius},
                                    {{0.0f, Color::rgb(0x363A44)}, {1.0f, theme::raised}}));
    const float angle = angleOf(value());
    const Point tip{center.x + math::cos(angle) * (bodyRadius - 2.0f), center.y + math::sin(angle) * (bodyRadius - 2.0f)};
    // The pointer runs from 35 % of the body radius out to 2 px inside the body's edge.
    const Point inner{center.x + math::cos(angle) * bodyRadius * 0.35f, center.y + math::sin(angle) * bodyRadius * 0.35f};
    canvas.drawLine(inner, tip, 2.0f, active ? theme::text : theme::secondaryText, LineCap::Round);
    if (mixed()) canvas.fillCircle({d.right() - 1.0f, d.y + 3.0f}, 2.5f, theme::text);

    // The label, or the value while the knob is looked at or moved.
    const bool showValue = (hovered() || editing() || captured()) && active;
    TextStyle style;
    style.size = showValue ? theme::valueSize : theme::labelSize;
    style.color = showValue ? theme::text : theme::secondaryText;
    style.tabularFigures = showValue;
    const Rect labelBox{0.0f, localBounds().height - kLabelHeight, localBounds().width, kLabelHeight};
    canvas.drawText(showValue ? valueText() : label_, labelBox, style, HAlign::Center, VAlign::Middle);
}

bool Knob::onMouseDown(const MouseEvent& event) {
    // Only left presses reach the modifier and drag handling below.
    if (event.button == MouseButton::Right) return ValueControl::onMouseDown(event);
    if (event.modifiers & Modifier::Control) {
        setValueByUser(defaultValue());
        return false;
    }
    if (event.modifiers & Modifier::DoubleClick) {
        openTextEntry();
        return false;
    }
    // Anchors the drag at the press height and value. dragPosition_ holds the value reached so
    // far, which a later switch between fine and coarse reads.
    dragStartY_ = event.position.y;
    dragStartValue_ = value();
    dragPosition_ = value();
    dragFine_ = (event.modifiers & Modifier::Shift) != 0;
    beginGesture();
    invalidate();
    return true;
}

void Knob::onMouseDrag(const MouseEvent& event) {
    const bool fine = (event.modifiers & Modifier::Shift) != 0;
    if (fine != dragFine_) {
        // Switching between fine and coarse mid-drag continues from where the knob is.
        dragStartY_ = event.position.y;
        dragStartValue_ = dragPosition_;
        dragFine_ = fine;
    }
    // Moving upward raises the value, measured from the anchor and not from the last event. Moving
    // up by kDragRange pixels changes it by 1, or by kFineFactor with Shift held.
    const float travel = (dragStartY_ - event.position.y) / kDragRange * (fine ? kFineFactor : 1.0f);
    dragPosition_ = std::clamp(dragStartValue_ + travel, 0.0f, 1.0f);
    changeValue(dragPosition_);
}

void Knob::onMouseUp(const MouseEvent&) {
    endGesture();
    invalidate();
}

bool Knob::onWheel(const WheelEvent& event) {
    const float notches = event.scroll.y / 30.0f + event.scroll.x / 25.0f;
    if (notches == 0.0f) return false;
    // With two or more steps, each wheel event moves exactly one step in its direction, whatever
    // its size; 5 steps give a step of 1/4. Otherwise the change is proportional: 0.01 per notch,
    // or 0.002 with Shift.
    const float step = steps() >= 2 ? 1.0f / float(steps() - 1) : ((event.modifiers & Modifier::Shift) ? 0.002f : 0.01f);
    float delta = notches * step;
    if (steps() >= 2) delta = notches > 0.0f ? step : -step;
    changeValue(value() + delta);
    return true;
}

void Knob::openTextEntry() {
    RootControl* r = root();
    if (!r) return;
    const Rect box = rectInRoot();
    // An 18 px field along the knob's bottom edge, over the label, 6 px wider on each side, in
    // root coordinates.
    const Rect field{box.x - 6.0f, box.bottom() - 18.0f, box.width + 12.0f, 18.0f};
    TextEntry::open(*r, field, valueText(), [this](const std::string& text) {
        // Text that does not parse leaves the value as it was.
        if (std::optional<float> parsed = parse(text)) setValueByUser(*parsed);
    });
}

} // namespace gui
