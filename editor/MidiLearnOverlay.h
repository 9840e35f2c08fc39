// MIDI Learn mode over the editor: a veil under the top bar with each learnable control's controller
// number ("-" when none), the selected control framed, and the mode's line of text along the top. A click
// on a control selects it (again: drops the selection), a click elsewhere drops the selection; Escape leaves
// the mode.
#pragma once

#include "gui/Control.h"

#include <functional>

class ControlChangeManager;
class MidiLearn;

class MidiLearnOverlay : public gui::Control {
public:
    // The frame's colour, packed as the canvas packs it: 100 of alpha over pure blue.
    static constexpr gui::Color kFrameColor{0, 0, 255, 100};

    MidiLearnOverlay(MidiLearn& learn, const ControlChangeManager& bindings, int parameterCount);
    void setLeave(std::function<void()> leave) { leave_ = std::move(leave); }
    // The learnable control (its parameter index) under a point in root coordinates, or −1.
    int targetAt(gui::Point rootPoint) const;

    bool hitTest(gui::Point) const override { return true; }
    void paint(gui::Canvas& canvas) override;
    bool onMouseDown(const gui::MouseEvent& event) override;
    bool onKey(const gui::KeyEvent& event) override;

private:
    MidiLearn& learn_;
    const ControlChangeManager& bindings_;
    int parameterCount_;
    std::function<void()> leave_;
};
