// The editor's window on X11: a child of the host's window on the process's shared connection, with the
// view drawn by a render loop through its own connection (shared memory, plain images or GLX), input
// translated on the host's main thread when it pumps our descriptor, and the services a view asks for
// (capture, focus, cursors, pop-ups, clipboard, screen area).
#pragma once

#include "gui/EditorWindow.h"
#include "gui/RenderLoop.h"
#include "gui/x11/X11Connection.h"
#include "gui/x11/X11DragAndDrop.h"
#include "gui/x11/X11Input.h"

#include <array>
#include <memory>

namespace gui::x11 {

class X11EditorWindow final : public EditorWindow,
                              public ViewHost,
                              public EventTarget,
                              private InputTranslator::Owner {
public:
    static std::unique_ptr<EditorWindow> create(View& view, const EditorWindowOptions& options);
    ~X11EditorWindow() override;

    ViewHost& host() override { return *this; }
    void setSize(Size logical) override;
    void setScale(float scale) override;
    float scale() const override { return scale_; }
    bool setParent(std::uintptr_t parent) override;
    void setVisible(bool visible) override;
    int eventDescriptor() const override;
    void pumpEvents() override;
    std::uint64_t framesDrawn() const override { return loop_->framesDrawn(); }

    void wake() override { loop_->wake(); }
    void setMouseCapture(bool captured) override;
    void takeKeyboardFocus() override;
    void setCursor(Cursor cursor) override;
    std::unique_ptr<PopupWindow> openPopup(View& view, const Rect& placement) override;
    void writeClipboard(const std::string& text) override;
    std::optional<std::string> readClipboard() override;
    Rect screenArea() const override;
    double doubleClickTime() const override;
    std::uintptr_t nativeWindow() const override { return window_; }

    void handleEvent(const xcb_generic_event_t& event) override;

private:
    X11EditorWindow(View& view, std::shared_ptr<Connection> connection, xcb_window_t window,
                    const EditorWindowOptions& options);
    void takeFocus() override { takeKeyboardFocus(); }
    void forwardKey(const xcb_key_press_event_t& event) override;
    void resizeWindow();
    // The host's top-level window (the child of the root our window lives in); none when we are top-level.
    xcb_window_t topLevel() const;

    View& view_;
    std::shared_ptr<Connection> connection_;
    xcb_window_t window_;
    Size size_;
    float scale_;
    std::unique_ptr<RenderLoop::Surface> surface_;
    std::unique_ptr<RenderLoop> loop_;
    InputTranslator input_;
    DropTarget drop_;
    xcb_font_t cursorFont_ = XCB_NONE;
    std::array<xcb_cursor_t, 6> cursors_{};
    bool grabbed_ = false;
    bool gone_ = false;
};

} // namespace gui::x11
