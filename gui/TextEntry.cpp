/*
 * Implements the modal one-line field: open pushes a TextEntry covering the whole root onto its
 * modal stack and gives it focus, paint draws the field at field_ in root coordinates, and onKey
 * edits text_ around a byte caret kept on UTF-8 character boundaries. selected_ starts true, so
 * the first typed character, Backspace or Delete replaces the whole text, and any handled key
 * clears it. Every way out (Enter, Escape, a click outside the field, lost focus) goes through
 * close, which removes the field from the root and then, only for Enter, runs the commit callback.
 */
#include "gui/TextEntry.h"

#include "gui/RootControl.h"
#include "gui/TextLayout.h"
#include "gui/Theme.h"

namespace gui {

namespace {

TextStyle fieldStyle() {
    TextStyle s;
    s.size = theme::valueSize;
    s.color = theme::text;
    return s;
}

} // namespace

// The constructor is private, so the object is built with new inside this static member rather
// than with make_unique.
TextEntry& TextEntry::open(RootControl& root, const Rect& box, const std::string& text, Commit commit) {
    // The layer covers the whole root so a click anywhere reaches it; the field is drawn at `box`.
    auto entry = std::unique_ptr<TextEntry>(new TextEntry(box, text, std::move(commit)));
    entry->setBounds(root.localBounds());
    // pushModal takes ownership and answers the stored control, cast back to its real type.
    TextEntry& added = static_cast<TextEntry&>(root.pushModal(std::move(entry)));
    added.takeFocus();
    return added;
}

// The caret starts after the last byte.
TextEntry::TextEntry(const Rect& field, std::string text, Commit commit)
    : field_(field), text_(std::move(text)), caret_(text_.size()), commit_(std::move(commit)) {}

void TextEntry::paint(Canvas& canvas) {
    canvas.fillRoundedRect(field_, 3.0f, theme::background);
    StrokeStyle outline;
    canvas.strokeRoundedRect(field_.inset(0.5f), 3.0f, outline, theme::text.withAlpha(160));
    const TextStyle style = fieldStyle();
    const Rect inner = field_.inset(4.0f, 0.0f);
    const float width = Canvas::measureText(text_, style);
    // Centred while the text fits; once it is wider than the inner box, x stays at the left edge
    // and the clip cuts the overflow on the right.
    const float x = inner.x + std::max(0.0f, (inner.width - width) * 0.5f);
    if (selected_ && !text_.empty())
        canvas.fillRect({x - 1.0f, inner.y + 3.0f, width + 2.0f, inner.height - 6.0f}, theme::track);
    canvas.save();
    canvas.clipRect(inner);
    const float baseline = inner.y + inner.height * 0.5f + style.size * 0.36f;
    canvas.drawText(text_, {x, baseline}, style);
    // The caret shows only when nothing is selected; its x is the measured width of the bytes
    // before caret_.
    if (!selected_) {
        const float caretX = x + Canvas::measureText(std::string_view(text_).substr(0, caret_), style);
        canvas.fillRect({caretX, inner.y + 3.0f, 1.0f, inner.height - 6.0f}, theme::text);
    }
    canvas.restore();
}

bool TextEntry::onMouseDown(const MouseEvent& event) {
    // field_ is in root coordinates, so the position is converted before the test; a click inside
    // the field keeps it open without moving the caret.
    if (!field_.contains(toRoot(event.position))) close(false);
    return false;
}

bool TextEntry::onKey(const KeyEvent& event) {
    // Once closing has begun, keys are swallowed.
    if (closing_) return true;
    // Steps back one byte, then over continuation bytes: for "aé" (bytes 61 C3 A9) with the caret
    // at 3, it answers 1.
    const auto previous = [&] {
        std::size_t at = caret_;
        while (at > 0 && utf8Continuation(text_[--at])) {
        }
        return at;
    };
    const auto next = [&] {
        std::size_t at = caret_;
        if (at < text_.size()) ++at;
        while (at < text_.size() && utf8Continuation(text_[at]))
            ++at;
        return at;
    };
    switch (event.key) {
    case Key::Escape:
        close(false);
        return true;
    case Key::Left:
        // With everything selected, Left and Right collapse to the start or end instead of
        // stepping.
        caret_ = selected_ ? 0 : previous();
        break;
    case Key::Right:
        caret_ = selected_ ? text_.size() : next();
        break;
    case Key::Home:
        caret_ = 0;
        break;
    case Key::End:
        caret_ = text_.size();
        break;
    case Key::Delete:
        if (selected_) {
            text_.clear();
            caret_ = 0;
        } else {
            // At the end of the text next() equals caret_, so nothing is erased.
            text_.erase(caret_, next() - caret_);
        }
        break;
    case Key::Character:
        if (event.character == '\r' || event.character == '\n') {
            close(true);
            return true;
        }
        if (event.character == '\b') {
            if (selected_) {
                text_.clear();
                caret_ = 0;
            } else if (caret_ > 0) {
                const std::size_t from = previous();
                text_.erase(from, caret_ - from);
                caret_ = from;
            }
        } else if (event.character == '\t' || event.character < 0x20 || event.character == 0x7F) {
            // Tab, other control characters and DEL are consumed without editing and leave the
            // selection as it is.
            return true;
        } else {
            if (selected_) {
                text_.clear();
                caret_ = 0;
            }
            const std::string added = encodeUtf8(event.character);
            text_.insert(caret_, added);
            caret_ += added.size();
        }
        break;
    default:
        // Other keys are consumed too, without touching the text or the selection.
        return true;
    }
    // Any handled edit or caret move drops the whole-text selection.
    selected_ = false;
    invalidate();
    return true;
}

void TextEntry::onFocusChanged(bool focused) {
    if (!focused) close(false);
}

void TextEntry::close(bool commit) {
    if (closing_) return;
    // Set first, so any call that reaches close again while it runs, such as the focus change
    // below, returns at once.
    closing_ = true;
    RootControl* r = root();
    // Text and callback are copied out because removeModal destroys this; no member may be touched
    // after it.
    const std::string text = text_;
    Commit action = std::move(commit_);
    if (r) {
        if (r->focus() == this) r->setFocus(nullptr);
        r->removeModal(*this); // destroys this
    }
    // The callback runs after removal, with the copied text.
    if (commit && action) action(text);
}

} // namespace gui
