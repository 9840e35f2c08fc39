// The root of a control tree and the View a window shows: it routes input to the controls (capture, hover,
// keyboard focus), gathers what must be redrawn and draws only that, runs animations and timers, shows
// help hints after hovering, and keeps the modal layer (message boxes, text entry) and pop-up windows.
#pragma once

#include "gui/Control.h"
#include "gui/View.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace gui {

class MenuSession;

class RootControl : public Control, public View {
public:
    // Pop-up roots (menus in windows of their own) share the editor's lock.
    explicit RootControl(Size size, std::recursive_mutex* sharedLock = nullptr);
    ~RootControl() override;

    // The window that shows the tree; null offscreen. Window thread.
    void setHost(ViewHost* host);
    ViewHost* host() const { return host_; }
    void resize(Size size);

    // View.
    std::recursive_mutex& lock() override { return sharedLock_ ? *sharedLock_ : lock_; }
    Size size() const override { return bounds().size(); }
    bool update(double now) override;
    PixelRect render(PixelBuffer& target, float scale) override;
    void invalidateAll() override;
    void mouseDown(const MouseEvent& event) override;
    void mouseUp(const MouseEvent& event) override;
    void mouseMove(const MouseEvent& event) override;
    void mouseWheel(const WheelEvent& event) override;
    void mouseExit() override;
    bool key(const KeyEvent& event) override;
    void dropFile(const std::string& path, Point position) override;
    void cancelMode() override;
    void focusLost() override;
    void idle(double now) override;

    // Called by controls.
    void invalidateRect(const Rect& rootRect);
    void addAnimation(Control& control);
    void setFocus(Control* control);
    Control* focus() const { return focus_; }
    Control* capture() const { return capture_; }
    Control* hoveredControl() const { return hover_; }
    // A control is going away: the root forgets it.
    void forget(Control& control);

    // Timers run on the window's thread (idle), at most as often as it comes.
    using TimerId = int;
    TimerId addTimer(double periodSeconds, std::function<void()> callback);
    void removeTimer(TimerId id);

    // The modal layer: a control over everything that takes all input while present (message boxes, text
    // fields). Owned by the root until removed; removal may come from the layer's own handlers, so the
    // layer is destroyed only once the event that removed it has been handled.
    Control& pushModal(std::unique_ptr<Control> layer);
    void removeModal(Control& layer);
    // Work for the window's thread after the current event (menu commands, closing pop-ups): runs at the end
    // of the event being handled, or at the next idle.
    void post(std::function<void()> task);

    // The menu open from this root, if any (one at a time).
    MenuSession* menuSession() const { return menuSession_.get(); }
    void setMenuSession(std::unique_ptr<MenuSession> session);
    std::unique_ptr<MenuSession> takeMenuSession();
    bool hasModal() const { return !modals_.empty(); }

    // Help hints: shown near the hovered control after the delay, when enabled.
    void setHintsEnabled(bool enabled) { hintsEnabled_ = enabled; }
    void setHintDelay(double seconds) { hintDelay_ = seconds; }
    void setProductName(std::string name) { productName_ = std::move(name); }
    // Shows a hint at once, whatever the setting (forced hints), anchored at a rectangle of the root.
    void showHint(const std::string& text, const Rect& anchor);
    void hideHint();
    const std::string& hintText() const;

    // The time of the last update or idle, for controls that time clicks.
    double now() const { return now_; }
    // The background every frame starts from.
    void setBackground(Color color) { background_ = color; }

    // Offscreen helpers for tests and the screenshot tool: draws everything into a new picture.
    PixelBuffer renderAll(float scale);

private:
    class HintLayer;
    struct Timer {
        TimerId id;
        double period;
        double due;
        std::function<void()> callback;
    };

    void updateHover(Point position, std::uint32_t modifiers);
    // The end of every event: posted work, then what was removed during it.
    void settle();
    struct SettleAfter {
        RootControl& root;
        ~SettleAfter() { root.settle(); }
    };
    void paintTree(Control& control, Canvas& canvas, const Rect& dirtyInControl);
    Control* inputTarget(Point position);

    std::recursive_mutex lock_;
    std::recursive_mutex* sharedLock_ = nullptr;
    std::unique_ptr<MenuSession> menuSession_;
    ViewHost* host_ = nullptr;
    Rect dirty_;
    bool allDirty_ = true;
    std::vector<Control*> animations_;
    Control* capture_ = nullptr;
    Control* hover_ = nullptr;
    Control* focus_ = nullptr;
    std::vector<Control*> modals_;
    std::vector<Timer> timers_;
    TimerId nextTimer_ = 1;
    HintLayer* hint_ = nullptr;
    const Control* hintCandidate_ = nullptr;
    double hoverSince_ = 0.0;
    bool hintsEnabled_ = true;
    double hintDelay_ = 1.0;
    std::string productName_;
    double now_ = 0.0;
    Color background_;
    Point lastPointer_{-1.0f, -1.0f};
    std::vector<std::unique_ptr<Control>> retired_;
    std::vector<std::function<void()>> posted_;
    bool settling_ = false;
};

} // namespace gui
