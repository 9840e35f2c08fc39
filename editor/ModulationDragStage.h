// Connecting by drag and drop: while a source's handle is dragged, the stage (over the whole editor, never
// hit) draws the dragged object at the pointer and marks the target under it; a drop fills slots after the
// existing ones, in one change group, or explains why it cannot. A new connection is highlighted briefly.
#pragma once

#include "editor/SourcePanel.h"
#include "gui/Control.h"

#include <vector>

class FilterController;

class ModulationDragStage : public gui::Control {
public:
    static constexpr const char* kHoverOnly =
        "You can only hover over this item, not drag a source to it. Instead, drag the source to a target knob to "
        "create a modulation connection.";
    static constexpr const char* kNoFreeSlots = "No free slots are available. Clear one or more slots and try again.";
    static constexpr double kHighlightSeconds = 0.2;

    ModulationDragStage(ModulationContext& context, FilterController& display);

    // The matrix targets a control of the editor stands for at a point (root coordinates): a bound
    // modulatable knob its parameter's target; a filter's dot its Freq and Peak. `hoverOnly` tells whether
    // the point is on a control that takes no drop (as opposed to empty space).
    std::vector<int> targetsAt(gui::Point rootPoint, bool* hoverOnly = nullptr) const;
    // The target number of a parameter, or −1.
    int targetOfParameter(int index) const;

    // Root coordinates.
    void begin(int source, gui::Point at);
    void move(gui::Point at);
    void drop(gui::Point at);
    void cancel();
    bool dragging() const { return source_ >= 0; }
    int draggedSource() const { return source_; }
    // Connects a source to targets as a drop does; answers the message it showed, or null.
    const char* connect(int source, const std::vector<int>& targets);

    bool hitTest(gui::Point) const override { return false; }
    void paintOver(gui::Canvas& canvas) override;
    bool animate(double now) override;

private:
    gui::Rect markFor(gui::Point rootPoint) const;
    gui::Rect objectRect() const;

    ModulationContext& context_;
    FilterController& display_;
    std::vector<int> targetOf_; // per parameter id
    int source_ = -1;
    gui::Point pointer_;
    gui::Rect mark_;
    gui::Rect highlight_;
    double highlightStart_ = -1.0;
    float highlightLevel_ = 0.0f;
};
