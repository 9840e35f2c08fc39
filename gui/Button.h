// Buttons: a push button with a text (or a drawn symbol) that runs its action when released over it, drawn
// at full opacity when enabled and faded when not; and a label, plain text in the editor's type.
#pragma once

#include "gui/Control.h"

#include <functional>
#include <string>

namespace gui {

class Button : public Control {
public:
    using Symbol = std::function<void(Canvas&, const Rect&, Color)>;

    explicit Button(std::string text, std::function<void()> action = {});

    void setText(std::string text);
    const std::string& text() const { return text_; }
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // Drawn instead of the text.
    void setSymbol(Symbol symbol);
    // Faded buttons are drawn at 90 of 255 and ignore clicks.
    void setActive(bool active);
    bool active() const { return active_; }
    // A lit button (a mode that is on) is filled with this colour.
    void setLit(bool lit, Color color = {});
    bool lit() const { return lit_; }
    void setTextSize(float size) { textSize_ = size; invalidate(); }

    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    void onMouseUp(const MouseEvent& event) override;
    void onMouseEnter() override { invalidate(); }
    void onMouseLeave() override { invalidate(); }

    static constexpr float kActiveOpacity = 255.0f / 255.0f;
    static constexpr float kInactiveOpacity = 90.0f / 255.0f;

private:
    std::string text_;
    std::function<void()> action_;
    Symbol symbol_;
    bool active_ = true;
    bool pressed_ = false;
    bool lit_ = false;
    Color litColor_;
    float textSize_;
};

class Label : public Control {
public:
    Label(std::string text, TextStyle style, HAlign align = HAlign::Left);
    void setText(std::string text);
    const std::string& text() const { return text_; }
    void setStyle(const TextStyle& style);
    void setOpacity(float opacity);
    bool hitTest(Point local) const override { return !helpText().empty() && Control::hitTest(local); }
    void paint(Canvas& canvas) override;

private:
    std::string text_;
    TextStyle style_;
    HAlign align_;
    float opacity_ = 1.0f;
};

} // namespace gui
