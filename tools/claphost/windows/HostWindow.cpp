// The Win32 HostWindow: a plain overlapped window of its own class painted in one colour, and a screen
// read-back, which is the one way of seeing child windows that both Windows and Wine honour.
#include "tools/claphost/windows/HostWindow.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace claphost {

namespace {

constexpr wchar_t kClassName[] = L"LumenorHostWindow";
// Without a caption, and shown without activation, Wine leaves the window to itself instead of handing it
// to a window manager: under Xvfb there is none, and closing a managed window waits two seconds for it.
constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN;

void registerClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.hbrBackground = CreateSolidBrush(RGB(0x20, 0x40, 0x60));
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);
    });
}

RECT outerRect(int width, int height) {
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, kStyle, FALSE, 0);
    return rect;
}

HWND hwnd(void* window) {
    return static_cast<HWND>(window);
}

} // namespace

HostWindow::HostWindow(int width, int height) {
    registerClass();
    const RECT outer = outerRect(width, height);
    // Clear of the screen's edges, so the whole client area can be read back.
    window_ = CreateWindowExW(0, kClassName, L"Host", kStyle, 40, 40, outer.right - outer.left,
                              outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window_) return;
    ShowWindow(hwnd(window_), SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd(window_));
}

HostWindow::~HostWindow() {
    destroy();
}

std::uintptr_t HostWindow::handle() const {
    return reinterpret_cast<std::uintptr_t>(window_);
}

void HostWindow::resize(int width, int height) {
    if (!window_) return;
    const RECT outer = outerRect(width, height);
    SetWindowPos(hwnd(window_), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HostWindow::destroy() {
    if (window_) DestroyWindow(hwnd(window_));
    window_ = nullptr;
}

void HostWindow::pump(double seconds) {
    pumpUntil([] { return false; }, seconds);
}

bool HostWindow::pumpUntil(const std::function<bool()>& done, double timeout) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return done();
        MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(std::min<long long>(left, 10)), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

std::vector<std::uint32_t> HostWindow::capture(int& width, int& height) const {
    width = height = 0;
    if (!window_) return {};
    RECT client;
    GetClientRect(hwnd(window_), &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd(window_), &origin);
    width = client.right;
    height = client.bottom;
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height));
    if (pixels.empty()) return pixels;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT);
        GdiFlush();
        std::memcpy(pixels.data(), bits, pixels.size() * sizeof(std::uint32_t));
        SelectObject(memory, previous);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The screen has no alpha: what it shows is opaque.
    for (std::uint32_t& pixel : pixels)
        pixel |= 0xFF000000u;
    return pixels;
}

} // namespace claphost
