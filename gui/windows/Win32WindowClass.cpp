// Registration of our window class, counted across every thread of the process, and its window procedure.
#include "gui/windows/Win32WindowClass.h"

#include <mutex>

namespace gui::win32 {

namespace {

// Counts the WindowClassUse objects that hold the registration across all threads; the last one to
// go unregisters the class.
std::mutex classMutex;
int classUsers = 0; // guarded by classMutex

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // CreateWindowExW passes the handler as lpCreateParams, and it is stored here for every
        // later message.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* handler = reinterpret_cast<MessageHandler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages with no stored handler (those before WM_NCCREATE, or after it is cleared) get
    // default handling.
    if (!handler) return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = handler->handleMessage(window, message, wParam, lParam);
    // Whatever arrives after this (nothing should) must not reach an object that may be gone.
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return result;
}

} // namespace

// The module holding this code, found from windowProcedure's address, registers the class. The
// reference count is left unchanged, so the lookup does not keep the module loaded.
HINSTANCE moduleInstance() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&windowProcedure), &module);
    return module;
}

WindowClassUse::WindowClassUse() {
    std::lock_guard guard(classMutex);
    if (classUsers == 0) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // CS_OWNDC gives each window a DC that lasts as long as the window, and CS_DBLCLKS enables
        // the double-click messages PointerInput handles.
        windowClass.style = CS_OWNDC | CS_DBLCLKS;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = moduleInstance();
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = nullptr; // we paint every pixel; an erased background would flicker
        windowClass.lpszClassName = kWindowClassName;
        // A class already registered under this name counts as success. Any other failure leaves
        // registered_ false and the count unchanged.
        if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
    }
    ++classUsers;
    registered_ = true;
}

WindowClassUse::~WindowClassUse() {
    if (!registered_) return;
    std::lock_guard guard(classMutex);
    // Only the last user unregisters, under the same mutex as registration.
    if (--classUsers == 0) UnregisterClassW(kWindowClassName, moduleInstance());
}

// `handler` reaches windowProcedure as lpCreateParams and is bound to the window at WM_NCCREATE.
HWND createWindow(DWORD exStyle, DWORD style, const RECT& placement, HWND parent, MessageHandler& handler) {
    return CreateWindowExW(exStyle, kWindowClassName, L"", style, placement.left, placement.top,
                           placement.right - placement.left, placement.bottom - placement.top, parent,
                           nullptr, moduleInstance(), &handler);
}

} // namespace gui::win32
