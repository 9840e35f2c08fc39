// GLX on the render thread. Xlib would end the process on the first protocol error (our window destroyed
// under us by the host), so this display drops its errors itself: XESetWireToError hooks one display's
// error conversion, unlike XSetErrorHandler, which would replace the host's handler for every display of
// the process.
#include "gui/x11/X11GlxSurface.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>

#include <string_view>

namespace gui::x11 {

namespace {

Bool dropError(Display*, XErrorEvent*, xError*) {
    return False;
}

// The server went away. Whether the process survives that is the host's decision (its I/O error handler,
// process-wide, runs first and its own connection breaks at the same moment); our display adds no exit of
// its own.
void keepRunning(Display*, void*) {}

bool listed(const char* extensions, std::string_view name) {
    for (std::string_view rest = extensions ? extensions : ""; !rest.empty();) {
        const auto end = rest.find(' ');
        if (rest.substr(0, end) == name) return true;
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    return false;
}

using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesa = int (*)(unsigned);

} // namespace

GlxSurface::GlxSurface(std::string displayName, xcb_window_t window)
    : displayName_(std::move(displayName)), window_(window), software_(displayName_, window) {}

GlxSurface::~GlxSurface() {
    stopGl();
}

void GlxSurface::threadStarted() {
    accelerated_ = startGl();
    if (accelerated_) return;
    stopGl();
    software_.threadStarted();
}

void GlxSurface::threadStopping() {
    if (accelerated_)
        stopGl();
    else
        software_.threadStopping();
}

bool GlxSurface::startGl() {
    display_ = XOpenDisplay(displayName_.c_str());
    if (!display_) return false;
    for (int code = 1; code < 256; ++code)
        XESetWireToError(display_, code, &dropError);
    XSetIOErrorExitHandler(display_, &keepRunning, nullptr);

    int errorBase = 0, eventBase = 0;
    XWindowAttributes attributes{};
    if (!glXQueryExtension(display_, &errorBase, &eventBase) ||
        !XGetWindowAttributes(display_, window_, &attributes))
        return false;
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(display_, VisualIDMask, &wanted, &count);
    if (!visual) return false;
    int gl = 0, rgba = 0, doubleBuffer = 0;
    glXGetConfig(display_, visual, GLX_USE_GL, &gl);
    glXGetConfig(display_, visual, GLX_RGBA, &rgba);
    glXGetConfig(display_, visual, GLX_DOUBLEBUFFER, &doubleBuffer);
    if (gl && rgba && doubleBuffer) context_ = glXCreateContext(display_, visual, nullptr, True);
    XFree(visual);
    if (!context_ || !glXMakeCurrent(display_, window_, context_)) return false;

    // Calling a swap-interval function the server does not list crashed under Xvfb: ask first.
    const char* extensions = glXQueryExtensionsString(display_, XScreenNumberOfScreen(attributes.screen));
    const auto* name = reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT");
    if (listed(extensions, "GLX_EXT_swap_control")) {
        if (auto swapInterval = reinterpret_cast<SwapIntervalExt>(glXGetProcAddressARB(name)))
            swapInterval(display_, window_, 1);
    } else if (listed(extensions, "GLX_MESA_swap_control")) {
        name = reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA");
        if (auto swapInterval = reinterpret_cast<SwapIntervalMesa>(glXGetProcAddressARB(name)))
            swapInterval(1);
    }

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    textureWidth_ = textureHeight_ = 0;
    return glGetError() == GL_NO_ERROR;
}

void GlxSurface::stopGl() {
    if (!display_) return;
    if (context_) {
        if (texture_) glDeleteTextures(1, &texture_);
        glXMakeCurrent(display_, None, nullptr);
        glXDestroyContext(display_, context_);
    }
    texture_ = 0;
    context_ = nullptr;
    XCloseDisplay(display_);
    display_ = nullptr;
}

void GlxSurface::present(const PixelBuffer& image, const PixelRect& area) {
    if (!accelerated_) {
        software_.present(image, area);
        return;
    }
    const int width = image.width(), height = image.height();
    if (width != textureWidth_ || height != textureHeight_) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     image.data());
        textureWidth_ = width;
        textureHeight_ = height;
    } else {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, area.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, area.y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, area.x, area.y, area.width, area.height, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, image.data());
    }
    // The back buffer is undefined after a swap: the whole texture is drawn every frame.
    glViewport(0, 0, width, height);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, 1);
    glTexCoord2f(1, 0);
    glVertex2f(1, 1);
    glTexCoord2f(1, 1);
    glVertex2f(1, -1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, -1);
    glEnd();
    glXSwapBuffers(display_, window_);
}

} // namespace gui::x11
