// The editor window on Windows: a child of the host's window showing the editor's root view, drawn in
// software on the window's thread or, when the host allows acceleration, through OpenGL on the render
// loop's thread. It is the view's ViewHost: capture, focus, cursors, pop-ups, the clipboard and the screen.
#include "gui/EditorWindow.h"
#include "gui/RenderLoop.h"
#include "gui/windows/Win32Clipboard.h"
#include "gui/windows/Win32GlSurface.h"
#include "gui/windows/Win32Input.h"
#include "gui/windows/Win32Popup.h"
#include "gui/windows/Win32Scale.h"
#include "gui/windows/Win32SoftwareSurface.h"
#include "gui/windows/Win32WindowClass.h"
#include "platform/windows/WindowsText.h"

#include <shellapi.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace gui {

namespace {

using namespace win32;

// kPollTimer fires every kPollPeriodMs to check the modifiers and whether the pointer has left.
// kAnimationTimer repaints at the frame period while the view is busy in software mode.
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kAnimationTimer = 2;
constexpr UINT kPollPeriodMs = 10;
// Posted at opening where the wheel goes to the focused window rather than the one under the pointer.
constexpr UINT kTakeFocusMessage = WM_APP;
#ifndef SPI_GETMOUSEWHEELROUTING
// Defined here only when the SDK headers lack it, so SystemParametersInfoW can still be asked for
// the wheel routing.
constexpr UINT SPI_GETMOUSEWHEELROUTING = 0x201C;
#endif
constexpr UINT kWheelToWindowUnderPointer = 2; // MOUSEWHEEL_ROUTING_MOUSE_POS

// Maps the view's cursor to a predefined system cursor. Arrow, and any value not listed, falls
// back to IDC_ARROW.
LPCWSTR systemCursor(ViewHost::Cursor cursor) {
    switch (cursor) {
    case ViewHost::Cursor::Hand:
        return IDC_HAND;
    case ViewHost::Cursor::ResizeVertical:
        return IDC_SIZENS;
    case ViewHost::Cursor::ResizeHorizontal:
        return IDC_SIZEWE;
    case ViewHost::Cursor::Text:
        return IDC_IBEAM;
    case ViewHost::Cursor::Move:
        return IDC_SIZEALL;
    case ViewHost::Cursor::Arrow:
        break;
    }
    return IDC_ARROW;
}

// One object is both the EditorWindow the caller owns and, privately, the host that the view and
// popups call back into. All of the window's messages arrive through handleMessage.
class Win32EditorWindow final : public EditorWindow,
                                private ViewHost,
                                private PopupOwner,
                                private MessageHandler {
public:
    Win32EditorWindow(View& view, const EditorWindowOptions& options);
    ~Win32EditorWindow() override;
    // False when the class was not registered or the window could not be made; create() then
    // returns null.
    bool opened() const { return window_ != nullptr; }

    // EditorWindow
    ViewHost& host() override { return *this; }
    void setSize(Size logical) override;
    void setScale(float scale) override;
    float scale() const override { return scale_; }
    bool setParent(std::uintptr_t parent) override;
    void setVisible(bool visible) override;
    std::uint64_t framesDrawn() const override;

private:
    // ViewHost
    void wake() override;
    void setMouseCapture(bool captured) override;
    void takeKeyboardFocus() override;
    void setCursor(Cursor cursor) override;
    std::unique_ptr<PopupWindow> openPopup(View& view, const Rect& placement) override;
    void writeClipboard(const std::string& text) override;
    std::optional<std::string> readClipboard() override;
    Rect screenArea() const override;
    double doubleClickTime() const override;
    std::uintptr_t nativeWindow() const override { return reinterpret_cast<std::uintptr_t>(window_.load()); }

    // PopupOwner
    HWND ownerWindow() const override { return window_; }
    float ownerScale() const override { return scale_; }
    void popupClosed(Popup& popup) override;

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND makeWindow(HWND parent);
    void paint(HWND window);
    void poll(HWND window);
    void dropFile(HDROP drop);
    void stopRenderThread();
    void drawInSoftware();
    View& keyTarget();
    // Logical size times scale through toPixels, never less than 1 pixel a side, so a zero size
    // still makes a window.
    SIZE pixelSize() const {
        return {std::max(1, toPixels(logicalSize_.width, scale_)),
                std::max(1, toPixels(logicalSize_.height, scale_))};
    }

    WindowClassUse classUse_; // first: released after the window is gone
    View& view_;
    float scale_;
    Size logicalSize_;
    unsigned framePeriodMs_;
    // Atomic because nativeWindow and wake may read it from other threads. It becomes null at
    // WM_NCDESTROY or in the destructor.
    std::atomic<HWND> window_{nullptr};
    SoftwareSurface software_;
    std::unique_ptr<GlSurface> gl_;
    std::unique_ptr<RenderLoop> renderLoop_; // lives as long as gl_; wake may reach it from any thread
    bool accelerated_ = false;               // the render thread draws once the first paint is done
    // True only between the start in paint and stopRenderThread. paint, wake and setSize use it to
    // choose between the render loop and the software path.
    std::atomic<bool> renderThreadRunning_{false};
    // Counts software paints that drew; framesDrawn adds the render loop's count to it.
    std::atomic<std::uint64_t> softwareFrames_{0};
    PointerInput pointer_;
    KeyboardInput keyboard_;
    // The modifier state seen at the previous poll tick. It is compared every tick, so a change is
    // noticed even when no key message reaches this window.
    std::uint32_t polledModifiers_ = 0;
    bool animating_ = false;
    Cursor cursor_ = Cursor::Arrow;
    std::mutex popupMutex_; // guards popups_ (wake reads it from other threads)
    std::vector<Popup*> popups_;
};

// A scale of zero or below takes the system's scale. framePeriodMs_ rounds the loop's nominal
// period to whole milliseconds: 0.0166 gives 16.6, which rounds to 17.
Win32EditorWindow::Win32EditorWindow(View& view, const EditorWindowOptions& options)
    : view_(view), scale_(options.scale > 0.0f ? options.scale : EditorWindow::systemScale()),
      logicalSize_(options.size),
      framePeriodMs_(unsigned(std::lround(RenderLoop::nominalPeriod(options.graphicsAcceleration) * 1000.0))),
      pointer_(view), keyboard_([this]() -> View& { return keyTarget(); }) {
    pointer_.setScale(scale_);
    // Without a registered class no window is made, and opened() stays false.
    if (!classUse_.registered()) return;
    HWND parent = reinterpret_cast<HWND>(options.parent);
    HWND window = makeWindow(parent);
    // OpenGL is tried only when acceleration was asked for. On failure the first window is
    // destroyed and a plain one made in its place; accelerated_ then stays false.
    if (window && options.graphicsAcceleration != 0) {
        gl_ = GlSurface::create(window);
        if (gl_) {
            renderLoop_ = std::make_unique<RenderLoop>(
                view_, *gl_, RenderLoop::nominalPeriod(options.graphicsAcceleration), scale_);
            accelerated_ = true;
        } else {
            // A pixel format cannot be taken back, and GDI may not show through one: start afresh.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
            window = makeWindow(parent);
        }
    }
    // Published only once the final window exists, so nativeWindow and wake never see a discarded
    // first window.
    window_ = window;
    if (!window) return;
    polledModifiers_ = polledKeyboardModifiers();
    // Clipboard changes arrive as WM_CLIPBOARDUPDATE; the view reads the clipboard when it pastes, so for now
    // they need no answer.
    AddClipboardFormatListener(window);
    DragAcceptFiles(window, TRUE);
    // The poll timer runs for the window's whole life; no other line stops it.
    SetTimer(window, kPollTimer, kPollPeriodMs, nullptr);
    UINT routing = 0;
    // When the routing cannot be read, or the wheel follows focus, focus is taken through a posted
    // message. That message is handled once the message loop runs, after the constructor has
    // returned.
    if (!SystemParametersInfoW(SPI_GETMOUSEWHEELROUTING, 0, &routing, 0) ||
        routing != kWheelToWindowUnderPointer)
        PostMessageW(window, kTakeFocusMessage, 0, 0);
}

// A visible child window at its parent's origin, sized in pixels, with this object as its message
// handler.
HWND Win32EditorWindow::makeWindow(HWND parent) {
    const SIZE size = pixelSize();
    return createWindow(0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        RECT{0, 0, size.cx, size.cy}, parent, *this);
}

// The render thread stops first, so no frame is drawn into a window being destroyed. Popups learn
// their owner is gone before the window goes. renderLoop_ is reset before gl_ because the loop was
// built on *gl_.
Win32EditorWindow::~Win32EditorWindow() {
    stopRenderThread();
    {
        std::lock_guard guard(popupMutex_);
        for (Popup* popup : popups_)
            popup->ownerGone();
        popups_.clear();
    }
    if (HWND window = window_.exchange(nullptr)) {
        RemoveClipboardFormatListener(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    renderLoop_.reset();
    gl_.reset();
}

void Win32EditorWindow::stopRenderThread() {
    // The exchange makes stopping happen once; later calls return at once.
    if (!renderThreadRunning_.exchange(false)) return;
    renderLoop_->stop();
    // Wakes that went to the loop meanwhile are repainted in software until it runs again.
    if (HWND window = window_) InvalidateRect(window, nullptr, FALSE);
}

// Reached when the render thread posts kGlFailedMessage. With accelerated_ false, paint never
// restarts the loop, and every later frame is drawn in software.
void Win32EditorWindow::drawInSoftware() {
    stopRenderThread();
    // The loop and the context stay until the end: a wake on another thread may still be on its way to them.
    accelerated_ = false;
    software_.redrawAll();
    if (HWND window = window_) InvalidateRect(window, nullptr, FALSE);
}

// While the loop runs, the region is validated so WM_PAINT stops repeating, and the loop redraws.
// Otherwise the bitmap is painted. In accelerated mode the first visible paint starts the loop; a
// hidden window keeps painting in software.
void Win32EditorWindow::paint(HWND window) {
    if (renderThreadRunning_) {
        ValidateRect(window, nullptr);
        renderLoop_->redrawAll();
        return;
    }
    const SoftwareSurface::Painted painted = software_.paint(window, view_, scale_);
    if (painted.drew) ++softwareFrames_;
    if (accelerated_) {
        // The first picture comes at once through the bitmap; the render thread takes over from here.
        if (IsWindowVisible(window)) {
            renderLoop_->setScale(scale_);
            renderLoop_->start();
            renderThreadRunning_ = true;
        }
        return;
    }
    // The timer is changed only when busy flips, so repeated busy paints do not restart it.
    if (painted.busy != animating_) {
        animating_ = painted.busy;
        if (animating_)
            SetTimer(window, kAnimationTimer, framePeriodMs_, nullptr);
        else
            KillTimer(window, kAnimationTimer);
    }
}

// A modifier change is passed to pointer_.repeatMove. Without capture, the pointer counts as
// having left once the window under the cursor is another one.
void Win32EditorWindow::poll(HWND window) {
    const std::uint32_t modifiers = polledKeyboardModifiers();
    if (modifiers != polledModifiers_) {
        polledModifiers_ = modifiers;
        pointer_.repeatMove(modifiers);
    }
    if (pointer_.pointerInside() && !GetCapture()) {
        POINT cursor;
        if (GetCursorPos(&cursor) && WindowFromPoint(cursor) != window) pointer_.pointerLeft();
    }
}

// Only the first dropped file is used. length excludes the terminator, so the buffer takes one
// more unit and is then trimmed. The point is divided by scale: (300, 150) at 1.5 gives (200,
// 100). DragFinish releases the drop on every path.
void Win32EditorWindow::dropFile(HDROP drop) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length > 0) {
        std::wstring name(std::size_t(length) + 1, L'\0');
        DragQueryFileW(drop, 0, name.data(), length + 1);
        name.resize(length);
        POINT point{};
        DragQueryPoint(drop, &point);
        std::lock_guard guard(view_.lock());
        view_.dropFile(toUtf8(name), {float(point.x) / scale_, float(point.y) / scale_});
    }
    DragFinish(drop);
}

// Keys go to the most recently opened popup that is still registered, or else to the root view.
View& Win32EditorWindow::keyTarget() {
    std::lock_guard guard(popupMutex_);
    return popups_.empty() ? view_ : popups_.back()->view();
}

// Cases that return are fully handled here. Cases that break go on to the pointer handler, then
// the keyboard handler, then DefWindowProcW; a left click therefore sets focus and then reaches
// pointer_.
LRESULT Win32EditorWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    // Reporting the background as erased keeps it from being cleared before paint covers the whole
    // client area.
    case WM_ERASEBKGND:
        return 1;
    // Answered from the software surface whatever the drawing mode, into the DC passed in wParam.
    case WM_PRINTCLIENT:
        software_.print(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kPollTimer) poll(window);
        if (wParam == kAnimationTimer) InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        // Keys should follow the click before the view reacts to it.
        SetFocus(window);
        break;
    case WM_CANCELMODE:
        pointer_.cancelMode();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_KILLFOCUS: {
        std::lock_guard guard(view_.lock());
        view_.focusLost();
        return 0;
    }
    case WM_GETDLGCODE:
        // Inside a host's dialog, arrows, Escape and text are ours too.
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETCURSOR:
        // Only the client area gets the view's cursor; other hit-test codes fall through to
        // default handling.
        if (LOWORD(lParam) != HTCLIENT) break;
        SetCursor(LoadCursorW(nullptr, systemCursor(cursor_)));
        return TRUE;
    case WM_DROPFILES:
        dropFile(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_CLIPBOARDUPDATE:
        return 0;
    case kTakeFocusMessage:
        SetFocus(window);
        return 0;
    case kGlFailedMessage:
        drawInSoftware();
        return 0;
    case WM_SHOWWINDOW:
        // Hiding stops the render thread. accelerated_ stays set, so the next visible paint starts
        // it again.
        if (!wParam) stopRenderThread();
        break;
    case WM_DESTROY:
        // The host destroyed its window with ours in it: drawing ends before the DC goes.
        stopRenderThread();
        break;
    case WM_NCDESTROY:
        // The host may destroy its window before this object; later calls then find no handle and
        // return early.
        window_ = nullptr;
        break;
    default:
        break;
    }
    if (pointer_.handle(window, message, wParam, lParam)) return 0;
    if (keyboard_.handle(window, message, wParam, lParam)) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// With the loop running, it waits up to 0.25 for a frame at the new size. Otherwise UpdateWindow
// paints right away.
void Win32EditorWindow::setSize(Size logical) {
    logicalSize_ = logical;
    HWND window = window_;
    if (!window) return;
    const SIZE size = pixelSize();
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (renderThreadRunning_) {
        renderLoop_->waitForFrame(0.25);
        return;
    }
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

void Win32EditorWindow::setScale(float scale) {
    // Rejects zero, negative and NaN scales (the comparison is false for NaN) and an unchanged
    // one. The logical size is kept, so 400×300 at 2.0 becomes 800×600 pixels.
    if (!(scale > 0.0f) || scale == scale_) return;
    scale_ = scale;
    pointer_.setScale(scale);
    if (renderLoop_) renderLoop_->setScale(scale);
    software_.redrawAll();
    setSize(logicalSize_);
}

bool Win32EditorWindow::setParent(std::uintptr_t parent) {
    HWND window = window_;
    HWND newParent = reinterpret_cast<HWND>(parent);
    if (!window || !newParent || !IsWindow(newParent)) return false;
    // The render thread stops before reparenting. After the move the window repaints in software,
    // and the loop restarts at the next visible paint.
    stopRenderThread();
    if (!SetParent(window, newParent)) return false;
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(window, nullptr, FALSE);
    return true;
}

void Win32EditorWindow::setVisible(bool visible) {
    // SW_SHOWNA shows the window without activating it, so the host's active window stays active.
    if (HWND window = window_) ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

std::uint64_t Win32EditorWindow::framesDrawn() const {
    return softwareFrames_ + (renderLoop_ ? renderLoop_->framesDrawn() : 0);
}

// May be called from any thread. It wakes the main drawing path, then every open popup under
// popupMutex_.
void Win32EditorWindow::wake() {
    if (renderThreadRunning_)
        renderLoop_->wake();
    else if (HWND window = window_)
        InvalidateRect(window, nullptr, FALSE);
    std::lock_guard guard(popupMutex_);
    for (Popup* popup : popups_)
        popup->wake();
}

void Win32EditorWindow::setMouseCapture(bool captured) {
    HWND window = window_;
    if (!window) return;
    // Capture is released only while this window holds it, so another window's capture is never
    // dropped here.
    if (captured)
        SetCapture(window);
    else if (GetCapture() == window)
        ReleaseCapture();
}

void Win32EditorWindow::takeKeyboardFocus() {
    if (HWND window = window_) SetFocus(window);
}

void Win32EditorWindow::setCursor(Cursor cursor) {
    // Stored for WM_SETCURSOR, which asks for the cursor whenever the pointer moves over the
    // client area.
    cursor_ = cursor;
    HWND window = window_;
    POINT point;
    // Windows asks again only when the pointer moves; a cursor that changes under a still pointer shows now.
    if (window && GetCursorPos(&point) && (WindowFromPoint(point) == window || GetCapture() == window))
        SetCursor(LoadCursorW(nullptr, systemCursor(cursor)));
}

// The caller owns the returned popup; popups_ keeps only a raw pointer, which popupClosed removes.
std::unique_ptr<PopupWindow> Win32EditorWindow::openPopup(View& view, const Rect& placement) {
    if (!window_) return nullptr;
    std::unique_ptr<Popup> popup = Popup::open(*this, view, placement, framePeriodMs_);
    if (!popup) return nullptr;
    std::lock_guard guard(popupMutex_);
    popups_.push_back(popup.get());
    return popup;
}

void Win32EditorWindow::popupClosed(Popup& popup) {
    std::lock_guard guard(popupMutex_);
    popups_.erase(std::remove(popups_.begin(), popups_.end(), &popup), popups_.end());
}

void Win32EditorWindow::writeClipboard(const std::string& text) {
    writeClipboardText(window_, text);
}

std::optional<std::string> Win32EditorWindow::readClipboard() {
    return readClipboardText(window_);
}

// The nearest monitor's work area, relative to the client origin and in logical units: a work-area
// left of 0, an origin x of 100 and a scale of 2 give −50. If any call fails, a 1024×768 area at
// 0,0 is returned.
Rect Win32EditorWindow::screenArea() const {
    HWND window = window_;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    POINT origin{0, 0};
    if (!window || !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) ||
        !ClientToScreen(window, &origin))
        return {0.0f, 0.0f, 1024.0f, 768.0f};
    const RECT& work = monitor.rcWork;
    return Rect::fromEdges(float(work.left - origin.x) / scale_, float(work.top - origin.y) / scale_,
                           float(work.right - origin.x) / scale_, float(work.bottom - origin.y) / scale_);
}

double Win32EditorWindow::doubleClickTime() const {
    // Converts milliseconds to seconds: 500 becomes 0.5.
    return double(GetDoubleClickTime()) / 1000.0;
}

} // namespace

std::unique_ptr<EditorWindow> EditorWindow::create(View& view, const EditorWindowOptions& options) {
    HWND parent = reinterpret_cast<HWND>(options.parent);
    // A missing or destroyed parent gives null, as does a window that could not be opened.
    if (!parent || !IsWindow(parent)) return nullptr;
    auto window = std::make_unique<Win32EditorWindow>(view, options);
    if (!window->opened()) return nullptr;
    return window;
}

} // namespace gui
