// The editor window on X11 as a host sees it: a child of the host's window at the scaled size showing the
// view's pixels, null without a parent, idle when nothing changes, resizing that waits for a frame of the
// new size, moving to another parent, the accelerated setting, the screen area, the system scale, and
// opening and closing many times.
#include "tests/gui/posix/X11TestSupport.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

using x11test::EditorRig;
using x11test::pumpFor;
using x11test::pumpUntil;
using x11test::TestView;

// Pixel value the captures show where no editor pixels cover the host window; checks just past the
// editor's edge expect it.
constexpr std::uint32_t kHostGrey = 0x404040;

// Adds nothing to EditorRig, so each test gets the rig's 400 × 300 host window and its open
// helpers.
class X11EditorWindow : public EditorRig {};

// Sets (or with an empty value deletes) a property of the test display's root window.
void setRootProperty(const char* name, xcb_atom_t type, int format, const void* data, std::uint32_t count) {
    // A separate connection to the display named by DISPLAY, so the change reaches the same server
    // the editor windows use.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    // A count of zero deletes the property, so callers pass null data then to restore the root
    // window.
    if (count)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom->atom, type, std::uint8_t(format),
                            count, data);
    else
        xcb_delete_property(c, screen->root, atom->atom);
    // The intern-atom reply belongs to the caller and is freed once its atom has been used.
    std::free(atom);
    // This round trip waits for a reply, and the server handles requests in order, so the property
    // change is done before the connection closes and before any window opened next reads it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

TEST_F(X11EditorWindow, ShowsTheViewInAChildOfTheHostWindowAtTheScaledSize) {
    struct Case {
        float scale;
        // The 0.7 lets a product that float arithmetic leaves just under a whole number still
        // floor to it: at 1.7, 200 · 1.7 + 0.7 floors to 340 and 100 · 1.7 + 0.7 floors to 170.
        int width, height; // floor(200 · scale + 0.7), floor(100 · scale + 0.7)
    };
    for (const Case& c :
         {Case{1.0f, 200, 100}, Case{1.5f, 300, 150}, Case{1.25f, 250, 125}, Case{1.7f, 340, 170}}) {
        TestView view({200, 100});
        auto window = openShown(view, c.scale);
        ASSERT_TRUE(window) << c.scale;
        EXPECT_EQ(host->children().size(), 1u);
        EXPECT_EQ(view.lastFrameSize(), std::make_pair(c.width, c.height)) << c.scale;
        const auto image = host->capture();
        // The capture covers the whole host window, so columns past the editor show the host.
        ASSERT_EQ(image.width, 400);
        // TestView paints columns below half the width in its left colour and the rest in its
        // right colour; at 1.5 that is columns 0–149 and 150–299.
        EXPECT_EQ(image.at(0, 0), 0xd02020u) << c.scale;
        EXPECT_EQ(image.at(c.width / 2 - 1, c.height - 1), 0xd02020u) << c.scale;
        EXPECT_EQ(image.at(c.width / 2, 0), 0x2040d0u) << c.scale;
        EXPECT_EQ(image.at(c.width - 1, c.height - 1), 0x2040d0u) << c.scale;
        EXPECT_EQ(image.at(c.width, 0), kHostGrey) << c.scale << ": wider than the scaled size";
        EXPECT_EQ(image.at(0, c.height), kHostGrey) << c.scale << ": taller than the scaled size";
        // Destroying the editor window must also remove its child window from the host.
        window.reset();
        EXPECT_TRUE(host->children().empty());
    }
}

TEST_F(X11EditorWindow, IsNullWithoutAParentOrADisplay) {
    TestView view;
    claphost::HostWindow gone(50, 50);
    const std::uintptr_t goneId = gone.id();
    gone.destroy();
    // The parents are 0, a window already destroyed, an id that has no window, and a value too
    // large for a 32-bit X window id.
    for (std::uintptr_t parent :
         {std::uintptr_t(0), goneId, std::uintptr_t(0x3fffff7), std::uintptr_t(1) << 40}) {
        gui::EditorWindowOptions options;
        options.parent = parent;
        options.size = {200, 100};
        EXPECT_EQ(gui::EditorWindow::create(view, options), nullptr) << parent;
    }
    // Kept so DISPLAY can be restored after it points at a display number assumed not to be
    // served.
    const std::string display = std::getenv("DISPLAY");
    setenv("DISPLAY", ":9999", 1);
    EXPECT_EQ(open(view), nullptr);
    setenv("DISPLAY", display.c_str(), 1);
    // Once DISPLAY is restored, opening works again, so the null came from the display alone.
    EXPECT_NE(open(view), nullptr);
}

TEST_F(X11EditorWindow, DrawsNothingWhileNothingChanges) {
    TestView view;
    auto window = openShown(view);
    ASSERT_TRUE(window);
    const std::uint64_t first = window->framesDrawn();
    EXPECT_GE(first, 1u);
    // With no change, a full second of pumping must not add a frame.
    pumpFor(*window, 1.0);
    EXPECT_EQ(window->framesDrawn(), first);

    // A change wakes it for exactly the frames it needs.
    view.setColours(0x20c020, 0x20c020);
    // setColours only marks the view dirty; waking lets the window render that change.
    window->host().wake();
    EXPECT_TRUE(pumpUntil(*window, [&] { return window->framesDrawn() > first; }));
    // (150, 50) lies in the right half of the 200-wide editor, so this waits until both halves
    // have turned green.
    pumpUntil(*window, [&] { return host->capture().at(150, 50) == 0x20c020u; });
    EXPECT_EQ(host->capture().at(10, 10), 0x20c020u);
}

TEST_F(X11EditorWindow, SetSizeReturnsAfterAFrameOfTheNewSize) {
    TestView view({200, 100});
    auto window = openShown(view, 1.5f);
    ASSERT_TRUE(window);
    // The sizes grow, then shrink below the original, then grow again.
    for (gui::Size size : {gui::Size{240, 160}, gui::Size{100, 60}, gui::Size{260, 190}}) {
        view.resize(size);
        // No pumping follows, because setSize is expected to return only after a frame of the new
        // size.
        window->setSize(size);
        // For example, 240 × 160 at 1.5 gives int(360.7) = 360 and int(240.7) = 240.
        const int width = int(size.width * 1.5f + 0.7f), height = int(size.height * 1.5f + 0.7f);
        EXPECT_EQ(view.lastFrameSize(), std::make_pair(width, height)) << size.width;
        const auto image = host->capture();
        EXPECT_EQ(image.at(width - 1, height - 1), 0x2040d0u) << size.width;
        EXPECT_EQ(image.at(width, 0), kHostGrey) << size.width;
        EXPECT_EQ(image.at(0, height), kHostGrey) << size.width;
    }
}

TEST_F(X11EditorWindow, SetScaleResizesAndRedrawsAtTheNewScale) {
    TestView view({100, 50});
    auto window = openShown(view, 1.0f);
    ASSERT_TRUE(window);
    window->setScale(2.0f);
    // The new scale is reported at once, while the frame at that scale needs pumping.
    EXPECT_EQ(window->scale(), 2.0f);
    // 100 × 50 units at scale 2 give 200 × 100 pixels, so (199, 99) is the last pixel of the right
    // half.
    EXPECT_TRUE(pumpUntil(*window, [&] { return view.lastFrameSize() == std::make_pair(200, 100); }));
    EXPECT_TRUE(pumpUntil(*window, [&] { return host->capture().at(199, 99) == 0x2040d0u; }));
}

TEST_F(X11EditorWindow, MovesToAnotherParentThatMayGoRightAfterwards) {
    TestView view;
    auto window = openShown(view);
    ASSERT_TRUE(window);
    claphost::HostWindow second(300, 200, 500, 0);
    // A failed move must leave the window where it is, so the move to the second window that
    // follows still works.
    EXPECT_FALSE(window->setParent(0x3fffff7)) << "no such window";
    ASSERT_TRUE(window->setParent(second.id()));
    EXPECT_TRUE(host->children().empty());
    EXPECT_EQ(second.children().size(), 1u);
    // With the editor moved away, destroying the first host must not take the editor with it.
    host->destroy();
    EXPECT_TRUE(pumpUntil(*window, [&] {
        const auto image = second.capture();
        // An empty capture means the window could not be read yet, so the wait goes on.
        return !image.pixels.empty() && image.at(10, 10) == 0xd02020u;
    }));
    view.setColours(0x20c020, 0x20c020);
    window->host().wake();
    EXPECT_TRUE(pumpUntil(*window, [&] { return second.capture().at(150, 50) == 0x20c020u; }));
}

TEST_F(X11EditorWindow, HiddenShowsTheHostAgain) {
    TestView view;
    auto window = openShown(view);
    ASSERT_TRUE(window);
    window->setVisible(false);
    // Flushes the host's side before the wait begins, so the unmapped editor shows the host's
    // grey.
    host->sync();
    EXPECT_TRUE(pumpUntil(*window, [&] { return host->capture().at(10, 10) == kHostGrey; }));
    window->setVisible(true);
    EXPECT_TRUE(pumpUntil(*window, [&] { return host->capture().at(10, 10) == 0xd02020u; }));
}

TEST_F(X11EditorWindow, AcceleratedSettingShowsTheSamePixels) {
    // Each graphicsAcceleration value must produce the same pixels as the software path.
    for (int acceleration : {1, 2, 3}) {
        TestView view;
        auto window = openShown(view, 1.0f, acceleration);
        ASSERT_TRUE(window) << acceleration;
        EXPECT_TRUE(pumpUntil(*window, [&] {
            const auto image = host->capture();
            return image.at(10, 10) == 0xd02020u && image.at(150, 90) == 0x2040d0u;
        })) << acceleration;
        // Column 200 is just past the 200-wide editor.
        EXPECT_EQ(host->capture().at(200, 10), kHostGrey);
    }
}

// The host window sits at (100, 40) and the scale is 2, so the whole 1280 × 800 screen gives (−100
// / 2, −40 / 2, 1280 / 2, 800 / 2).
TEST_F(X11EditorWindow, ScreenAreaIsTheWorkAreaRelativeToTheWindowInLogicalUnits) {
    TestView view;
    claphost::HostWindow placed(300, 200, 100, 40);
    gui::EditorWindowOptions options;
    options.parent = placed.id();
    options.size = view.size();
    options.scale = 2.0f;
    {
        auto window = gui::EditorWindow::create(view, options);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->host().screenArea(), (gui::Rect{-50, -20, 640, 400}))
            << "the whole 1280 × 800 screen";
    }
    // _NET_WORKAREA holds one x, y, width, height group per desktop, and current desktop 1 selects
    // the second group: (64 − 100) / 2 = −18, (0 − 40) / 2 = −20, 1216 / 2 = 608, 800 / 2 = 400.
    const std::uint32_t workArea[] = {0, 30, 1280, 740, 64, 0, 1216, 800};
    const std::uint32_t desktop = 1;
    setRootProperty("_NET_WORKAREA", XCB_ATOM_CARDINAL, 32, workArea, 8);
    setRootProperty("_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, 32, &desktop, 1);
    {
        auto window = gui::EditorWindow::create(view, options);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->host().screenArea(), (gui::Rect{-18, -20, 608, 400}));
    }
    // Deleted again so later tests see no work area.
    setRootProperty("_NET_WORKAREA", XCB_ATOM_CARDINAL, 32, nullptr, 0);
    setRootProperty("_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, 32, nullptr, 0);
}

TEST_F(X11EditorWindow, SystemScaleComesFromXftDpiThenTheEnvironment) {
    struct Case {
        const char* resources; // null: no database
        const char* gdk;
        const char* qt;
        float scale;
    };
    // Xft.dpi 144 and 192 give 1.5 and 2, which is dpi over 96, and Xft.dpi wins over GDK_SCALE.
    // Without Xft.dpi, GDK_SCALE wins over QT_SCALE_FACTOR. A zero or an unparsable value is
    // ignored, which falls back to 1.
    const Case cases[] = {
        {"Xft.antialias:\t1\nXft.dpi:\t144\n", "3", nullptr, 1.5f},
        {"Xft.dpi: 192\n", nullptr, nullptr, 2.0f},
        {"Xft.antialias:\t1\n", "2", "1.25", 2.0f},
        {nullptr, nullptr, "1.25", 1.25f},
        {nullptr, "0", "bad", 1.0f},
        {nullptr, nullptr, nullptr, 1.0f},
    };
    for (const Case& c : cases) {
        // A null database passes count zero, which deletes the property.
        setRootProperty("RESOURCE_MANAGER", XCB_ATOM_STRING, 8, c.resources,
                        c.resources ? std::uint32_t(std::strlen(c.resources)) : 0);
        c.gdk ? setenv("GDK_SCALE", c.gdk, 1) : unsetenv("GDK_SCALE");
        c.qt ? setenv("QT_SCALE_FACTOR", c.qt, 1) : unsetenv("QT_SCALE_FACTOR");
        EXPECT_FLOAT_EQ(gui::EditorWindow::systemScale(), c.scale)
            << (c.resources ? c.resources : "no database");
    }
    // The last case has already deleted RESOURCE_MANAGER; only the environment is left to clean.
    unsetenv("GDK_SCALE");
    unsetenv("QT_SCALE_FACTOR");
}

TEST_F(X11EditorWindow, DoubleClickTimeFollowsTheResourceDatabase) {
    TestView view;
    // An empty string has count zero, which deletes the database and leaves the 0.4 s default; 250
    // ms gives 0.25 s.
    for (const auto& [resources, seconds] :
         {std::pair{"", 0.4}, std::pair{"*multiClickTime:\t250\n", 0.25}}) {
        setRootProperty("RESOURCE_MANAGER", XCB_ATOM_STRING, 8, resources,
                        std::uint32_t(std::strlen(resources)));
        auto window = open(view);
        ASSERT_TRUE(window);
        EXPECT_DOUBLE_EQ(window->host().doubleClickTime(), seconds);
    }
    // Removes the database so later tests start without one.
    setRootProperty("RESOURCE_MANAGER", XCB_ATOM_STRING, 8, nullptr, 0);
}

TEST_F(X11EditorWindow, OpensAndClosesFiftyTimes) {
    TestView view;
    for (int i = 0; i < 50; ++i) {
        // Odd iterations open at scale 1.0 and even ones at 1.5.
        auto window = open(view, i % 2 ? 1.0f : 1.5f);
        ASSERT_TRUE(window) << i;
        // Every fifth window waits for a frame, so some windows close before drawing and others
        // after.
        if (i % 5 == 0) pumpUntil(*window, [&] { return window->framesDrawn() > 0; });
        window->pumpEvents();
    }
    auto last = openShown(view);
    ASSERT_TRUE(last);
    EXPECT_EQ(host->capture().at(10, 10), 0xd02020u);
    // Fifty windows destroyed at the end of their iterations must leave no child behind.
    EXPECT_EQ(host->children().size(), 1u) << "every earlier window is gone";
}

} // namespace
