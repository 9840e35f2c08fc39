// Pop-up windows of the editor (menus, lists): top-level windows of our class, owned by the host's
// top-level window so they stay above it without being clipped by it, drawn in software and never taking
// activation from the host. While one is open it holds the mouse, so a click anywhere else reaches its view
// as a click outside its bounds; keys reach it through the editor window, which keeps the focus.
#pragma once

#include "gui/View.h"
#include "gui/windows/Win32Input.h"
#include "gui/windows/Win32SoftwareSurface.h"
#include "gui/windows/Win32WindowClass.h"

#include <windows.h>

#include <atomic>
#include <memory>

namespace gui::win32 {

class Popup;

// What a pop-up needs of the editor window that opened it.
class PopupOwner {
public:
    virtual HWND ownerWindow() const = 0;
    virtual float ownerScale() const = 0;
    virtual void popupClosed(Popup& popup) = 0;

protected:
    ~PopupOwner() = default;
};

// `wanted` moved the least that puts it inside `area`; where it cannot fit, its left or top edge is kept
// on the area.
RECT keepInside(RECT wanted, const RECT& area);

class Popup final : public PopupWindow, private MessageHandler {
public:
    // Shown, holding the mouse; null when the window could not be made.
    static std::unique_ptr<Popup> open(PopupOwner& owner, View& view, const Rect& placement,
                                       unsigned animationPeriodMs);
    ~Popup() override;

    void move(const Rect& placement) override;
    View& view() { return view_; }
    // Any thread but the audio thread.
    void wake();
    // The editor window goes first: the pop-up's window closes with it.
    void ownerGone();

private:
    Popup(PopupOwner& owner, View& view, unsigned animationPeriodMs);
    RECT screenPlacement(const Rect& placement) const;
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void close();

    WindowClassUse classUse_; // first: released after the window is gone
    PopupOwner* owner_;
    View& view_;
    unsigned animationPeriodMs_;
    float scale_;
    std::atomic<HWND> window_{nullptr};
    SoftwareSurface surface_;
    PointerInput pointer_;
    KeyboardInput keyboard_;
    bool animating_ = false;
};

} // namespace gui::win32
