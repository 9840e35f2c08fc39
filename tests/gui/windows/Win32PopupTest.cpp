// Pop-up windows: top-level windows placed from the editor's coordinates and kept on the monitor's work
// area, drawing their own view and taking its clicks (inside and outside) and the editor's keys.
#include "EditorWindowRig.h"

#include "gui/windows/Win32Popup.h"

namespace {

using guitest::EditorWindowRig;
using guitest::RecordingView;
using Kind = RecordingView::Kind;

// Fixture for the pop-up tests. The menu view is the pop-up's content, kept apart from the rig's
// own view so that input reaching the wrong one shows up.
class Win32Popup : public EditorWindowRig {
protected:
    // Walks every top-level window of the shared window class and returns the first one owned by
    // owner, or nullptr when none is.
    static HWND findPopup(HWND owner) {
        HWND popup = nullptr;
        while ((popup = FindWindowExW(nullptr, popup, gui::win32::kWindowClassName, nullptr)))
            if (GetWindow(popup, GW_OWNER) == owner) return popup;
        return nullptr;
    }

    RecordingView menu{{60.0f, 30.0f}};
};

// At scale 2, a pop-up placed at (10, 20) with size 60 × 30 lands 20 and 40 pixels from the
// editor's client origin and is 120 × 60 pixels. It holds the capture, so even a click outside its
// rectangle reaches the menu view.
TEST_F(Win32Popup, OpensAsATopLevelWindowAtItsPlaceAndTakesItsViewsInput) {
    auto window = open(2.0f);
    ASSERT_TRUE(window);
    auto popup = window->host().openPopup(menu, {10.0f, 20.0f, 60.0f, 30.0f});
    ASSERT_TRUE(popup);
    HWND popupWindow = findPopup(hostWindow());
    ASSERT_TRUE(popupWindow);
    EXPECT_TRUE(GetWindowLongW(popupWindow, GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(GetAncestor(popupWindow, GA_ROOT), popupWindow);
    EXPECT_TRUE(IsWindowVisible(popupWindow));
    EXPECT_EQ(GetCapture(), popupWindow);

    POINT origin{0, 0};
    ClientToScreen(editorWindow(), &origin);
    RECT placed;
    GetWindowRect(popupWindow, &placed);
    EXPECT_EQ(placed.left, origin.x + 20);
    EXPECT_EQ(placed.top, origin.y + 40);
    EXPECT_EQ(placed.right - placed.left, 120);
    EXPECT_EQ(placed.bottom - placed.top, 60);
    // Drawing happens while the host pumps. The menu's picture is expected at full pixel width,
    // 120.
    EXPECT_TRUE(host.pumpUntil([&] { return menu.drawn().width() == 120; }, 5.0));

    struct Click {
        int x, y;
        gui::Point position;
        bool inside;
    };
    // Clicks are in pop-up client pixels and are halved. (−30, 200) becomes (−15, 100), which lies
    // outside the 60 × 30 menu yet is still delivered to it.
    for (const Click& click : {Click{11, 9, {5.5f, 4.5f}, true}, Click{-30, 200, {-15.0f, 100.0f}, false}}) {
        menu.clearInputs();
        SendMessageW(popupWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
        const auto inputs = menu.inputs();
        ASSERT_EQ(inputs.size(), 1u);
        EXPECT_EQ(inputs[0].kind, Kind::Down);
        EXPECT_EQ(inputs[0].mouse.position, click.position);
        EXPECT_EQ(gui::Rect({0.0f, 0.0f, 60.0f, 30.0f}).contains(inputs[0].mouse.position), click.inside);
    }
    EXPECT_TRUE(view.inputs().empty());

    // The editor keeps the keyboard; its keys are the pop-up's while it is open.
    menu.clearInputs();
    SendMessageW(editorWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_EQ(menu.inputs().size(), 1u);
    EXPECT_EQ(menu.inputs()[0].key.key, gui::Key::Escape);
    EXPECT_TRUE(view.inputs().empty());

    // Destroying the pop-up object destroys its window and hands the editor's keys back to the
    // editor's own view.
    popup.reset();
    EXPECT_FALSE(IsWindow(popupWindow));
    SendMessageW(editorWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(view.inputs().size(), 1u);
}

// At scale 1, the requested corner is the work area's bottom right, offset further by the editor's
// origin. The pop-up is moved back so its right and bottom edges meet the work area, and its size
// is unchanged.
TEST_F(Win32Popup, IsMovedOntoTheWorkAreaOfItsMonitor) {
    auto window = open(1.0f);
    ASSERT_TRUE(window);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    // Placed past the screen's bottom right corner.
    auto popup = window->host().openPopup(menu, {float(work.right), float(work.bottom), 60.0f, 30.0f});
    ASSERT_TRUE(popup);
    RECT placed;
    GetWindowRect(findPopup(hostWindow()), &placed);
    EXPECT_EQ(placed.right, work.right);
    EXPECT_EQ(placed.bottom, work.bottom);
    EXPECT_EQ(placed.right - placed.left, 60);
    EXPECT_EQ(placed.bottom - placed.top, 30);
}

// Closing the editor window destroys its pop-up's window, but the window class stays registered
// until the pop-up object is also released.
TEST_F(Win32Popup, ClosesWithTheEditorWindowAndGivesBackTheClass) {
    auto window = open(1.0f);
    ASSERT_TRUE(window);
    auto popup = window->host().openPopup(menu, {0.0f, 0.0f, 60.0f, 30.0f});
    ASSERT_TRUE(popup);
    HWND popupWindow = findPopup(hostWindow());
    window.reset();
    EXPECT_FALSE(IsWindow(popupWindow));
    EXPECT_TRUE(classRegistered());
    popup.reset();
    EXPECT_FALSE(classRegistered());
}

} // namespace
