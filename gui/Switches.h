// Controls for stepped values: a toggle (on/off, shown as a small lit button with its text), a segmented
// switch (one segment per option, the chosen one lit in the owner's colour), and an option menu (the
// chosen option's name; a click opens the list as a pop-up menu).
#pragma once

#include "gui/ValueControl.h"

#include <string>
#include <vector>

namespace gui {

class Toggle : public ValueControl {
public:
    Toggle(std::string text, Color color);
    // Lit at the lower value (for switches whose first option means on).
    void setInverted(bool inverted);
    bool on() const { return (value() >= 0.5f) != inverted_; }
    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    void onMouseEnter() override { invalidate(); }
    void onMouseLeave() override { invalidate(); }

private:
    std::string text_;
    Color color_;
    bool inverted_ = false;
};

class SegmentedSwitch : public ValueControl {
public:
    SegmentedSwitch(std::vector<std::string> options, Color color);
    int selected() const;
    int segmentAt(Point local) const;
    Rect segment(int index) const;
    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    bool onWheel(const WheelEvent& event) override;
    void onMouseMove(const MouseEvent& event) override;
    void onMouseLeave() override;

private:
    std::vector<std::string> options_;
    Color color_;
    int hot_ = -1;
};

class OptionMenu : public ValueControl {
public:
    explicit OptionMenu(std::vector<std::string> options);
    int selected() const;
    const std::vector<std::string>& options() const { return options_; }
    void setOptions(std::vector<std::string> options);
    // Opens the list (as a click does).
    void openMenu();
    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    bool onWheel(const WheelEvent& event) override;
    void onMouseEnter() override { invalidate(); }
    void onMouseLeave() override { invalidate(); }

private:
    std::vector<std::string> options_;
};

} // namespace gui
