/*
 * Shows a parameter's value as text and a scrolling strip, both built on Control's paint and mouse
 * hooks. ValueDisplay reads valueText(), and on a double click opens a TextEntry whose result goes
 * back through parse() and setValueByUser(). ScrollStrip keeps a single content child shifted by
 * minus the offset. Every change of offset or extent ends in scrollTo() or layout(), which clamp
 * the offset to [0, maximumOffset()] and reposition the child, so the bar, wheel and drag code can
 * rely on offset_ being in range.
 */
#include "gui/Panels.h"

#include "gui/RootControl.h"
#include "gui/TextEntry.h"
#include "gui/TextLayout.h"
#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

namespace gui {

ValueDisplay::ValueDisplay(HAlign align) : align_(align) {}

void ValueDisplay::paint(Canvas& canvas) {
    TextStyle style;
    style.size = theme::valueSize;
    style.color = reachable() ? theme::text : theme::secondaryText;
    style.tabularFigures = true;
    if (hovered()) canvas.fillRoundedRect(localBounds(), 3.0f, theme::raised);
    canvas.drawText(valueText(), localBounds().inset(3.0f, 0.0f), style, align_);
}

bool ValueDisplay::onMouseDown(const MouseEvent& event) {
    // Only the right button goes to ValueControl; every other press returns false, whether or not
    // it opened the text entry.
    if (event.button == MouseButton::Right) return ValueControl::onMouseDown(event);
    if (event.modifiers & Modifier::DoubleClick) openTextEntry();
    return false;
}

void ValueDisplay::openTextEntry() {
    RootControl* r = root();
    if (!r) return;
    // A text that parse() rejects leaves the value as it was.
    TextEntry::open(*r, rectInRoot(), valueText(), [this](const std::string& text) {
        if (std::optional<float> parsed = parse(text)) setValueByUser(*parsed);
    });
}

ScrollStrip::ScrollStrip(Direction direction) : direction_(direction) {
    // content_ is set once here and never reseated, so content() always has a target.
    content_ = &make<Control>();
}

float ScrollStrip::visibleExtent() const {
    return direction_ == Direction::Horizontal ? bounds().width : bounds().height;
}

float ScrollStrip::maximumOffset() const {
    return std::max(0.0f, extent_ - visibleExtent());
}

void ScrollStrip::setContentExtent(float extent) {
    extent_ = extent;
    layout();
}

void ScrollStrip::stack(int count, float rowHeight, float gap,
                        const std::function<void(int, const Rect&)>& place) {
    // Rows stop kBarRoom short of the right edge so the vertical bar never covers them.
    const float width = std::max(0.0f, bounds().width - kBarRoom);
    for (int i = 0; i < count; ++i)
        place(i, {0.0f, float(i) * (rowHeight + gap), width, rowHeight});
    // Gaps lie only between rows: 3 rows of 20 with gap 4 give 3 · 24 − 4 = 68; no rows give 0.
    setContentExtent(count > 0 ? float(count) * (rowHeight + gap) - gap : 0.0f);
}

void ScrollStrip::layout() {
    // The extent or the strip's size may have shrunk since the offset was set, so it is clamped
    // again here.
    offset_ = std::clamp(offset_, 0.0f, maximumOffset());
    // The child is at least as large as the strip, so content laid out to its bounds fills the
    // view even when short.
    if (direction_ == Direction::Horizontal)
        content_->setBounds({-offset_, 0.0f, std::max(extent_, bounds().width), bounds().height});
    else
        content_->setBounds({0.0f, -offset_, bounds().width, std::max(extent_, bounds().height)});
    invalidate();
}

void ScrollStrip::scrollTo(float offset) {
    // Offsets stay whole pixels, and an unchanged offset skips the relayout and repaint.
    const float clamped = std::clamp(std::round(offset), 0.0f, maximumOffset());
    if (clamped == offset_) return;
    offset_ = clamped;
    layout();
}

void ScrollStrip::scrollToShow(const Rect& r) {
    const float start = direction_ == Direction::Horizontal ? r.x : r.y;
    const float end = direction_ == Direction::Horizontal ? r.right() : r.bottom();
    // With offset 0 and 100 visible, a rect spanning 90 to 130 scrolls to 30.
    if (start < offset_)
        scrollTo(start);
    else if (end > offset_ + visibleExtent())
        scrollTo(end - visibleExtent());
}

Rect ScrollStrip::bar() const {
    if (maximumOffset() <= 0.0f) return {};
    const float visible = visibleExtent();
    // The bar's length is visible²/extent, but at least 20: visible 100 and extent 400 give 25,
    // leaving 75 of travel for an offset range of 300.
    const float length = std::max(20.0f, visible * visible / extent_);
    const float position = (visible - length) * offset_ / maximumOffset();
    return direction_ == Direction::Horizontal ? Rect{position, bounds().height - 4.0f, length, 3.0f}
                                               : Rect{bounds().width - 4.0f, position, 3.0f, length};
}

void ScrollStrip::paintOver(Canvas& canvas) {
    const Rect b = bar();
    if (!b.isEmpty()) canvas.fillRoundedRect(b, 1.5f, theme::secondaryText.withAlpha(hovered() ? 200 : 110));
}

bool ScrollStrip::onWheel(const WheelEvent& event) {
    if (maximumOffset() <= 0.0f) return false;
    // A horizontal strip also moves with a vertical wheel: scrolling down (negative y) moves it
    // forward.
    const float delta = direction_ == Direction::Horizontal ? event.scroll.x - event.scroll.y : -event.scroll.y;
    scrollTo(offset_ + delta);
    return true;
}

bool ScrollStrip::onMouseDown(const MouseEvent& event) {
    const Rect b = bar();
    // The grab area extends 3 pixels beyond each side of the thin bar.
    if (b.isEmpty() || !b.inset(-3.0f).contains(event.position)) return false;
    dragStart_ = direction_ == Direction::Horizontal ? event.position.x : event.position.y;
    dragOffset_ = offset_;
    return true;
}

void ScrollStrip::onMouseDrag(const MouseEvent& event) {
    const float at = direction_ == Direction::Horizontal ? event.position.x : event.position.y;
    const float visible = visibleExtent();
    // The same length as bar(), with extent_ kept at least 1 and travel at least 1 so neither
    // division can be by zero.
    const float length = std::max(20.0f, visible * visible / std::max(extent_, 1.0f));
    const float travel = std::max(1.0f, visible - length);
    // A drag across the bar's whole travel covers the whole offset range: travel 75 and range 300
    // make one pixel four.
    scrollTo(dragOffset_ + (at - dragStart_) * maximumOffset() / travel);
}

} // namespace gui
