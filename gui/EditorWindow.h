// The window an editor lives in: a child window inside the host's window, showing one View, translating the
// window system's input into the framework's events and drawing the view on a render thread paced to the
// display. One realisation per platform (gui/x11/, gui/windows/), chosen by the build.
#pragma once

#include "gui/View.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace gui {

struct EditorWindowOptions {
    // The host window to live in: an X11 window id, or a Win32 HWND.
    std::uintptr_t parent = 0;
    Size size;         // logical units
    float scale = 1.0f;
    // "GraphicsAcceleration": 0 draws in software; otherwise the low four bits choose the frame period
    // (2: 33.3 ms, 3: 50 ms, else 16.7 ms) and the platform may draw through OpenGL.
    int graphicsAcceleration = 0;
};

class EditorWindow {
public:
    // Main thread. Null when the window cannot be made (no display, a parent that is gone).
    static std::unique_ptr<EditorWindow> create(View& view, const EditorWindowOptions& options);
    // Main thread: the display's scale when the host sends none. Windows: the smallest monitor DPI / 96;
    // X11: Xft.dpi / 96 from the resource database, then GDK_SCALE or QT_SCALE_FACTOR, else 1.
    static float systemScale();
    // The CLAP name of this platform's window system: "x11" or "win32".
    static const char* windowApi();

    // Main thread. Stops and joins the render thread before the window goes, so a host that destroys its
    // own window right afterwards never meets our drawing.
    virtual ~EditorWindow() = default;

    virtual ViewHost& host() = 0;
    // Main thread. Returns once a frame of the new size has been drawn (or after a short timeout), so the
    // host never shows a frame of the old size in the new window.
    virtual void setSize(Size logical) = 0;
    virtual void setScale(float scale) = 0;
    virtual float scale() const = 0;
    // Moves the window into another host window; false when that is not possible.
    virtual bool setParent(std::uintptr_t parent) = 0;
    virtual void setVisible(bool visible) = 0;

    // Where the platform needs the host's main thread to read input (X11): a file descriptor that becomes
    // readable when events wait, or -1. The host's callbacks (fd readiness or a timer) call pumpEvents.
    virtual int eventDescriptor() const { return -1; }
    virtual void pumpEvents() {}
    // Counts frames actually drawn (for tests and the idle benchmark).
    virtual std::uint64_t framesDrawn() const = 0;
};

} // namespace gui
