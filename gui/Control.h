// The control tree: every visible element of an editor is a Control with bounds in its parent's logical
// coordinates, children it owns, painting, hit testing and input handlers. The root of a tree
// (RootControl) routes input, tracks what must be redrawn and runs animations; a control asks it through
// invalidate() and startAnimation().
//
// Thread: the tree belongs to its root's lock; input and layout on the window's thread, painting and
// animation on the render thread, both holding that lock.
#pragma once

#include "gui/Canvas.h"
#include "gui/Geometry.h"
#include "gui/Input.h"

#include <memory>
#include <string>
#include <vector>

namespace gui {

class RootControl;

class Control {
public:
    Control();
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The tree. Children are owned and painted in the order added (later ones on top).
    template <typename T> T& add(std::unique_ptr<T> child) {
        T& added = *child;
        adopt(std::move(child));
        return added;
    }
    template <typename T, typename... Args> T& make(Args&&... args) {
        return add(std::make_unique<T>(std::forward<Args>(args)...));
    }
    void removeChild(Control& child);
    // Takes a child out of the tree without destroying it.
    std::unique_ptr<Control> releaseChild(Control& child);
    void removeAllChildren();
    Control* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Control>>& children() const { return children_; }
    RootControl* root() const;

    // Geometry, in the parent's logical coordinates.
    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Rect localBounds() const { return {0.0f, 0.0f, bounds_.width, bounds_.height}; }
    Point toRoot(Point local) const;
    Point fromRoot(Point rootPoint) const;
    Rect rectInRoot() const;
    // Children are laid out again after a size change.
    virtual void layout() {}

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Visible and enabled up to the root.
    bool reachable() const;

    // Redraws the control (or a part of it, local coordinates) at the next frame.
    void invalidate();
    void invalidate(const Rect& local);

    // Painting in local coordinates: the background first, the children, then what goes over them.
    virtual void paint(Canvas& canvas) { (void)canvas; }
    virtual void paintOver(Canvas& canvas) { (void)canvas; }

    // Whether the point (local coordinates) belongs to this control; children are asked first.
    virtual bool hitTest(Point local) const { return localBounds().contains(local); }

    // Input, positions in local coordinates. A control that answers true to onMouseDown captures the mouse
    // until the button comes up: drags and the release reach it wherever the pointer goes.
    virtual bool onMouseDown(const MouseEvent& event);
    virtual void onMouseDrag(const MouseEvent& event) { (void)event; }
    virtual void onMouseUp(const MouseEvent& event) { (void)event; }
    // Hover moves (no button held, or the button held over a control that did not capture).
    virtual void onMouseMove(const MouseEvent& event) { (void)event; }
    virtual void onMouseEnter() {}
    virtual void onMouseLeave() {}
    virtual bool onWheel(const WheelEvent& event) { (void)event; return false; }
    // Keys reach the control with the keyboard focus first, then the root.
    virtual bool onKey(const KeyEvent& event) { (void)event; return false; }
    virtual void onFocusChanged(bool focused) { (void)focused; }
    // The capture ended without a button release (the window system took it).
    virtual void onCaptureLost() {}
    // A file dropped onto the control; answers whether it was taken.
    virtual bool onDropFile(const std::string& path, Point local) { (void)path; (void)local; return false; }

    bool hovered() const;
    bool focused() const;
    bool captured() const;
    void takeFocus();

    // Called on every update while animating; answers whether the animation goes on.
    virtual bool animate(double now) { (void)now; return false; }
    void startAnimation();

    // The help hint shown after hovering; "$plugin" stands for the product name.
    const std::string& helpText() const { return helpText_; }
    void setHelpText(std::string text) { helpText_ = std::move(text); }
    // The control that stands for this point as a hint source: the deepest one with a hint.
    virtual const Control* hintSource() const { return helpText_.empty() ? nullptr : this; }

    // The deepest reachable control at a point in local coordinates (this one or a child), or null.
    virtual Control* controlAt(Point local);

protected:
    virtual void visibilityChanged() {}

private:
    friend class RootControl;
    void adopt(std::unique_ptr<Control> child);
    void detachFromRoot();

    Control* parent_ = nullptr;
    std::vector<std::unique_ptr<Control>> children_;
    Rect bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    std::string helpText_;
};

} // namespace gui
