// Software drawing: the bitmap is a top-down 32-bit DIB as it is, so copying it to the window changes no
// pixel.
#include "gui/windows/Win32SoftwareSurface.h"

#include "gui/windows/Win32Scale.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace gui::win32 {

namespace {

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

SoftwareSurface::Painted SoftwareSurface::paint(HWND window, View& view, float scale) {
    Painted painted;
    PixelRect changed;
    {
        std::lock_guard guard(view.lock());
        painted.busy = view.update(now());
        const Size size = view.size();
        const int width = std::max(1, toPixels(size.width, scale));
        const int height = std::max(1, toPixels(size.height, scale));
        if (width != image_.width() || height != image_.height() || scale != scale_) {
            image_.resize(width, height);
            scale_ = scale;
            fullRedraw_ = true;
        }
        if (fullRedraw_) view.invalidateAll();
        fullRedraw_ = false;
        changed = view.render(image_, scale).intersection(image_.bounds());
    }
    if (!changed.isEmpty()) {
        // Joins the area the system asked for, so one BeginPaint shows both.
        const RECT area{changed.x, changed.y, changed.right(), changed.bottom()};
        InvalidateRect(window, &area, FALSE);
        painted.drew = true;
    }
    PAINTSTRUCT paint;
    if (HDC dc = BeginPaint(window, &paint)) {
        blit(dc, paint.rcPaint);
        EndPaint(window, &paint);
    }
    return painted;
}

void SoftwareSurface::print(HDC dc) const {
    blit(dc, RECT{0, 0, image_.width(), image_.height()});
}

void SoftwareSurface::blit(HDC dc, const RECT& area) const {
    const int left = std::max(0, int(area.left)), top = std::max(0, int(area.top));
    const int right = std::min(image_.width(), int(area.right));
    const int bottom = std::min(image_.height(), int(area.bottom));
    if (right <= left || bottom <= top) return;
    // A bitmap of just the rows needed, so the source position means the same for top-down and bottom-up.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image_.width();
    info.bmiHeader.biHeight = -(bottom - top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, left, top, DWORD(right - left), DWORD(bottom - top), left, 0, 0, UINT(bottom - top),
                      image_.row(top), &info, DIB_RGB_COLORS);
}

} // namespace gui::win32
