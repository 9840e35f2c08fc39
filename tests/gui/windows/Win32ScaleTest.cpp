// The system scale on Windows: the monitors' DPI over 96, and window sizes rounded from logical units as the
// render loop rounds its picture.
#include "gui/windows/Win32Scale.h"
#include "gui/EditorWindow.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(Win32Scale, SystemScaleIsTheSingleMonitorsDpiOver96) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_NEAR(gui::EditorWindow::systemScale(), float(dpi) / 96.0f, 1e-5f);
}

TEST(Win32Scale, PixelsAreRoundedUpFromThreeTenthsOfAPixel) {
    struct Case {
        float units, scale;
        int pixels;
    };
    for (const Case& c : {Case{120.0f, 1.0f, 120}, Case{102.0f, 1.2f, 123}, Case{81.0f, 1.25f, 101},
                          Case{101.0f, 1.5f, 152}, Case{99.0f, 1.5f, 149}}) {
        EXPECT_EQ(gui::win32::toPixels(c.units, c.scale), c.pixels) << c.units << " x " << c.scale;
    }
}

} // namespace
