// The remaining framework controls: a value display (a parameter's value as text, typed into on double
// click) and a scroll strip (a row or column of content wider than its window, moved with the wheel or by
// dragging its bar). The message box has a header of its own and is included here for older users.
#pragma once

#include "gui/MessageBox.h"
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

class ScrollStrip : public Control {
public:
    enum class Direction { Horizontal, Vertical };
    explicit ScrollStrip(Direction direction);

    // The content, laid out by the caller inside a child whose size may exceed the strip.
    Control& content() { return *content_; }
    void setContentExtent(float extent);
    // A vertical strip's rows: `count` rows of one height, `gap` apart, as wide as the bar leaves room for;
    // `place` sets row i's bounds in the content, and the content's extent follows them.
    void stack(int count, float rowHeight, float gap, const std::function<void(int, const Rect&)>& place);
    static constexpr float kBarRoom = 8.0f;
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
