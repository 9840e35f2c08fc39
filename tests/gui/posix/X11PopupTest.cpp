// Pop-up windows: a top-level window beyond the editor's bounds, placed from the editor's coordinates and
// kept on the screen, holding the pointer and keyboard so clicks elsewhere reach its view (which may close
// it from there), and taking a drag away from the editor, which then ends as cancelled.
#include "tests/gui/posix/X11TestSupport.h"

namespace {

using x11test::EditorRig;
using x11test::pumpFor;
using x11test::pumpUntil;
using x11test::TestView;
using x11test::xdotool;

constexpr std::uint32_t kGreen = 0x20c020;

class X11Popup : public EditorRig {
protected:
    void SetUp() override {
        EditorRig::SetUp();
        if (HasFatalFailure()) return;
        xdotool("mousemove 1270 790");
        popupView.setColours(kGreen, kGreen);
    }
    bool greenAt(int rootX, int rootY) {
        const auto image = host->captureScreen(rootX, rootY, 1, 1);
        return !image.pixels.empty() && image.at(0, 0) == kGreen;
    }

    TestView view;
    TestView popupView{{100, 60}};
};

TEST_F(X11Popup, ShowsBeyondTheEditorAndTakesEveryClick) {
    auto window = openShown(view);
    ASSERT_TRUE(window);
    std::unique_ptr<gui::PopupWindow> popup = window->host().openPopup(popupView, {150, 80, 100, 60});
    ASSERT_TRUE(popup);
    // Its far corner lies outside the 200 × 100 editor: a child window would be clipped there.
    EXPECT_TRUE(pumpUntil(*window, [&] { return greenAt(150, 80) && greenAt(249, 139); }));
    EXPECT_FALSE(greenAt(149, 80));

    ASSERT_EQ(xdotool("key Escape"), 0);
    EXPECT_TRUE(pumpUntil(*window, [&] { return popupView.inputs("key").size() == 1; }));
    EXPECT_TRUE(view.inputs("key").empty());

    // A click on the editor, outside the pop-up, reaches the pop-up's view, which closes it.
    popupView.onMouseDown([&](const gui::MouseEvent&) { popup.reset(); });
    ASSERT_EQ(xdotool("mousemove --window " + std::to_string(host->id()) + " 50 50 click 1"), 0);
    EXPECT_TRUE(pumpUntil(*window, [&] { return !popup; }));
    const auto downs = popupView.inputs("down");
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].position, (gui::Point{-100, -30}));
    EXPECT_TRUE(view.inputs("down").empty());
    EXPECT_TRUE(pumpUntil(*window, [&] { return !greenAt(240, 130); }));

    // Closed: the grabs are gone and the editor has the pointer again.
    ASSERT_EQ(xdotool("click 1"), 0);
    EXPECT_TRUE(pumpUntil(*window, [&] { return view.inputs("down").size() == 1; }));
}

TEST_F(X11Popup, StaysOnTheScreenAndMoves) {
    claphost::HostWindow corner(150, 80, 1100, 700);
    TestView small({100, 50});
    gui::EditorWindowOptions options;
    options.parent = corner.id();
    options.size = small.size();
    auto window = gui::EditorWindow::create(small, options);
    ASSERT_TRUE(window);
    // Asked for at (1220, 760) on a 1280 × 800 screen: pushed back to (1180, 740).
    auto popup = window->host().openPopup(popupView, {120, 60, 100, 60});
    EXPECT_TRUE(pumpUntil(*window, [&] { return greenAt(1180, 740) && greenAt(1279, 799); }));
    EXPECT_FALSE(greenAt(1179, 760));
    EXPECT_FALSE(greenAt(1200, 739));

    popup->move({-20, -30, 100, 60});
    EXPECT_TRUE(pumpUntil(*window, [&] { return greenAt(1080, 670) && greenAt(1179, 729); }));
    // Where it was, the editor draws itself again once told it was exposed.
    EXPECT_TRUE(pumpUntil(*window, [&] { return !greenAt(1180, 740); }));
}

TEST_F(X11Popup, OpeningDuringADragCancelsItAndTheReleaseGoesToThePopup) {
    auto window = openShown(view);
    ASSERT_TRUE(window);
    std::unique_ptr<gui::PopupWindow> popup;
    view.onMouseDown([&](const gui::MouseEvent&) {
        popup = window->host().openPopup(popupView, {20, 20, 100, 60});
    });
    ASSERT_EQ(xdotool("mousemove --window " + std::to_string(host->id()) + " 150 50 mousedown 1"), 0);
    EXPECT_TRUE(pumpUntil(*window, [&] { return view.inputs("cancel").size() == 1; }));
    ASSERT_TRUE(popup);
    ASSERT_EQ(xdotool("mouseup 1"), 0);
    EXPECT_TRUE(pumpUntil(*window, [&] { return popupView.inputs("up").size() == 1; }));
    EXPECT_EQ(popupView.inputs("up")[0].position, (gui::Point{130, 30}));
    pumpFor(*window, 0.05);
    EXPECT_TRUE(view.inputs("up").empty());
    popup.reset();
}

} // namespace
