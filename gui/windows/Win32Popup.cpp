// Pop-up windows: placement on the owner's monitor, software drawing and the mouse held while open.
#include "gui/windows/Win32Popup.h"

#include "gui/windows/Win32Scale.h"

#include <cmath>

namespace gui::win32 {

namespace {

// Timer id of the animation frames; WM_TIMER with any other id is ignored.
constexpr UINT_PTR kAnimationTimer = 2;

// Pulls the span back from the far edge first; if that pushes its start past the near edge, it
// aligns with the near edge instead. Example: 900..1100 in 0..1000 gives −100; 50..1200 in
// 100..1000 would give −200, start −150, so the shift becomes 50.
LONG shiftInto(LONG start, LONG end, LONG areaStart, LONG areaEnd) {
    LONG shift = 0;
    if (end > areaEnd) shift = areaEnd - end;
    if (start + shift < areaStart) shift = areaStart - start;
    return shift;
}

} // namespace

RECT keepInside(RECT wanted, const RECT& area) {
    const LONG dx = shiftInto(wanted.left, wanted.right, area.left, area.right);
    const LONG dy = shiftInto(wanted.top, wanted.bottom, area.top, area.bottom);
    OffsetRect(&wanted, dx, dy);
    return wanted;
}

Popup::Popup(PopupOwner& owner, View& view, unsigned animationPeriodMs)
    : owner_(&owner), view_(view), animationPeriodMs_(animationPeriodMs), scale_(owner.ownerScale()),
      pointer_(view), keyboard_([this]() -> View& { return view_; }) {
    pointer_.setScale(scale_);
}

std::unique_ptr<Popup> Popup::open(PopupOwner& owner, View& view, const Rect& placement,
                                   unsigned animationPeriodMs) {
    // Made with new because the constructor is private. classUse_ has already tried to register
    // the class by the time the check below runs.
    std::unique_ptr<Popup> popup(new Popup(owner, view, animationPeriodMs));
    if (!popup->classUse_.registered()) return nullptr;
    // Owned by the host's top-level window: above it, minimised and closed with it.
    HWND topLevel = GetAncestor(owner.ownerWindow(), GA_ROOT);
    // WS_EX_NOACTIVATE, SW_SHOWNOACTIVATE and MA_NOACTIVATE keep activation with the host; the
    // capture sends clicks anywhere else to this window.
    HWND window = createWindow(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP | WS_CLIPCHILDREN,
                               popup->screenPlacement(placement), topLevel, *popup);
    if (!window) return nullptr;
    // window_ is set only once creation returns, so wake and move do nothing for messages sent
    // during creation.
    popup->window_ = window;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    SetCapture(window);
    return popup;
}

Popup::~Popup() {
    // The owner is told before the window goes. After ownerGone, owner_ is null and no one is
    // told.
    if (owner_) owner_->popupClosed(*this);
    close();
}

void Popup::close() {
    // The exchange means a second call, or a call after WM_NCDESTROY cleared window_, does
    // nothing.
    if (HWND window = window_.exchange(nullptr)) {
        // The messages of its end find no object any more.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
}

void Popup::ownerGone() {
    owner_ = nullptr;
    close();
}

RECT Popup::screenPlacement(const Rect& placement) const {
    // The placement is in the owner's logical client coordinates: it is scaled to pixels, then
    // mapped to the screen.
    POINT origin{LONG(std::lround(placement.x * scale_)), LONG(std::lround(placement.y * scale_))};
    if (owner_) ClientToScreen(owner_->ownerWindow(), &origin);
    RECT wanted{origin.x, origin.y, origin.x + toPixels(placement.width, scale_),
                origin.y + toPixels(placement.height, scale_)};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // The monitor nearest the rectangle gives the work area. If GetMonitorInfoW fails, the
    // rectangle is used as wanted.
    if (GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor))
        wanted = keepInside(wanted, monitor.rcWork);
    return wanted;
}

void Popup::move(const Rect& placement) {
    HWND window = window_;
    if (!window) return;
    const RECT place = screenPlacement(placement);
    SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, FALSE);
}

void Popup::wake() {
    if (HWND window = window_) InvalidateRect(window, nullptr, FALSE);
}

LRESULT Popup::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        // The timer runs only while the view reports busy and changes only when that state flips.
        // Each tick invalidates the window, which brings the next WM_PAINT.
        const bool busy = surface_.paint(window, view_, scale_).busy;
        if (busy != animating_) {
            animating_ = busy;
            if (busy)
                SetTimer(window, kAnimationTimer, animationPeriodMs_, nullptr);
            else
                KillTimer(window, kAnimationTimer);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        // Nonzero reports the background as erased, since each paint copies the bitmap over it.
        return 1;
    case WM_PRINTCLIENT:
        surface_.print(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kAnimationTimer) InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_CANCELMODE:
        pointer_.cancelMode();
        break;
    case WM_NCDESTROY:
        // The system is destroying the window, for instance with its owner. Clearing window_ stops
        // wake, move and close from using the handle.
        window_ = nullptr;
        break;
    default:
        // The view may close the pop-up from its input: nothing here touches the object afterwards.
        if (pointer_.handle(window, message, wParam, lParam)) return 0;
        if (keyboard_.handle(window, message, wParam, lParam)) return 0;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace gui::win32
