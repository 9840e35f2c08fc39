// The meeting point of the portable framework and a platform's window: a View is what a window shows and
// feeds with input (the root of an editor's control tree, or a pop-up menu); a ViewHost is what the view
// asks of the window that shows it. Window hosts (gui/x11/, gui/windows/) implement ViewHost; the framework
// implements View. Offscreen (tests, the screenshot tool) a view has no host.
//
// Threads: input, resize and scale changes arrive on the window's thread (the host's main thread); a render
// thread draws. Both hold the view's lock while they touch it. Neither the lock nor anything here is ever
// taken by the audio thread.
#pragma once

#include "gui/Geometry.h"
#include "gui/Input.h"
#include "gui/PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace gui {

class View {
public:
    virtual ~View() = default;

    // Held around every call below.
    virtual std::recursive_mutex& lock() = 0;
    // Logical units.
    virtual Size size() const = 0;

    // Runs the animations due at `now` (seconds of a steady clock) and answers whether anything waits to be
    // drawn.
    virtual bool update(double now) = 0;
    // Draws what changed since the last render into `target`, which holds the previous frame at the same
    // scale (device pixels = logical units · scale); answers the device area that changed, empty when
    // nothing did. The target is resized by the caller to the view's pixel size.
    virtual PixelRect render(PixelBuffer& target, float scale) = 0;
    // The next render draws everything (a window exposed, resized or rescaled).
    virtual void invalidateAll() = 0;

    // Input in the view's logical coordinates.
    virtual void mouseDown(const MouseEvent& event) = 0;
    virtual void mouseUp(const MouseEvent& event) = 0;
    virtual void mouseMove(const MouseEvent& event) = 0;
    virtual void mouseWheel(const WheelEvent& event) = 0;
    // The pointer left the window while no button is held.
    virtual void mouseExit() = 0;
    // Answers whether the view used the key; an unused key goes on to the host's window.
    virtual bool key(const KeyEvent& event) = 0;
    virtual void dropFile(const std::string& path, Point position) = 0;
    // The window system took the mouse away mid-drag: the drag ends as if released outside.
    virtual void cancelMode() = 0;
    // The window lost the keyboard.
    virtual void focusLost() = 0;
    // Window thread, regularly (a poll timer, the host's timer): work that belongs to the window's thread,
    // such as timers that reach the plug-in's model. `now` as for update.
    virtual void idle(double now) { (void)now; }
};

// A pop-up window a host opened for a view; destroying the handle closes the window.
class PopupWindow {
public:
    virtual ~PopupWindow() = default;
    // Window thread: the pop-up's place, logical units of the window that opened it.
    virtual void move(const Rect& placement) = 0;
};

class ViewHost {
public:
    enum class Cursor { Arrow, Hand, ResizeVertical, ResizeHorizontal, Text, Move };

    virtual ~ViewHost() = default;

    // Any thread but the audio thread: something changed or started moving; the renderer wakes up.
    virtual void wake() = 0;
    // Window thread.
    virtual float scale() const = 0;
    // Mouse events keep coming to this view while a drag holds the capture, also outside the window.
    virtual void setMouseCapture(bool captured) = 0;
    virtual void takeKeyboardFocus() = 0;
    virtual void setCursor(Cursor cursor) = 0;
    // A top-level pop-up window (never clipped by the editor) showing `view` at `placement` in this window's
    // logical coordinates, moved by the host to stay on the screen. Input to it goes to `view`; a click
    // outside it reaches `view` as a mouse-down outside its bounds.
    virtual std::unique_ptr<PopupWindow> openPopup(View& view, const Rect& placement) = 0;
    // Text on the system clipboard (UTF-8): read answers nothing when there is no text or it did not
    // arrive in time.
    virtual void writeClipboard(const std::string& text) = 0;
    virtual std::optional<std::string> readClipboard() = 0;
    // The screen area a window may use, in this window's logical coordinates.
    virtual Rect screenArea() const = 0;
    // Seconds between the clicks of a double click.
    virtual double doubleClickTime() const = 0;
    // The window's handle for the desktop's own dialogs to belong to (an X11 window id, an HWND); 0 offscreen.
    virtual std::uintptr_t nativeWindow() const { return 0; }
};

} // namespace gui
