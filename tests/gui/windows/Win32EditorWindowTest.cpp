// The Win32 editor window's life inside a host window: what it shows, its size and scale, its parent, and
// the window class it registers and gives back.
#include "EditorWindowRig.h"

#include "gui/windows/Win32Scale.h"

namespace {

using guitest::EditorWindowRig;
using guitest::RecordingView;

// The colour the host window is expected to show where the editor does not cover it.
constexpr std::uint32_t kHostBackground = 0xFF204060u;

class Win32EditorWindow : public EditorWindowRig {
protected:
    // Pixels of the editor's area on the screen that differ from `drawn`.
    int wrongPixels(const gui::PixelBuffer& drawn) {
        // The editor is taken to sit at the host's client origin, so screen pixel (x, y) is
        // compared with drawn pixel (x, y). -1 answers a capture smaller than the picture, so a
        // short capture never passes as 0.
        host.pump(0.2); // Wine hands the picture to the X server in its own time
        int width = 0, height = 0;
        const std::vector<std::uint32_t> screen = host.capture(width, height);
        if (width < drawn.width() || height < drawn.height()) return -1;
        int wrong = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                wrong += screen[std::size_t(y) * std::size_t(width) + std::size_t(x)] != drawn.pixel(x, y);
        return wrong;
    }
};

// Asks the window to paint its client area into a top-down 32-bit DIB (negative height) through
// WM_PRINTCLIENT. GdiFlush completes batched GDI drawing before the bits are read. The previous
// object is selected back before the bitmap is deleted, since a bitmap still selected into a DC is
// not deleted.
std::vector<std::uint32_t> printClient(HWND window, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC memory = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    GdiFlush();
    const auto* words = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(words, words + std::size_t(width) * std::size_t(height));
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

TEST_F(Win32EditorWindow, IsAVisibleChildOfTheHostAtTheViewsPixelSize) {
    struct Case {
        float scale;
        int width, height; // 120 × 80 logical units
    };
    for (const Case& c :
         {Case{1.0f, 120, 80}, Case{1.5f, 180, 120}, Case{1.25f, 150, 100}, Case{1.3f, 156, 104}}) {
        SCOPED_TRACE(c.scale);
        auto window = open(c.scale);
        ASSERT_TRUE(window);
        HWND editor = editorWindow();
        ASSERT_TRUE(editor);
        EXPECT_EQ(GetParent(editor), hostWindow());
        const LONG style = GetWindowLongW(editor, GWL_STYLE);
        const LONG wanted = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
        // Other style bits may be set; only these four must be.
        EXPECT_EQ(style & wanted, wanted);
        RECT client;
        GetClientRect(editor, &client);
        EXPECT_EQ(client.right, c.width);
        EXPECT_EQ(client.bottom, c.height);
        EXPECT_EQ(window->scale(), c.scale);
    }
}

TEST_F(Win32EditorWindow, ShowsExactlyThePixelsTheViewDrew) {
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        auto window = open(scale);
        ASSERT_TRUE(window);
        ASSERT_TRUE(drewOnce(*window));
        const gui::PixelBuffer drawn = view.drawn();
        // toPixels(120, 1.5) is 180, so at that scale the view drew 180 pixels across.
        ASSERT_EQ(drawn.width(), gui::win32::toPixels(120.0f, scale));
        EXPECT_EQ(wrongPixels(drawn), 0);
        // The host's own background right beside it: the editor covers no more than its size.
        int width = 0, height = 0;
        const std::vector<std::uint32_t> screen = host.capture(width, height);
        // The pixel just right of the first row, and the first pixel of the row just below, must
        // show the host's background.
        EXPECT_EQ(screen[std::size_t(drawn.width())], kHostBackground);
        EXPECT_EQ(screen[std::size_t(drawn.height()) * std::size_t(width)], kHostBackground);
        window.reset();
        // render clears dirty_, and a new window's first render would otherwise draw only the
        // empty changed_ area; drawn_ would keep the old picture.
        view.invalidateAll();
    }
}

TEST_F(Win32EditorWindow, ShowsAChangedAreaAndRepairsAnUncoveredOneInPlace) {
    auto window = open(1.5f);
    ASSERT_TRUE(window);
    ASSERT_TRUE(drewOnce(*window));

    // Flips the mask and redraws only this rectangle at 1.5 scale. drawn() is then the old picture
    // with (31, 17) to (53, 25) inverted.
    view.change({31, 17, 23, 9});
    // The view's update always answers false, so the new frame is asked for through wake.
    window->host().wake();
    ASSERT_TRUE(host.pumpUntil([&] { return window->framesDrawn() > 1; }, 5.0));
    EXPECT_EQ(view.drawn().pixel(31, 17), RecordingView::pattern(31, 17) ^ 0x00FFFFFFu);
    EXPECT_EQ(wrongPixels(view.drawn()), 0);

    // Something drew over a corner of the window: only that rectangle is asked for again.
    const RECT spoiled{13, 41, 77, 59};
    // Paints white straight onto the window, over pixels 13..76 × 41..58, then invalidates without
    // erasing. wrongPixels pumps before comparing, so the repaint has happened by then.
    HDC dc = GetDC(editorWindow());
    FillRect(dc, &spoiled, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(editorWindow(), dc);
    InvalidateRect(editorWindow(), &spoiled, FALSE);
    EXPECT_EQ(wrongPixels(view.drawn()), 0);
}

TEST_F(Win32EditorWindow, PrintsItsPictureIntoAGivenDeviceContext) {
    auto window = open(1.0f);
    ASSERT_TRUE(window);
    ASSERT_TRUE(drewOnce(*window));
    const gui::PixelBuffer drawn = view.drawn();
    const std::vector<std::uint32_t> printed = printClient(editorWindow(), drawn.width(), drawn.height());
    int wrong = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            wrong += (printed[std::size_t(y) * std::size_t(drawn.width()) + std::size_t(x)] | 0xFF000000u) !=
                     drawn.pixel(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Win32EditorWindow, IsNotMadeWithoutAParentWindow) {
    // Neither a zero parent nor a non-zero value that names no host window makes an editor. No
    // window class is left registered by the failed attempts.
    for (std::uintptr_t parent : {std::uintptr_t(0), std::uintptr_t(0x7FFF0000)}) {
        gui::EditorWindowOptions options;
        options.parent = parent;
        options.size = view.size();
        EXPECT_FALSE(gui::EditorWindow::create(view, options));
    }
    EXPECT_FALSE(classRegistered());
}

TEST_F(Win32EditorWindow, SetSizeAndSetScaleResizeTheWindow) {
    auto window = open(1.0f);
    ASSERT_TRUE(window);
    struct Step {
        float scale;
        gui::Size size;
        int width, height;
    };
    // A fractional device size is rounded up: 102 × 1.2 = 122.4 gives 123, 101 × 1.5 = 151.5 gives
    // 152, and 99 × 1.5 = 148.5 gives 149.
    for (const Step& s : {Step{1.0f, {300.0f, 150.0f}, 300, 150}, Step{1.5f, {300.0f, 150.0f}, 450, 225},
                          Step{1.5f, {101.0f, 99.0f}, 152, 149}, Step{1.2f, {102.0f, 50.0f}, 123, 60},
                          Step{2.0f, {101.0f, 99.0f}, 202, 198}}) {
        // The view is resized before setSize, so the frame drawn during setSize has the view's new
        // size.
        view.resize(s.size);
        window->setScale(s.scale);
        window->setSize(s.size);
        RECT client;
        GetClientRect(editorWindow(), &client);
        EXPECT_EQ(client.right, s.width) << s.scale;
        EXPECT_EQ(client.bottom, s.height) << s.scale;
        // The new size is drawn before setSize returns.
        EXPECT_EQ(view.drawn().width(), s.width) << s.scale;
    }
}

TEST_F(Win32EditorWindow, MovesIntoAnotherHostWindow) {
    auto window = open(1.0f);
    ASSERT_TRUE(window);
    claphost::HostWindow other(200, 200);
    // The editor must turn up as a child of the other host. A zero parent is refused.
    EXPECT_TRUE(window->setParent(other.handle()));
    EXPECT_EQ(GetParent(FindWindowExW(reinterpret_cast<HWND>(other.handle()), nullptr,
                                      gui::win32::kWindowClassName, nullptr)),
              reinterpret_cast<HWND>(other.handle()));
    EXPECT_FALSE(window->setParent(0));
}

TEST_F(Win32EditorWindow, AnswersTheWorkAreaInItsOwnLogicalUnits) {
    auto window = open(2.0f);
    ASSERT_TRUE(window);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    POINT origin{0, 0};
    ClientToScreen(editorWindow(), &origin);
    // A host at the screen's corner would make the subtraction below a no-op, so that case is
    // ruled out first.
    ASSERT_NE(origin.x, work.left); // the host window is not at the screen's corner
    // The work area is taken relative to the editor's client origin and divided by the scale of 2.
    // For example, a left edge 100 pixels left of the origin becomes -50.
    EXPECT_EQ(window->host().screenArea(),
              gui::Rect::fromEdges(float(work.left - origin.x) / 2.0f, float(work.top - origin.y) / 2.0f,
                                   float(work.right - origin.x) / 2.0f,
                                   float(work.bottom - origin.y) / 2.0f));
    // GetDoubleClickTime answers milliseconds; the host answers seconds.
    EXPECT_DOUBLE_EQ(window->host().doubleClickTime(), double(GetDoubleClickTime()) / 1000.0);
}

TEST_F(Win32EditorWindow, ItsClassExistsWhileAWindowOfItDoes) {
    EXPECT_FALSE(classRegistered());
    auto first = open();
    ASSERT_TRUE(first);
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExW(gui::win32::moduleInstance(), gui::win32::kWindowClassName, &info));
    // CS_OWNDC and CS_DBLCLKS are set. With no background brush the system erases nothing under
    // the editor's picture, and a cursor is set for the class.
    EXPECT_EQ(info.style & (CS_OWNDC | CS_DBLCLKS), UINT(CS_OWNDC | CS_DBLCLKS));
    EXPECT_EQ(info.hbrBackground, nullptr);
    EXPECT_TRUE(info.hCursor);
    auto second = open();
    ASSERT_TRUE(second);
    // The class stays while any window of it is open. Closing the first of two keeps it; closing
    // the last unregisters it, and a new window registers it again.
    first.reset();
    EXPECT_TRUE(classRegistered());
    second.reset();
    EXPECT_FALSE(classRegistered());
    auto third = open();
    ASSERT_TRUE(third);
    EXPECT_TRUE(classRegistered());
    third.reset();
    EXPECT_FALSE(classRegistered());
}

TEST_F(Win32EditorWindow, OpensAndClosesFiftyTimes) {
    for (int i = 0; i < 50; ++i) {
        // Alternates 1.5 and 1.0. invalidateAll makes each new window's first render draw the
        // whole picture. Each window closes at the end of its iteration, so afterwards no editor
        // child or class remains.
        auto window = open(i % 2 ? 1.0f : 1.5f);
        ASSERT_TRUE(window) << i;
        ASSERT_TRUE(drewOnce(*window)) << i;
        view.invalidateAll();
    }
    EXPECT_FALSE(editorWindow());
    EXPECT_FALSE(classRegistered());
}

TEST_F(Win32EditorWindow, OutlivesAHostThatDestroysItsWindowFirst) {
    auto window = open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(drewOnce(*window));
    // Destroying the host's window destroys the editor's window with it. Resetting the editor
    // afterwards must still end cleanly and unregister the class.
    host.destroy();
    window.reset();
    EXPECT_FALSE(classRegistered());
}

TEST_F(Win32EditorWindow, DrawsThroughTheAcceleratedPathAndClosesCleanly) {
    // Wine draws OpenGL child windows without showing them, so only the drawing and the ending are checked.
    for (int round = 0; round < 3; ++round) {
        auto window = open(1.0f, 1);
        ASSERT_TRUE(window);
        ASSERT_TRUE(drewOnce(*window));
        view.invalidateAll();
        window->host().wake();
        // After invalidateAll and wake, a frame beyond this count shows that the accelerated path
        // drew again.
        const std::uint64_t drawn = window->framesDrawn();
        EXPECT_TRUE(host.pumpUntil([&] { return window->framesDrawn() > drawn; }, 5.0));
    }
    EXPECT_FALSE(classRegistered());
}

} // namespace
