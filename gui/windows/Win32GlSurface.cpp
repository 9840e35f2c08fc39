// OpenGL 1.1 through opengl32.dll alone (no loader): a power-of-two texture holds the picture, so even the
// oldest drivers take it; the swap interval is 0 because the render loop does its own pacing.
#include "gui/windows/Win32GlSurface.h"

#include "gui/windows/Win32SystemFunction.h"

#include <GL/gl.h>
#include <dwmapi.h>

namespace gui::win32 {

namespace {

#ifndef GL_CLAMP_TO_EDGE
// Defined only when the OpenGL 1.1 header lacks it.
constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;
#endif

using ExtensionsStringFunction = const char*(WINAPI*)();
using CompositionTimingFunction = HRESULT(WINAPI*)(HWND, DWM_TIMING_INFO*);

// The smallest power of two not below value: 300 gives 512, 512 stays 512, and 0 or below gives 1.
int powerOfTwoAbove(int value) {
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

// Seconds per refresh, as the rate's denominator over its numerator: 60/1 gives about 0.0167. The
// function is looked up once. The result is 0 when the function is missing, fails, or reports a
// zero numerator.
double compositorRefreshPeriod() {
    static const auto timing =
        systemFunction<CompositionTimingFunction>(L"dwmapi.dll", "DwmGetCompositionTimingInfo");
    if (!timing) return 0.0;
    DWM_TIMING_INFO info{};
    info.cbSize = sizeof info;
    if (FAILED(timing(nullptr, &info)) || info.rateRefresh.uiNumerator == 0) return 0.0;
    return double(info.rateRefresh.uiDenominator) / double(info.rateRefresh.uiNumerator);
}

} // namespace

// Matches whole space-separated names only, so "WGL_EXT_swap_control_tear" does not match
// "WGL_EXT_swap_control". An empty list gives false.
bool listsExtension(std::string_view list, std::string_view extension) {
    while (!list.empty()) {
        const std::size_t end = list.find(' ');
        if (list.substr(0, end) == extension) return true;
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return false;
}

// Sets a pixel format on the window's DC and makes a context. The surface is returned only when
// the swap-control extension and its function are both present; otherwise the context is deleted
// and null is returned.
std::unique_ptr<GlSurface> GlSurface::create(HWND window) {
    HDC dc = GetDC(window); // the class's own DC: valid as long as the window
    if (!dc) return nullptr;
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 24;
    format.cAlphaBits = 8;
    format.iLayerType = PFD_MAIN_PLANE;
    const int chosen = ChoosePixelFormat(dc, &format);
    if (!chosen || !SetPixelFormat(dc, chosen, &format)) return nullptr;
    HGLRC context = wglCreateContext(dc);
    if (!context) return nullptr;

    // The extension functions need a current context; the host's thread may have one of its own.
    HGLRC hostContext = wglGetCurrentContext();
    HDC hostDc = wglGetCurrentDC();
    SwapIntervalFunction swapInterval = nullptr;
    bool usable = false;
    if (wglMakeCurrent(dc, context)) {
        const auto extensions =
            functionCast<ExtensionsStringFunction>(wglGetProcAddress("wglGetExtensionsStringEXT"));
        swapInterval = functionCast<SwapIntervalFunction>(wglGetProcAddress("wglSwapIntervalEXT"));
        const char* list = extensions ? extensions() : nullptr;
        usable = list && listsExtension(list, "WGL_EXT_swap_control") && swapInterval;
        wglMakeCurrent(hostDc, hostContext);
    }
    if (!usable) {
        wglDeleteContext(context);
        return nullptr;
    }
    return std::unique_ptr<GlSurface>(new GlSurface(window, dc, context, swapInterval));
}

GlSurface::~GlSurface() {
    wglDeleteContext(context_);
}

// Runs on the render thread. If the context cannot be made current, kGlFailedMessage is posted so
// the window's thread switches to software. Every later present then does nothing.
void GlSurface::threadStarted() {
    // Frames should not wait behind the host's ordinary work; the audio threads stay above us.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    current_ = wglMakeCurrent(dc_, context_) != FALSE;
    if (!current_) {
        PostMessageW(window_, kGlFailedMessage, 0, 0);
        return;
    }
    swapInterval_(0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Zero sizes force the first present to allocate the texture and upload the whole picture.
    imageWidth_ = imageHeight_ = textureWidth_ = textureHeight_ = 0;
    refreshPeriod_ = compositorRefreshPeriod();
}

// Releases the texture and the context from the render thread, so the context is no longer current
// there when the surface is deleted or started again.
void GlSurface::threadStopping() {
    if (!current_) return;
    glDeleteTextures(1, &texture_);
    texture_ = 0;
    wglMakeCurrent(nullptr, nullptr);
    current_ = false;
}

// The texture only grows. A 300×200 picture allocates 512×256. A later 260×180 picture reuses that
// texture but uploads whole, because the size changed. Rows are read width pixels apart, so only
// the changed area is uploaded.
void GlSurface::present(const PixelBuffer& image, const PixelRect& area) {
    if (!current_) return;
    const int width = image.width(), height = image.height();
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width);
    PixelRect upload = area;
    if (width != imageWidth_ || height != imageHeight_) {
        if (width > textureWidth_ || height > textureHeight_) {
            textureWidth_ = powerOfTwoAbove(width);
            textureHeight_ = powerOfTwoAbove(height);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth_, textureHeight_, 0, GL_BGRA_EXT,
                         GL_UNSIGNED_BYTE, nullptr);
        }
        imageWidth_ = width;
        imageHeight_ = height;
        upload = image.bounds();
    }
    if (!upload.isEmpty())
        glTexSubImage2D(GL_TEXTURE_2D, 0, upload.x, upload.y, upload.width, upload.height, GL_BGRA_EXT,
                        GL_UNSIGNED_BYTE, image.row(upload.y) + upload.x);

    // The back buffer is undefined after a swap: the whole window is drawn every time, which is one quad.
    RECT client{};
    GetClientRect(window_, &client);
    glViewport(0, 0, client.right, client.bottom);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom; the picture sits at the window's top left.
    glViewport(0, client.bottom - height, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 1.0, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Only the used part of the texture is sampled: width 300 in a 512 texture gives a right edge
    // of about 0.586.
    const float right = float(width) / float(textureWidth_), bottom = float(height) / float(textureHeight_);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(right, 0.0f);
    glVertex2f(1.0f, 0.0f);
    glTexCoord2f(right, bottom);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, bottom);
    glVertex2f(0.0f, 1.0f);
    glEnd();
    SwapBuffers(dc_);
}

} // namespace gui::win32
