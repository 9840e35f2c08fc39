// The accelerated surface: the render thread keeps the view's picture in an OpenGL texture and draws it as
// one quad into our window, through GLX on an Xlib display of its own (GLX needs Xlib). Any failure on the
// way (no GLX, a visual without double buffering, no context) leaves the frames to the software surface.
#pragma once

#include "gui/x11/X11ShmSurface.h"

#include <atomic>
#include <string>

struct _XDisplay;
struct __GLXcontextRec;

namespace gui::x11 {

class GlxSurface final : public RenderLoop::Surface {
public:
    GlxSurface(std::string displayName, xcb_window_t window);
    ~GlxSurface() override;
    void threadStarted() override;
    void threadStopping() override;
    void present(const PixelBuffer& image, const PixelRect& area) override;
    // Whether OpenGL draws (false: the software surface does).
    bool accelerated() const { return accelerated_.load(); }

private:
    bool startGl();
    void stopGl();

    std::string displayName_;
    xcb_window_t window_;
    ShmSurface software_;
    _XDisplay* display_ = nullptr;
    __GLXcontextRec* context_ = nullptr;
    unsigned texture_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    std::atomic<bool> accelerated_{false};
};

} // namespace gui::x11
