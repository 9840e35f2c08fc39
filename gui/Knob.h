// The knob musicians expect: a 270° track with the value arc in its owner's colour and a pointer, the label
// under it (the value replaces it while hovered or dragged), dragged up and down (about 200 pixels for the
// whole range, Shift for fine), Ctrl-click to reset, double-click to type a value, the wheel to step, and
// right-click for the context menu.
#pragma once

#include "gui/ValueControl.h"

#include <string>

namespace gui {

class Knob : public ValueControl {
public:
    static constexpr float kDragRange = 200.0f; // pixels for the whole range
    static constexpr float kFineFactor = 0.1f;  // with Shift

    Knob(std::string label, Color color, bool bipolar = false);

    const std::string& label() const { return label_; }
    void setLabel(std::string label);
    void setColor(Color color);
    Color color() const { return color_; }

    // The knob's circle inside its bounds (the label goes under it).
    Rect dial() const;

    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    void onMouseDrag(const MouseEvent& event) override;
    void onMouseUp(const MouseEvent& event) override;
    void onMouseEnter() override { invalidate(); }
    void onMouseLeave() override { invalidate(); }
    bool onWheel(const WheelEvent& event) override;

    // Opens the text field over the label; what it takes is parsed by the control's parser.
    void openTextEntry();

    // The angle of a normalised value: 270° from bottom left (135°) clockwise to bottom right (405°).
    static float angleOf(float normalised);

private:
    std::string label_;
    Color color_;
    bool bipolar_;
    float dragStartY_ = 0.0f;
    float dragStartValue_ = 0.0f;
    float dragPosition_ = 0.0f; // unquantised, so stepped knobs move by whole steps after enough travel
    bool dragFine_ = false;
};

} // namespace gui
