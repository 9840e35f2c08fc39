/*
 * Keeps the control tree and its root in step. Adding, removing, releasing, moving and showing or
 * hiding a control invalidate its area, and a control that leaves the tree or is hidden is
 * forgotten by the root. root() climbs the parent chain and yields a RootControl only if the
 * topmost control is one, so a detached subtree neither invalidates nor reaches hover, focus or
 * capture. Coordinate conversions add or subtract the origin of this control and of every
 * ancestor.
 */
#include "gui/Control.h"

#include "gui/RootControl.h"

#include <algorithm>

namespace gui {

Control::Control() = default;

// Children are cleared first, so each child's destructor still finds the root through this parent
// before this control detaches.
Control::~Control() {
    // Children go first, each telling the root to forget it, then this one.
    children_.clear();
    detachFromRoot();
}

void Control::detachFromRoot() {
    // The root skips itself, since it has nothing to forget about itself.
    if (RootControl* r = root(); r && r != static_cast<Control*>(this)) r->forget(*this);
}

void Control::adopt(std::unique_ptr<Control> child) {
    if (!child) return;
    child->parent_ = this;
    children_.push_back(std::move(child));
    // parent_ is already set, so root() can reach the tree and the new area is redrawn.
    children_.back()->invalidate();
}

void Control::removeChild(Control& child) {
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [&](const std::unique_ptr<Control>& c) { return c.get() == &child; });
    if (found == children_.end()) return;
    // Invalidated while the child still has its parent, because afterwards root() finds nothing
    // and invalidate does nothing.
    child.invalidate();
    std::unique_ptr<Control> removed = std::move(*found);
    children_.erase(found);
    removed.reset(); // its destructor still sees its parent, so the root forgets it
}

std::unique_ptr<Control> Control::releaseChild(Control& child) {
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [&](const std::unique_ptr<Control>& c) { return c.get() == &child; });
    if (found == children_.end()) return nullptr;
    child.invalidate();
    // The root must forget the child before parent_ is cleared, because after that root() returns
    // null for it.
    if (RootControl* r = root()) r->forget(child);
    std::unique_ptr<Control> released = std::move(*found);
    children_.erase(found);
    released->parent_ = nullptr;
    return released;
}

void Control::removeAllChildren() {
    invalidate();
    // Taking the last child each time avoids shifting the vector.
    while (!children_.empty())
        removeChild(*children_.back());
}

RootControl* Control::root() const {
    const Control* c = this;
    while (c->parent_)
        c = c->parent_;
    return dynamic_cast<RootControl*>(const_cast<Control*>(c));
}

void Control::setBounds(const Rect& bounds) {
    if (bounds == bounds_) return;
    // Both the old and the new area are redrawn; layout runs only on a size change, not on a move.
    invalidate();
    const bool resized = bounds.width != bounds_.width || bounds.height != bounds_.height;
    bounds_ = bounds;
    invalidate();
    if (resized) layout();
}

Point Control::toRoot(Point local) const {
    for (const Control* c = this; c; c = c->parent_)
        local = local + c->bounds_.origin();
    return local;
}

Point Control::fromRoot(Point rootPoint) const {
    for (const Control* c = this; c; c = c->parent_)
        rootPoint = rootPoint - c->bounds_.origin();
    return rootPoint;
}

Rect Control::rectInRoot() const {
    const Point origin = toRoot({0.0f, 0.0f});
    return {origin.x, origin.y, bounds_.width, bounds_.height};
}

void Control::setVisible(bool visible) {
    if (visible == visible_) return;
    // invalidate returns early for a hidden control, so it must run while the control is still
    // visible.
    if (!visible) invalidate();
    visible_ = visible;
    if (visible) invalidate();
    if (!visible)
        if (RootControl* r = root()) r->forget(*this);
    visibilityChanged();
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    invalidate();
}

bool Control::reachable() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_ || !c->enabled_) return false;
    return true;
}

void Control::invalidate() {
    invalidate(localBounds());
}

void Control::invalidate(const Rect& local) {
    RootControl* r = root();
    // Only this control's own visibility is checked, not its ancestors'.
    if (!r || !visible_) return;
    const Point origin = toRoot({local.x, local.y});
    r->invalidateRect({origin.x, origin.y, local.width, local.height});
}

bool Control::onMouseDown(const MouseEvent& event) {
    (void)event;
    return false;
}

bool Control::hovered() const {
    const RootControl* r = root();
    return r && r->hoveredControl() == this;
}

bool Control::focused() const {
    const RootControl* r = root();
    return r && r->focus() == this;
}

bool Control::captured() const {
    const RootControl* r = root();
    return r && r->capture() == this;
}

void Control::takeFocus() {
    if (RootControl* r = root()) r->setFocus(this);
}

void Control::startAnimation() {
    if (RootControl* r = root()) r->addAnimation(*this);
}

Control* Control::controlAt(Point local) {
    if (!visible_ || !hitTest(local)) return nullptr;
    // Children are tried from the last added, the one painted on top, first; if none hits, this
    // control is the answer.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        Control& child = **it;
        if (Control* hit = child.controlAt(local - child.bounds_.origin())) return hit;
    }
    return this;
}

} // namespace gui
