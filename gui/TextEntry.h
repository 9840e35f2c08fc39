// A one-line text field over everything (the modal layer), for typing a value: it opens with the current
// text selected, so typing replaces it; Enter commits, Escape or a click elsewhere cancels. Left, Right,
// Home, End, Backspace and Delete edit as everywhere.
#pragma once

#include "gui/Control.h"

#include <functional>
#include <string>

namespace gui {

class RootControl;

class TextEntry : public Control {
public:
    using Commit = std::function<void(const std::string&)>;

    // Opens a field at `box` (root coordinates) and gives it the keyboard; `commit` runs with the text when
    // Enter is pressed. Answers the field, owned by the root until it closes.
    static TextEntry& open(RootControl& root, const Rect& box, const std::string& text, Commit commit);

    const std::string& text() const { return text_; }
    bool allSelected() const { return selected_; }

    void paint(Canvas& canvas) override;
    bool hitTest(Point) const override { return true; } // a click anywhere ends the entry
    bool onMouseDown(const MouseEvent& event) override;
    bool onKey(const KeyEvent& event) override;
    void onFocusChanged(bool focused) override;

private:
    TextEntry(const Rect& field, std::string text, Commit commit);
    void close(bool commit);

    Rect field_;
    std::string text_;
    std::size_t caret_; // byte offset, always at a character boundary
    bool selected_ = true;
    bool closing_ = false;
    Commit commit_;
};

} // namespace gui
