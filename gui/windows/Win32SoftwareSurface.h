// The picture drawn in software on the window's thread: WM_PAINT lets the view draw what changed into a
// bitmap and copies it to the window together with whatever the system asked to have repainted. Every
// pop-up draws this way, and the editor window whenever OpenGL is not used.
#pragma once

#include "gui/PixelBuffer.h"
#include "gui/View.h"

#include <windows.h>

namespace gui::win32 {

class SoftwareSurface {
public:
    struct Painted {
        bool drew = false; // the view changed something
        bool busy = false; // an animation wants the next frame
    };

    // WM_PAINT of `window`, which shows `view` at `scale`.
    Painted paint(HWND window, View& view, float scale);
    // WM_PRINTCLIENT: the current picture into `dc`.
    void print(HDC dc) const;
    // The next paint draws the whole view.
    void redrawAll() { fullRedraw_ = true; }

private:
    void blit(HDC dc, const RECT& area) const;

    PixelBuffer image_;
    float scale_ = 0.0f;
    bool fullRedraw_ = true;
};

} // namespace gui::win32
