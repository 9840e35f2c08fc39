// The routing drawn as its signal graph: a box per filter in the filter's colour (grey when the filter does
// not take part), lines for the serial and parallel paths from the input on the left to the output on the
// right. As a thumbnail it chooses its routing when clicked.
#pragma once

#include "editor/RoutingTopology.h"
#include "gui/ValueControl.h"

#include <array>
#include <functional>

class RoutingDiagram : public gui::Control {
public:
    RoutingDiagram();

    void setRouting(int index);
    int routing() const { return routing_; }
    // Which filters take part (enabled and within the active count).
    void setActive(const std::array<bool, 4>& active);
    // A thumbnail is framed, lit while chosen, and runs `choose` when clicked.
    void setThumbnail(bool chosen, std::function<void()> choose);

    void paint(gui::Canvas& canvas) override;
    bool onMouseDown(const gui::MouseEvent& event) override;
    void onMouseEnter() override { invalidate(); }
    void onMouseLeave() override { invalidate(); }

    // Draws a graph into `box` (also used by other controls).
    static void drawGraph(gui::Canvas& canvas, const routing::Node& graph, const gui::Rect& box,
                          const std::array<bool, 4>& active, bool small);

private:
    int routing_ = 0;
    std::array<bool, 4> active_{true, true, true, true};
    bool thumbnail_ = false;
    bool chosen_ = false;
    std::function<void()> choose_;
};

// The routing parameter as a row of its eight graphs; the chosen one is lit.
class RoutingSelector : public gui::ValueControl {
public:
    RoutingSelector();
    void setActive(const std::array<bool, 4>& active);
    void layout() override;

private:
    void valueUpdated() override;
    std::array<RoutingDiagram*, 8> thumbnails_{};
};
