// An XY controller's panel: a pad whose point is the controller's two axes (dragging it edits both, one step to
// undo), the axes' values beside it, a ghost of the position the modulation has reached while it ramps after
// the point, and faint markers of the other XY controllers in use.
#pragma once

#include "editor/ControlChangeManager.h"
#include "editor/SourcePanel.h"
#include "gui/Panels.h"

#include <array>
#include <optional>

class XYPanel : public SourcePanel {
public:
    explicit XYPanel(ModulationContext& context);

    void setInstance(int instance) override;
    void refresh() override;
    void showLive() override;

    // The pad (local coordinates), the part of it the point's centre travels over, and where a position
    // (−1 … 1 on both axes) lies on it.
    gui::Rect pad() const;
    gui::Rect travel() const;
    gui::Point pointAt(float hor, float ver) const;
    gui::ValueDisplay& horizontal() { return *horizontal_; }
    gui::ValueDisplay& vertical() { return *vertical_; }
    // The ghost is shown while the modulation's position moves towards the point.
    bool ghostShown() const;

    void layout() override;
    void paint(gui::Canvas& canvas) override;
    bool onMouseDown(const gui::MouseEvent& event) override;
    void onMouseDrag(const gui::MouseEvent& event) override;
    void onMouseUp(const gui::MouseEvent& event) override;
    void onCaptureLost() override;

private:
    struct Position {
        float hor = 0.0f, ver = 0.0f;
        bool operator==(const Position&) const = default;
    };
    static constexpr int kMaxControllers = 4;

    Position position(int instance) const;
    gui::Rect markerBox(gui::Point centre) const;
    void moveTo(gui::Point local);
    void endDrag();

    int horId_ = -1, verId_ = -1;
    gui::ValueDisplay* horizontal_;
    gui::ValueDisplay* vertical_;
    // What is drawn, so that showLive redraws only what moved.
    Position shown_;
    Position live_;
    std::array<std::optional<Position>, kMaxControllers> others_{};
    int liveFrames_ = 0; // frames left to show the ghost after the live position last moved
    bool ghostDrawn_ = false;
    // A drag is a group of edits: one step to undo. Begun and ended by the drag's own events, never by
    // destruction (the bindings may be gone by then).
    bool dragging_ = false;
    // The drag moves the point by the pointer's travel from here (a tenth of it with Shift), so a grabbed
    // point does not jump and Shift can be pressed mid-drag.
    gui::Point anchor_;
    Position anchorPosition_;
    bool fine_ = false;
};
