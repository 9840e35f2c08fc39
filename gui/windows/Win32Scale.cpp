// Monitor scales, and EditorWindow::systemScale as the smallest of them: an editor sized for the densest
// monitor would not fit on the others.
#include "gui/windows/Win32Scale.h"

#include "gui/EditorWindow.h"
#include "gui/windows/Win32SystemFunction.h"

#include <algorithm>

namespace gui {

namespace win32 {

namespace {

// 96 DPI is scale 1.0, so 144 DPI gives 1.5.
constexpr float kScalePerDpi = 0.010416667f; // 1 / 96
constexpr int kEffectiveDpi = 0;             // MDT_EFFECTIVE_DPI

using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// `smallest` points at the running minimum. Returning TRUE keeps the enumeration going.
BOOL CALLBACK takeSmallerScale(HMONITOR monitor, HDC, LPRECT, LPARAM smallest) {
    float& scale = *reinterpret_cast<float*>(smallest);
    scale = std::min(scale, monitorScale(monitor));
    return TRUE;
}

} // namespace

float monitorScale(HMONITOR monitor) {
    // Looked up once per process, on first use.
    static const auto getDpiForMonitor =
        systemFunction<GetDpiForMonitorFunction>(L"shcore.dll", "GetDpiForMonitor");
    UINT dpiX = 0, dpiY = 0;
    // A failed query or a DPI of 0 falls back to the screen DC's LOGPIXELSY, and then to 96.
    if (monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY)) &&
        std::max(dpiX, dpiY) > 0)
        return kScalePerDpi * float(std::max(dpiX, dpiY));
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return kScalePerDpi * float(dpi > 0 ? dpi : 96);
}

} // namespace win32

float EditorWindow::systemScale() {
    // The 3.0 start is also a ceiling: monitors above 288 DPI still give 3.0. A failed enumeration
    // gives 1.0.
    float smallest = 3.0f;
    if (!EnumDisplayMonitors(nullptr, nullptr, win32::takeSmallerScale, reinterpret_cast<LPARAM>(&smallest)))
        return 1.0f;
    return smallest;
}

} // namespace gui
