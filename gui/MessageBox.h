// Message boxes: a title, a text and one, two or three answers (OK; OK and Cancel; Yes and No). The box
// drawn in the editor is a modal layer over everything; where the desktop has boxes of its own (Windows)
// showMessage uses those. Keys: Enter or Space choose the highlighted button (at first OK or Yes), Escape
// chooses Cancel or No (OK in a box with one button), Left, Right and Tab move the highlight, and Y and N
// answer a Yes/No box directly.
#pragma once

#include "gui/Control.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// <windows.h> names its MessageBoxW function MessageBox through a macro, which would rename this class in
// every Windows file that includes both.
#ifdef MessageBox
#undef MessageBox
#endif

namespace gui {

class RootControl;

class MessageBox : public Control {
public:
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };
    using Done = std::function<void(Answer)>;

    // Shows the box over the editor; `done` runs with the answer on the window's thread after the box closed.
    static MessageBox& show(RootControl& root, std::string title, std::string text, Buttons buttons, Done done);
    // The same, for boxes whose only interesting answer is OK (or Yes).
    static MessageBox& show(RootControl& root, std::string title, std::string text, Buttons buttons,
                            std::function<void()> onOk = {});

    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    Buttons buttons() const { return buttons_; }
    // The buttons' answers from left to right, and the one Enter chooses now.
    std::vector<Answer> answers() const;
    Answer highlighted() const { return answers()[std::size_t(highlight_)]; }
    // A button's rectangle in the box's (the layer's) coordinates.
    Rect buttonRect(Answer answer) const;

    bool hitTest(Point) const override { return true; }
    void layout() override;
    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    bool onKey(const KeyEvent& event) override;
    // Closes the box with an answer, as its buttons and keys do.
    void choose(Answer answer);
    // OK or Yes (true) or the other answer (false).
    void answer(bool affirmative);

private:
    MessageBox(std::string title, std::string text, Buttons buttons, Done done);
    Rect box() const;
    std::vector<std::string> lines(float width) const;

    std::string title_, text_;
    Buttons buttons_;
    Done done_;
    int highlight_;
    bool answered_ = false;
};

// The box the platform has (a native one when the desktop offers it and `preferNative`, else the drawn
// one), owned by the editor's window; `done` runs on the window's thread after it closed. Never waits for
// the answer in the caller's frame.
void showMessage(RootControl& root, std::string title, std::string text, MessageBox::Buttons buttons,
                 MessageBox::Done done, bool preferNative = true);

// Defined by the platform's window realisation (gui/x11, gui/windows): shows the desktop's own box owned by
// `owner` (a native window) and answers once it closed; nothing when the platform draws its boxes itself.
std::optional<MessageBox::Answer> showNativeMessageBox(std::uintptr_t owner, const std::string& title,
                                                       const std::string& text, MessageBox::Buttons buttons);

} // namespace gui
