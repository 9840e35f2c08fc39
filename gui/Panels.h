// The remaining framework controls: a value display (a parameter's value as text, typed into on double
// click), the modal message box (text and OK, or OK and Cancel; Enter and Escape answer it), and a scroll
// strip (a row or column of content wider than its window, moved with the wheel or by dragging its bar).
#pragma once

#include "gui/ValueControl.h"

#include <functional>
#include <string>

namespace gui {

class RootControl;

class ValueDisplay : public ValueControl {
public:
    explicit ValueDisplay(HAlign align = HAlign::Center);
    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    void openTextEntry();

private:
    HAlign align_;
};

class MessageBox : public Control {
public:
    enum class Buttons { Ok, OkCancel };
    // Shows the box over the editor; `onOk` runs when OK is chosen.
    static MessageBox& show(RootControl& root, std::string title, std::string text, Buttons buttons,
                            std::function<void()> onOk = {});

    const std::string& title() const { return title_; }
    const std::string& text() const { return text_; }
    bool hitTest(Point) const override { return true; }
    void layout() override;
    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    bool onKey(const KeyEvent& event) override;
    // OK (true) or Cancel (false), as the buttons and keys do.
    void answer(bool ok);

private:
    MessageBox(std::string title, std::string text, Buttons buttons, std::function<void()> onOk);
    Rect box() const;
    std::vector<std::string> lines(float width) const;

    std::string title_, text_;
    Buttons buttons_;
    std::function<void()> onOk_;
    bool answered_ = false;
};

class ScrollStrip : public Control {
public:
    enum class Direction { Horizontal, Vertical };
    explicit ScrollStrip(Direction direction);

    // The content, laid out by the caller inside a child whose size may exceed the strip.
    Control& content() { return *content_; }
    void setContentExtent(float extent);
    float offset() const { return offset_; }
    void scrollTo(float offset);
    void scrollToShow(const Rect& contentRect);
    float maximumOffset() const;

    void layout() override;
    void paintOver(Canvas& canvas) override;
    bool onWheel(const WheelEvent& event) override;
    bool onMouseDown(const MouseEvent& event) override;
    void onMouseDrag(const MouseEvent& event) override;

private:
    Rect bar() const;
    float visibleExtent() const;

    Direction direction_;
    Control* content_;
    float extent_ = 0.0f;
    float offset_ = 0.0f;
    float dragStart_ = 0.0f;
    float dragOffset_ = 0.0f;
};

} // namespace gui
