/*
 * Draws a routing tree by first measuring it in grid units and then dividing a box in proportion
 * to them. measure() counts a filter as one cell, adds up columns along a serial chain and rows
 * across parallel branches, and takes the largest on the other axis. Drawing::node walks the tree
 * recursively and puts each filter box on its cell's vertical centre. It joins serial children end
 * to end, and parallel children with a bus on each side. RoutingDiagram paints one graph full size
 * or as a framed thumbnail. RoutingSelector arranges eight thumbnails as a value control whose
 * value maps to a routing index in steps of 1/7.
 */
#include "editor/RoutingDiagram.h"

#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

using namespace gui;

namespace {

struct Extent {
    int columns;
    int rows;
};

// "Two Serial Pairs", a parallel of two serial pairs, measures 2 columns by 2 rows; "Serial"
// measures 4 by 1.
Extent measure(const routing::Node& node) {
    if (node.kind == routing::Node::Kind::Filter) return {1, 1};
    Extent total{0, 0};
    for (const routing::Node& child : node.children) {
        const Extent e = measure(child);
        if (node.kind == routing::Node::Kind::Serial) {
            total.columns += e.columns;
            total.rows = std::max(total.rows, e.rows);
        } else {
            total.columns = std::max(total.columns, e.columns);
            total.rows += e.rows;
        }
    }
    return total;
}

struct Drawing {
    // The references live only for the drawGraph call that builds this; unitWidth and unitHeight
    // are the size of one grid cell.
    Canvas& canvas;
    const std::array<bool, 4>& active;
    bool small;
    float unitWidth, unitHeight;
    Color line;

    // Wires are 1 unit wide in thumbnails and 1.5 at full size.
    void wire(Point a, Point b) const { canvas.drawLine(a, b, small ? 1.0f : 1.5f, line); }

    // Draws the node into its cell; its input and output sit on the cell's vertical centre.
    void node(const routing::Node& n, const Rect& cell) const {
        // Rounding and adding 0.5 puts each horizontal wire at a pixel centre, and children
        // compute their centre the same way, so their wires meet.
        const float cy = std::round(cell.center().y) + 0.5f;
        switch (n.kind) {
        case routing::Node::Kind::Filter: {
            // The box is at most 24 × 17 (10 × 7 small) and shrinks with a small cell: a 40-wide
            // unit gives min(30, 24) = 24.
            const float w = std::min(unitWidth - (small ? 4.0f : 10.0f), small ? 10.0f : 24.0f);
            const float h = std::min(unitHeight - (small ? 2.0f : 4.0f), small ? 7.0f : 17.0f);
            const Rect box{std::round(cell.center().x - w * 0.5f), std::round(cy - h * 0.5f), w, h};
            wire({cell.x, cy}, {box.x, cy});
            wire({box.right(), cy}, {cell.right(), cy});
            // Filter numbers outside 1–4 are drawn grey; otherwise active[n − 1] decides.
            const bool on = n.filter >= 1 && n.filter <= 4 && active[std::size_t(n.filter - 1)];
            const Color color = on ? theme::filterColors[n.filter - 1] : theme::track;
            canvas.fillRoundedRect(box, small ? 1.5f : 3.0f, color);
            // Numbers only where they fit.
            if (!small && h >= 12.0f) {
                TextStyle style;
                style.size = theme::labelSize;
                style.face = Font::Face::SemiBold;
                style.color = on ? theme::background : theme::secondaryText;
                canvas.drawText(std::to_string(n.filter), box, style, HAlign::Center, VAlign::Middle, false);
            }
            return;
        }
        case routing::Node::Kind::Serial: {
            float x = cell.x;
            const Extent all = measure(n);
            for (const routing::Node& child : n.children) {
                const Extent e = measure(child);
                // Serial children share the width by column count: "Parallel Pair, Two Serial"
                // measures 3 columns, so the pair and each single filter get a third.
                const float width = cell.width * float(e.columns) / float(all.columns);
                // Each child keeps the full height, so its input and output lie on the chain's
                // wire.
                node(child, {x, cell.y, width, cell.height});
                x += width;
            }
            return;
        }
        case routing::Node::Kind::Parallel: {
            // Branches are inset by pad on each side, leaving room for the two buses.
            const float pad = small ? 3.0f : 6.0f;
            const Extent all = measure(n);
            float y = cell.y;
            float top = cy, bottom = cy;
            for (const routing::Node& child : n.children) {
                const Extent e = measure(child);
                // Rows are shared by row count: in "Three Serial, One Parallel" the three-filter
                // chain and filter 4 each get one of two rows.
                const float height = cell.height * float(e.rows) / float(all.rows);
                const Rect childCell{cell.x + pad, y, cell.width - 2 * pad, height};
                node(child, childCell);
                const float childY = std::round(childCell.center().y) + 0.5f;
                // top and bottom start at cy, so each bus reaches the centre line where the split
                // and sum wires join.
                top = std::min(top, childY);
                bottom = std::max(bottom, childY);
                y += height;
            }
            // The split and the sum: a bus on each side.
            wire({cell.x, cy}, {cell.x + pad, cy});
            wire({cell.right() - pad, cy}, {cell.right(), cy});
            wire({cell.x + pad, top}, {cell.x + pad, bottom});
            wire({cell.right() - pad, top}, {cell.right() - pad, bottom});
            return;
        }
        }
    }
};

} // namespace

RoutingDiagram::RoutingDiagram() = default;

void RoutingDiagram::setRouting(int index) {
    // The index is clamped into the table, so any int is accepted; an unchanged index skips the
    // repaint.
    index = std::clamp(index, 0, int(routing::topologies().size()) - 1);
    if (index == routing_) return;
    routing_ = index;
    invalidate();
}

void RoutingDiagram::setActive(const std::array<bool, 4>& active) {
    if (active == active_) return;
    active_ = active;
    invalidate();
}

void RoutingDiagram::setThumbnail(bool chosen, std::function<void()> choose) {
    thumbnail_ = true;
    // Repaints only when the chosen state changes; the callback is replaced on every call.
    if (chosen != chosen_) invalidate();
    chosen_ = chosen;
    choose_ = std::move(choose);
}

void RoutingDiagram::drawGraph(Canvas& canvas, const routing::Node& graph, const Rect& box,
                               const std::array<bool, 4>& active, bool small) {
    const Extent e = measure(graph);
    const float end = small ? 3.0f : 8.0f; // room for the input and output marks
    const Rect inner{box.x + end, box.y, box.width - 2 * end, box.height};
    // For "Serial" in a 200 × 60 full-size box, the inner width is 184 and 4 columns give units of
    // 46 × 60.
    Drawing drawing{canvas, active, small, inner.width / float(e.columns), inner.height / float(e.rows),
                    theme::secondaryText.withAlpha(small ? 150 : 190)};
    const float cy = std::round(inner.center().y) + 0.5f;
    // Short leads join the box edges to the inner graph; full size adds dots as input and output
    // marks.
    drawing.wire({box.x + 1.0f, cy}, {inner.x, cy});
    drawing.wire({inner.right(), cy}, {box.right() - 1.0f, cy});
    drawing.node(graph, inner);
    if (!small) {
        canvas.fillCircle({box.x + 2.5f, cy}, 2.5f, theme::secondaryText);
        canvas.fillCircle({box.right() - 2.5f, cy}, 2.5f, theme::secondaryText);
    }
}

void RoutingDiagram::paint(Canvas& canvas) {
    const Rect box = localBounds();
    if (thumbnail_) {
        // Only an unchosen thumbnail lights up under the pointer.
        const bool hot = hovered() && !chosen_;
        canvas.fillRoundedRect(box, 3.0f, chosen_ ? theme::hairline : hot ? Color::rgb(0x30333C) : theme::raised);
        if (chosen_) {
            StrokeStyle outline;
            canvas.strokeRoundedRect(box.inset(0.5f), 3.0f, outline, theme::text.withAlpha(200));
        }
        drawGraph(canvas, routing::topologies()[std::size_t(routing_)].graph, box.inset(3.0f, 3.0f), active_, true);
        return;
    }
    drawGraph(canvas, routing::topologies()[std::size_t(routing_)].graph, box, active_, false);
}

bool RoutingDiagram::onMouseDown(const MouseEvent& event) {
    // Returns false in every case, also after choosing.
    if (thumbnail_ && choose_ && event.button == MouseButton::Left) choose_();
    return false;
}

RoutingSelector::RoutingSelector() {
    // Thumbnail i sets the value i / 7, so 0 is routing 0 and 1 is routing 7.
    setSteps(8);
    for (int i = 0; i < 8; ++i) {
        RoutingDiagram& thumbnail = make<RoutingDiagram>();
        thumbnail.setRouting(i);
        // Thumbnail 0 starts chosen; valueUpdated() marks the real one once a value arrives.
        thumbnail.setThumbnail(i == 0, [this, i] { setValueByUser(float(i) / 7.0f); });
        thumbnail.setHelpText(std::string(routing::topologies()[std::size_t(i)].name));
        thumbnails_[std::size_t(i)] = &thumbnail;
    }
}

void RoutingSelector::setActive(const std::array<bool, 4>& active) {
    for (RoutingDiagram* thumbnail : thumbnails_)
        thumbnail->setActive(active);
}

void RoutingSelector::layout() {
    // Two rows of four.
    const float gap = 4.0f;
    // At 300 × 100, width = floor(288 / 4) = 72 and height = floor(96 / 2) = 48, so thumbnail 5
    // sits at (76, 52).
    const float width = std::floor((bounds().width - 3 * gap) / 4.0f);
    const float height = std::floor((bounds().height - gap) / 2.0f);
    for (int i = 0; i < 8; ++i)
        thumbnails_[std::size_t(i)]->setBounds({float(i % 4) * (width + gap), float(i / 4) * (height + gap), width, height});
}

void RoutingSelector::valueUpdated() {
    // Rounding maps the value back to an index: 0.43 × 7 = 3.01 gives 3. Each thumbnail is then
    // told whether it is the chosen one.
    const int chosen = int(std::lround(value() * 7.0f));
    for (int i = 0; i < 8; ++i) {
        RoutingDiagram& thumbnail = *thumbnails_[std::size_t(i)];
        thumbnail.setThumbnail(i == chosen, [this, i] { setValueByUser(float(i) / 7.0f); });
    }
    invalidate();
}
