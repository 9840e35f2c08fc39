/*
 * Implements the push button and label declared in the header. Setters skip unchanged values and
 * otherwise call invalidate, so a repaint follows only a real change; setSymbol always repaints
 * because a std::function cannot be compared. A click is a pair of calls: onMouseDown claims a
 * left press on an active button and marks it pressed, and onMouseUp clears that and runs the
 * action only if the release is inside the bounds. Painting brackets its opacity change with save
 * and restore.
 */
#include "gui/Button.h"

#include "gui/Theme.h"

namespace gui {

Button::Button(std::string text, std::function<void()> action)
    : text_(std::move(text)), action_(std::move(action)), textSize_(theme::labelSize) {}

void Button::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    invalidate();
}

void Button::setSymbol(Symbol symbol) {
    symbol_ = std::move(symbol);
    invalidate();
}

void Button::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    invalidate();
}

void Button::setLit(bool lit, Color color) {
    if (lit == lit_ && color == litColor_) return;
    lit_ = lit;
    litColor_ = color;
    invalidate();
}

void Button::paint(Canvas& canvas) {
    canvas.save();
    // The opacity multiplies into whatever the canvas already holds, and the restore at the end
    // undoes it for later siblings.
    canvas.setOpacity(active_ && reachable() ? kActiveOpacity : kInactiveOpacity);
    const Rect box = localBounds();
    const bool hot = active_ && (hovered() || pressed_);
    Color fill = pressed_ ? theme::hairline : hot ? Color::rgb(0x30333C) : theme::raised;
    if (lit_) fill = litColor_;
    canvas.fillRoundedRect(box, 4.0f, fill);
    const Color ink = lit_ ? theme::background : theme::text;
    if (symbol_) {
        symbol_(canvas, box, ink);
    } else {
        TextStyle style;
        style.size = textSize_;
        style.color = ink;
        canvas.drawText(text_, box.inset(4.0f, 0.0f), style, HAlign::Center);
    }
    canvas.restore();
}

bool Button::onMouseDown(const MouseEvent& event) {
    if (!active_ || event.button != MouseButton::Left) return false;
    pressed_ = true;
    invalidate();
    return true;
}

void Button::onMouseUp(const MouseEvent& event) {
    // The action runs after the pressed look is cleared, and only while still active, so disabling
    // the button between press and release cancels the click.
    const bool inside = localBounds().contains(event.position);
    pressed_ = false;
    invalidate();
    if (inside && active_ && action_) action_();
}

Label::Label(std::string text, TextStyle style, HAlign align)
    : text_(std::move(text)), style_(style), align_(align) {}

void Label::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    invalidate();
}

void Label::setStyle(const TextStyle& style) {
    style_ = style;
    invalidate();
}

void Label::setOpacity(float opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    invalidate();
}

void Label::paint(Canvas& canvas) {
    TextStyle style = style_;
    style.color = style.color.faded(opacity_);
    canvas.drawText(text_, localBounds(), style, align_);
}

} // namespace gui
