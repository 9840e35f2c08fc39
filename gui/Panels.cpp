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
    if (event.button == MouseButton::Right) return ValueControl::onMouseDown(event);
    if (event.modifiers & Modifier::DoubleClick) openTextEntry();
    return false;
}

void ValueDisplay::openTextEntry() {
    RootControl* r = root();
    if (!r) return;
    TextEntry::open(*r, rectInRoot(), valueText(), [this](const std::string& text) {
        if (std::optional<float> parsed = parse(text)) setValueByUser(*parsed);
    });
}

namespace {
constexpr float kBoxWidth = 340.0f;
constexpr float kButtonWidth = 76.0f;
constexpr float kButtonHeight = 24.0f;
constexpr float kLineHeight = 16.0f;

TextStyle bodyStyle() {
    TextStyle s;
    s.size = theme::valueSize;
    s.color = theme::text;
    return s;
}
} // namespace

MessageBox::MessageBox(std::string title, std::string text, Buttons buttons, std::function<void()> onOk)
    : title_(std::move(title)), text_(std::move(text)), buttons_(buttons), onOk_(std::move(onOk)) {}

MessageBox& MessageBox::show(RootControl& root, std::string title, std::string text, Buttons buttons,
                             std::function<void()> onOk) {
    auto box = std::unique_ptr<MessageBox>(new MessageBox(std::move(title), std::move(text), buttons, std::move(onOk)));
    box->setBounds(root.localBounds());
    MessageBox& shown = static_cast<MessageBox&>(root.pushModal(std::move(box)));
    shown.takeFocus();
    return shown;
}

std::vector<std::string> MessageBox::lines(float width) const {
    return wrapText(text_, bodyStyle(), width);
}

Rect MessageBox::box() const {
    const float width = std::min(kBoxWidth, bounds().width - 24.0f);
    const float height = 16.0f + 22.0f + float(lines(width - 32.0f).size()) * kLineHeight + 16.0f + kButtonHeight + 16.0f;
    return {std::round((bounds().width - width) * 0.5f), std::round((bounds().height - height) * 0.5f), width, height};
}

void MessageBox::layout() {
    invalidate();
}

void MessageBox::paint(Canvas& canvas) {
    canvas.fillRect(localBounds(), Color{0, 0, 0, 140});
    const Rect b = box();
    canvas.fillRoundedRect(b, 6.0f, theme::panel);
    StrokeStyle outline;
    canvas.strokeRoundedRect(b.inset(0.5f), 6.0f, outline, theme::hairline);
    TextStyle header;
    header.size = theme::headerSize;
    header.face = Font::Face::SemiBold;
    header.color = theme::text;
    canvas.drawText(title_, {b.x + 16.0f, b.y + 12.0f, b.width - 32.0f, 20.0f}, header, HAlign::Left);
    float y = b.y + 16.0f + 22.0f + 11.0f;
    for (const std::string& line : lines(b.width - 32.0f)) {
        canvas.drawText(line, {b.x + 16.0f, y}, bodyStyle());
        y += kLineHeight;
    }
    const float buttonsY = b.bottom() - 16.0f - kButtonHeight;
    TextStyle label = bodyStyle();
    label.face = Font::Face::SemiBold;
    const Rect ok{b.right() - 16.0f - kButtonWidth, buttonsY, kButtonWidth, kButtonHeight};
    canvas.fillRoundedRect(ok, 4.0f, theme::text);
    TextStyle okLabel = label;
    okLabel.color = theme::background;
    canvas.drawText("OK", ok, okLabel, HAlign::Center);
    if (buttons_ == Buttons::OkCancel) {
        const Rect cancel = ok.translated(-kButtonWidth - 8.0f, 0.0f);
        canvas.fillRoundedRect(cancel, 4.0f, theme::raised);
        canvas.drawText("Cancel", cancel, label, HAlign::Center);
    }
}

bool MessageBox::onMouseDown(const MouseEvent& event) {
    const Rect b = box();
    const Rect ok{b.right() - 16.0f - kButtonWidth, b.bottom() - 16.0f - kButtonHeight, kButtonWidth, kButtonHeight};
    if (ok.contains(event.position))
        answer(true);
    else if (buttons_ == Buttons::OkCancel && ok.translated(-kButtonWidth - 8.0f, 0.0f).contains(event.position))
        answer(false);
    return false;
}

bool MessageBox::onKey(const KeyEvent& event) {
    if (event.key == Key::Escape)
        answer(buttons_ == Buttons::Ok);
    else if (event.key == Key::Character && (event.character == '\r' || event.character == ' '))
        answer(true);
    return true;
}

void MessageBox::answer(bool ok) {
    if (answered_) return;
    answered_ = true;
    std::function<void()> action = ok ? std::move(onOk_) : nullptr;
    RootControl* r = root();
    if (!r) return;
    if (r->focus() == this) r->setFocus(nullptr);
    r->removeModal(*this);
    if (action) r->post(std::move(action));
}

ScrollStrip::ScrollStrip(Direction direction) : direction_(direction) {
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

void ScrollStrip::layout() {
    offset_ = std::clamp(offset_, 0.0f, maximumOffset());
    if (direction_ == Direction::Horizontal)
        content_->setBounds({-offset_, 0.0f, std::max(extent_, bounds().width), bounds().height});
    else
        content_->setBounds({0.0f, -offset_, bounds().width, std::max(extent_, bounds().height)});
    invalidate();
}

void ScrollStrip::scrollTo(float offset) {
    const float clamped = std::clamp(std::round(offset), 0.0f, maximumOffset());
    if (clamped == offset_) return;
    offset_ = clamped;
    layout();
}

void ScrollStrip::scrollToShow(const Rect& r) {
    const float start = direction_ == Direction::Horizontal ? r.x : r.y;
    const float end = direction_ == Direction::Horizontal ? r.right() : r.bottom();
    if (start < offset_)
        scrollTo(start);
    else if (end > offset_ + visibleExtent())
        scrollTo(end - visibleExtent());
}

Rect ScrollStrip::bar() const {
    if (maximumOffset() <= 0.0f) return {};
    const float visible = visibleExtent();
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
    const float delta = direction_ == Direction::Horizontal ? event.scroll.x - event.scroll.y : -event.scroll.y;
    scrollTo(offset_ + delta);
    return true;
}

bool ScrollStrip::onMouseDown(const MouseEvent& event) {
    const Rect b = bar();
    if (b.isEmpty() || !b.inset(-3.0f).contains(event.position)) return false;
    dragStart_ = direction_ == Direction::Horizontal ? event.position.x : event.position.y;
    dragOffset_ = offset_;
    return true;
}

void ScrollStrip::onMouseDrag(const MouseEvent& event) {
    const float at = direction_ == Direction::Horizontal ? event.position.x : event.position.y;
    const float visible = visibleExtent();
    const float length = std::max(20.0f, visible * visible / std::max(extent_, 1.0f));
    const float travel = std::max(1.0f, visible - length);
    scrollTo(dragOffset_ + (at - dragStart_) * maximumOffset() / travel);
}

} // namespace gui
