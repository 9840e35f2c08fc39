/*
 * Holds the normalised value, its step count and the callbacks, and separates quiet updates from
 * user edits: setValue only stores and repaints, while changeValue and setValueByUser also report
 * valueChanged inside a gestureBegin and gestureEnd pair. gestureOpen_ keeps begin and end
 * balanced, so repeated calls report each at most once per gesture.
 */
#include "gui/ValueControl.h"

#include "gui/RootControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gui {

float ValueControl::quantised(float normalised) const {
    // NaN leaves the current value.
    if (std::isnan(normalised)) return value_;
    float v = std::clamp(normalised, 0.0f, 1.0f);
    // With 3 steps, 0.7 becomes round(1.4) / 2 = 0.5; with steps at 0 the value stays continuous.
    if (steps_ >= 2) v = std::round(v * float(steps_ - 1)) / float(steps_ - 1);
    return v;
}

void ValueControl::setValue(float normalised) {
    const float v = quantised(normalised);
    if (v == value_) return;
    value_ = v;
    valueUpdated();
}

void ValueControl::setMixed(bool mixed) {
    if (mixed == mixed_) return;
    mixed_ = mixed;
    invalidate();
}

std::string ValueControl::textFor(float normalised) const {
    if (formatter_) return formatter_(normalised);
    char text[32];
    // Without a formatter, two decimals: 0.5 reads "0.50".
    std::snprintf(text, sizeof text, "%.2f", double(normalised));
    return text;
}

std::string ValueControl::valueText() const {
    return textFor(value_);
}

std::optional<float> ValueControl::parse(const std::string& text) const {
    // Without a parser, no text yields a value.
    if (!parser_) return std::nullopt;
    return parser_(text);
}

void ValueControl::beginGesture() {
    if (gestureOpen_) return;
    gestureOpen_ = true;
    if (callbacks_.gestureBegin) callbacks_.gestureBegin();
}

void ValueControl::changeValue(float normalised) {
    const float v = quantised(normalised);
    if (v == value_) return;
    // A change outside a gesture is a gesture of its own.
    const bool opened = !gestureOpen_;
    if (opened) beginGesture();
    value_ = v;
    valueUpdated();
    if (callbacks_.valueChanged) callbacks_.valueChanged(v);
    // Closes only a gesture it opened itself, so a gesture already open stays open.
    if (opened) endGesture();
}

void ValueControl::endGesture() {
    if (!gestureOpen_) return;
    gestureOpen_ = false;
    if (callbacks_.gestureEnd) callbacks_.gestureEnd();
}

void ValueControl::setValueByUser(float normalised) {
    beginGesture();
    const float v = quantised(normalised);
    // A reset to the value it already shows still counts as the user's edit.
    if (v == value_) {
        if (callbacks_.valueChanged) callbacks_.valueChanged(v);
    } else {
        changeValue(v);
    }
    endGesture();
}

bool ValueControl::onMouseDown(const MouseEvent& event) {
    if (event.button == MouseButton::Right) {
        // The right-click position goes to contextMenu in root coordinates; the event is not
        // claimed.
        if (callbacks_.contextMenu) callbacks_.contextMenu(toRoot(event.position));
        return false;
    }
    return false;
}

} // namespace gui
