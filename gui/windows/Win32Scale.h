// Display scale on Windows: a monitor's DPI / 96, and the logical-to-pixel rounding every window size uses.
#pragma once

#include <windows.h>

#include <cmath>

namespace gui::win32 {

// DPI / 96 of `monitor`: the larger of its effective DPIs where Shcore.dll answers (Windows 8.1 and
// later), else the screen's LOGPIXELSY.
float monitorScale(HMONITOR monitor);

// Device pixels of a length in logical units; the same rounding as the render loop's image, so window and
// picture agree.
inline int toPixels(float units, float scale) {
    return int(std::floor(units * scale + 0.7f));
}

} // namespace gui::win32
