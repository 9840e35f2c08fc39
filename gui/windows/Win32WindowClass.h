// The window class every editor and pop-up window of the plug-in belongs to, and the window procedure that
// hands each message to the C++ object behind the window. The class exists while any of our windows does:
// the first window registers it, the last one to go unregisters it, so unloading the plug-in leaves
// nothing registered in the host's process.
#pragma once

#include <windows.h>

namespace gui::win32 {

inline constexpr wchar_t kWindowClassName[] = L"QV_UIWindow";

// The module our code lives in (the plug-in's DLL, or a test program that links it statically).
HINSTANCE moduleInstance();

class MessageHandler {
public:
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~MessageHandler() = default;
};

// Holds the window class for as long as it lives; destroy it only after the window that used it.
class WindowClassUse {
public:
    WindowClassUse();
    ~WindowClassUse();
    WindowClassUse(const WindowClassUse&) = delete;
    WindowClassUse& operator=(const WindowClassUse&) = delete;

    bool registered() const { return registered_; }

private:
    bool registered_ = false;
};

// A window of our class whose messages go to `handler` from WM_NCCREATE to WM_NCDESTROY.
HWND createWindow(DWORD exStyle, DWORD style, const RECT& placement, HWND parent, MessageHandler& handler);

} // namespace gui::win32
