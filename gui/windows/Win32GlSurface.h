// The accelerated picture of the editor window: the render loop's thread uploads what changed into a
// texture and draws it as one quad through a WGL context of the window's own DC. The compositor's refresh
// period, where Dwmapi.dll gives one, paces the loop.
#pragma once

#include "gui/RenderLoop.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string_view>

namespace gui::win32 {

// Posted to the window when the render thread could not use the context after all: the window goes back
// to drawing in software.
inline constexpr UINT kGlFailedMessage = WM_APP + 1;

// Whether the space-separated extension list names `extension` (a whole name, not the start of a longer
// one).
bool listsExtension(std::string_view list, std::string_view extension);

class GlSurface final : public RenderLoop::Surface {
public:
    // Null when the window cannot draw through OpenGL with a swap interval we set; the window keeps the
    // pixel format it may have been given by then.
    static std::unique_ptr<GlSurface> create(HWND window);
    ~GlSurface() override;
    GlSurface(const GlSurface&) = delete;
    GlSurface& operator=(const GlSurface&) = delete;

    void threadStarted() override;
    void threadStopping() override;
    void present(const PixelBuffer& image, const PixelRect& area) override;
    double refreshPeriod() override { return refreshPeriod_; }

private:
    using SwapIntervalFunction = BOOL(WINAPI*)(int);
    GlSurface(HWND window, HDC dc, HGLRC context, SwapIntervalFunction swapInterval)
        : window_(window), dc_(dc), context_(context), swapInterval_(swapInterval) {}

    HWND window_;
    HDC dc_;
    HGLRC context_;
    SwapIntervalFunction swapInterval_;
    // Render thread only.
    bool current_ = false;
    unsigned texture_ = 0;
    int imageWidth_ = 0, imageHeight_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    double refreshPeriod_ = 0.0;
};

} // namespace gui::win32
