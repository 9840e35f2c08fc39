/*
 * Draws and edits one XY controller instance as a pad whose point stands for two parameters,
 * horizontal and vertical, each from −1 to 1. All geometry flows from pad() to travel() to
 * pointAt(), and moveTo() maps a pointer position back the other way. refresh() and showLive() are
 * called repeatedly and compare the model with the cached shown_, live_ and others_, redrawing
 * only the boxes that changed. A drag runs beginGroup, beginEdit on both ids and the edits, then
 * endDrag's endEdit calls and endGroup, so setInstance ends any drag before it swaps the ids.
 */
#include "editor/XYPanel.h"

#include "editor/SourceKinds.h"
#include "gui/Math.h"
#include "gui/Theme.h"
#include "gui/ThemeText.h"
#include "product/LumenorPlugin.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace gui;

namespace {
constexpr float kPad = 8.0f;
constexpr float kColumn = 76.0f;      // the values' column at the right
constexpr float kPointRadius = 7.0f;
constexpr float kFineFactor = 0.1f;   // with Shift, as the knobs
constexpr int kGhostFrames = 15;      // a quarter second at 60 frames a second
const Color kColor = theme::xyColor;

using theme::caption;
} // namespace

XYPanel::XYPanel(ModulationContext& context) : SourcePanel(context) {
    horizontal_ = &make<ValueDisplay>(HAlign::Left);
    vertical_ = &make<ValueDisplay>(HAlign::Left);
    setHelpText("Drag the point to move both axes at once; Shift-drag for fine moves, Ctrl-click to centre it. "
                "Connect the horizontal and vertical axes as two sources.");
    // Comes after both make calls, since setInstance binds the two displays.
    setInstance(0);
}

void XYPanel::setInstance(int instance) {
    // Ends a drag on the old ids first: endEdit uses horId_ and verId_, so they must not change
    // while edits are open.
    endDrag();
    XYParameterSet* set = context_.model.xyControllers.typedSet(instance);
    // An instance without a set leaves the panel on the instance it showed.
    if (!set) return;
    instance_ = instance;
    horId_ = set->hor.id();
    verId_ = set->ver.id();
    context_.bindings.bind(*horizontal_, horId_);
    context_.bindings.bind(*vertical_, verId_);
    shown_ = position(instance);
    // Drops any ghost left from the previous instance.
    liveFrames_ = 0;
    invalidate();
}

XYPanel::Position XYPanel::position(int instance) const {
    const XYParameterSet* set = context_.model.xyControllers.typedSet(instance);
    // A missing set reads as the centre, (0, 0).
    if (!set) return {};
    return {context_.model.parameterValue(set->hor.id()), context_.model.parameterValue(set->ver.id())};
}

Rect XYPanel::pad() const {
    const Rect box = localBounds();
    // The pad fills the left side, leaving kPad around it and the kColumn-wide value column at the
    // right; for a 300 by 120 panel it is (8, 8, 200, 104). Each side is at least 16.
    return {kPad, kPad, std::max(box.width - 2 * kPad - kColumn - kPad, 16.0f), std::max(box.height - 2 * kPad, 16.0f)};
}

Rect XYPanel::travel() const {
    // Inset by the radius plus one, so the drawn point stays a pixel inside the pad; the 200 by
    // 104 pad gives (16, 16, 184, 88).
    return pad().inset(kPointRadius + 1.0f);
}

Point XYPanel::pointAt(float hor, float ver) const {
    const Rect t = travel();
    // Values are clamped, so out-of-range ones sit on the edge; the vertical axis is flipped so +1
    // is at the top. With the travel above, (0, 0.5) lands at (108, 38).
    return {t.x + (std::clamp(hor, -1.0f, 1.0f) + 1.0f) * 0.5f * t.width,
            t.y + (1.0f - std::clamp(ver, -1.0f, 1.0f)) * 0.5f * t.height};
}

Rect XYPanel::markerBox(Point centre) const {
    // An r of 12 covers the drag halo of radius 11 with a pixel to spare; flooring and the extra
    // pixel keep a fractional centre covered, so (108.4, 38.6) gives (96, 26, 25, 25).
    const float r = kPointRadius + 5.0f;
    return {std::floor(centre.x - r), std::floor(centre.y - r), 2 * r + 1.0f, 2 * r + 1.0f};
}

bool XYPanel::ghostShown() const {
    if (liveFrames_ <= 0) return false;
    const Point a = pointAt(live_.hor, live_.ver);
    const Point b = pointAt(shown_.hor, shown_.ver);
    // The ghost is shown only when it differs from the point by more than one pixel on either
    // axis; closer, it would hide under the point.
    return std::fabs(a.x - b.x) > 1.0f || std::fabs(a.y - b.y) > 1.0f;
}

void XYPanel::refresh() {
    // The point follows the parameters (the host's automation too); crosshair lines span the pad.
    const Position now = position(instance_);
    if (now != shown_) {
        shown_ = now;
        // The whole pad plus two pixels is redrawn, since the crosshair lines move with the point.
        invalidate(pad().inset(-2.0f));
    }
    // The other controllers in use.
    const int active = context_.model.xyControllers.activeCount();
    for (int i = 0; i < kMaxControllers; ++i) {
        std::optional<Position> other;
        // The slot of this instance and slots beyond the active count stay empty, so a controller
        // that stops being active has its old marker erased.
        if (i != instance_ && i < active) other = position(i);
        if (other == others_[std::size_t(i)]) continue;
        if (const std::optional<Position>& was = others_[std::size_t(i)])
            invalidate(markerBox(pointAt(was->hor, was->ver)));
        if (other) invalidate(markerBox(pointAt(other->hor, other->ver)));
        others_[std::size_t(i)] = other;
    }
}

void XYPanel::showLive() {
    // Runs first so shown_ is current before ghostShown compares the two positions.
    refresh();
    // The modulation's position, from the display data: (v + 1) / 2 per axis.
    const Position live{context_.model.sourceValue(sourceNumber(SourceKind::XY, instance_, 0)) * 2.0f - 1.0f,
                        context_.model.sourceValue(sourceNumber(SourceKind::XY, instance_, 1)) * 2.0f - 1.0f};
    // Kept so the box of the ghost's previous place can be redrawn.
    const Position lastLive = live_;
    if (live != live_) {
        live_ = live;
        // Each change restarts the count; after kGhostFrames calls without a change the ghost
        // goes.
        liveFrames_ = kGhostFrames;
    } else if (liveFrames_ > 0) {
        --liveFrames_;
    }
    const bool ghost = ghostShown();
    // ghostDrawn_ covers the call where the ghost just vanished, so its last box still gets
    // erased.
    if (ghost || ghostDrawn_) {
        invalidate(markerBox(pointAt(lastLive.hor, lastLive.ver)));
        invalidate(markerBox(pointAt(live_.hor, live_.ver)));
    }
    ghostDrawn_ = ghost;
}

void XYPanel::layout() {
    const Rect p = pad();
    const float x = p.right() + kPad;
    // This leaves the column kColumn wide, the width pad reserves for it.
    const float w = bounds().width - kPad - x;
    // The fixed heights put each value right below its caption, which paint draws at 8 and 52.
    horizontal_->setBounds({x, 24.0f, w, 20.0f});
    vertical_->setBounds({x, 68.0f, w, 20.0f});
}

void XYPanel::paint(Canvas& canvas) {
    const Rect p = pad();
    canvas.fillRoundedRect(p, 4.0f, theme::background);
    canvas.strokeRoundedRect(p.inset(0.5f), 4.0f, {1.0f}, theme::hairline);
    const Rect t = travel();
    // A grid of quarters; the centre lines stronger.
    for (int i = 1; i < 4; ++i) {
        // Quarters of the travel, not of the pad, so the middle lines pass through position 0; the
        // half-pixel offset centres each 1-pixel line on a pixel.
        const float x = std::round(t.x + t.width * float(i) * 0.25f) + 0.5f;
        const float y = std::round(t.y + t.height * float(i) * 0.25f) + 0.5f;
        const Color line = i == 2 ? theme::track : theme::hairline;
        canvas.drawLine({x, p.y + 1.0f}, {x, p.bottom() - 1.0f}, 1.0f, line);
        canvas.drawLine({p.x + 1.0f, y}, {p.right() - 1.0f, y}, 1.0f, line);
    }
    TextStyle small = caption();
    small.size = 10.0f;
    small.color = theme::secondaryText.withAlpha(170);
    canvas.save();
    // Clipped so markers, halo and crosshairs near an edge stay inside the pad's frame.
    canvas.clipRect(p);
    // The other controllers, faint, with their numbers.
    const int active = context_.model.xyControllers.activeCount();
    for (int i = 0; i < std::min(active, kMaxControllers); ++i)
        if (i != instance_) {
            const Position other = position(i);
            const Point c = pointAt(other.hor, other.ver);
            Path ring;
            ring.addCircle(c, kPointRadius - 2.0f);
            canvas.strokePath(ring, {1.0f}, kColor.withAlpha(70));
            // Markers are numbered from 1.
            canvas.drawText(std::to_string(i + 1), {c.x - 8.0f, c.y - 6.0f, 16.0f, 12.0f}, small, HAlign::Center,
                            VAlign::Middle, false);
        }
    // Read from the model rather than shown_, so a repaint shows the current value.
    const Position own = position(instance_);
    const Point point = pointAt(own.hor, own.ver);
    // Crosshair lines from the point to the edges.
    canvas.drawLine({point.x, p.y + 1.0f}, {point.x, p.bottom() - 1.0f}, 1.0f, kColor.withAlpha(80));
    canvas.drawLine({p.x + 1.0f, point.y}, {p.right() - 1.0f, point.y}, 1.0f, kColor.withAlpha(80));
    // Drawn before the point, which covers it where they overlap.
    if (ghostShown()) {
        const Point ghost = pointAt(live_.hor, live_.ver);
        canvas.fillCircle(ghost, kPointRadius - 1.0f, kColor.withAlpha(60));
        Path ring;
        ring.addCircle(ghost, kPointRadius - 1.0f);
        canvas.strokePath(ring, {1.0f}, kColor.withAlpha(120));
    }
    // The halo marks a drag in progress; endDrag redraws the pad to remove it.
    if (dragging_) canvas.fillCircle(point, kPointRadius + 4.0f, kColor.withAlpha(50));
    canvas.fillCircle(point, kPointRadius, kColor);
    Path rim;
    rim.addCircle(point, kPointRadius);
    canvas.strokePath(rim, {1.0f}, theme::background.withAlpha(160));
    canvas.restore();
    // The axes' captions over their values.
    canvas.drawText("Horizontal", {horizontal_->bounds().x + 3.0f, 8.0f, 80.0f, 16.0f}, caption(), HAlign::Left);
    canvas.drawText("Vertical", {vertical_->bounds().x + 3.0f, 52.0f, 80.0f, 16.0f}, caption(), HAlign::Left);
}

bool XYPanel::onMouseDown(const MouseEvent& event) {
    // Other buttons and clicks outside the pad go to the base panel.
    if (event.button != MouseButton::Left || !pad().contains(event.position)) return SourcePanel::onMouseDown(event);
    if (event.modifiers & Modifier::Control) {
        // Back to the centre: both axes in one step.
        ControlChangeManager::Group group(context_.bindings);
        // Only axes away from their default are edited, so a Ctrl-click on a point already at its
        // defaults makes no edit; both edits share one group.
        for (int id : {horId_, verId_})
            if (const float home = context_.model.parameter(id)->defaultValue(); context_.model.parameterValue(id) != home)
                context_.bindings.edit(id, home);
        refresh();
        // Returning false: the click starts no drag.
        return false;
    }
    dragging_ = true;
    // The group opens before the two edits; endDrag closes it after them.
    context_.bindings.beginGroup();
    context_.bindings.beginEdit(horId_);
    context_.bindings.beginEdit(verId_);
    fine_ = (event.modifiers & Modifier::Shift) != 0;
    const Point point = pointAt(shown_.hor, shown_.ver);
    // A click beside the point brings it there; grabbing it keeps it under the pointer where it was held.
    if (std::hypot(event.position.x - point.x, event.position.y - point.y) > kPointRadius + 2.0f && !fine_)
        moveTo(event.position);
    // The anchor is taken after the possible jump, so the drag continues from the new place.
    anchor_ = event.position;
    anchorPosition_ = position(instance_);
    invalidate(pad().inset(-2.0f));
    return true;
}

void XYPanel::onMouseDrag(const MouseEvent& event) {
    if (!dragging_) return;
    const bool fine = (event.modifiers & Modifier::Shift) != 0;
    // Pressing or releasing Shift mid-drag re-anchors at the current pointer and position, so the
    // changed factor does not make the point jump.
    if (fine != fine_) {
        fine_ = fine;
        anchor_ = event.position;
        anchorPosition_ = position(instance_);
    }
    const float factor = fine_ ? kFineFactor : 1.0f;
    const Point from = pointAt(anchorPosition_.hor, anchorPosition_.ver);
    // The point moves by the pointer's travel times the factor: 50 pixels with Shift move it 5.
    moveTo({from.x + (event.position.x - anchor_.x) * factor, from.y + (event.position.y - anchor_.y) * factor});
}

void XYPanel::moveTo(Point local) {
    const Rect t = travel();
    // The inverse of pointAt, clamped to the travel: with travel x 16 and width 184, x 62 gives
    // 0.25, so −0.5; a y at the top gives +1.
    const float hor = std::clamp((local.x - t.x) / t.width, 0.0f, 1.0f) * 2.0f - 1.0f;
    const float ver = 1.0f - std::clamp((local.y - t.y) / t.height, 0.0f, 1.0f) * 2.0f;
    const Position now = position(instance_);
    // Only an axis that changed is edited.
    if (hor != now.hor) context_.bindings.edit(horId_, hor);
    if (ver != now.ver) context_.bindings.edit(verId_, ver);
    refresh();
}

void XYPanel::onMouseUp(const MouseEvent& event) {
    (void)event;
    endDrag();
}

void XYPanel::onCaptureLost() {
    endDrag();
}

void XYPanel::endDrag() {
    // The guard lets mouse-up, capture loss and setInstance all call this; only the first call
    // while dragging ends the edits.
    if (!dragging_) return;
    context_.bindings.endEdit(horId_);
    context_.bindings.endEdit(verId_);
    dragging_ = false;
    // The group closes after both endEdit calls, mirroring the order they opened in.
    context_.bindings.endGroup();
    invalidate(pad().inset(-2.0f));
}
