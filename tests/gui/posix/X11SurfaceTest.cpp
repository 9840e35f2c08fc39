// The software surface on its own, drawing into a stand-in host window from the test thread as the render
// thread would: through shared memory and as plain images the same pixels land, the whole picture and
// then only the rectangle that changed.
#include "gui/x11/X11ShmSurface.h"
#include "tests/gui/posix/X11TestSupport.h"

#include <cstdlib>

namespace {

TEST(X11ShmSurface, SharedMemoryAndPlainImagesShowTheSamePixels) {
    const auto& display = testsupport::XvfbDisplay::shared();
    ASSERT_TRUE(display.running()) << display.error();
    for (bool shared : {true, false}) {
        claphost::HostWindow window(64, 48, 0, 0);
        gui::x11::ShmSurface surface(std::getenv("DISPLAY"), xcb_window_t(window.id()), shared);
        surface.threadStarted();
        gui::PixelBuffer image(64, 48);
        image.fill(gui::Color::rgb(0xd02020));
        surface.present(image, image.bounds());
        EXPECT_EQ(surface.sharedMemoryUsed(), shared) << "Xvfb runs here and offers MIT-SHM";
        for (int y = 8; y < 24; ++y)
            for (int x = 10; x < 30; ++x)
                image.row(y)[x] = gui::PixelBuffer::premultiplied(gui::Color::rgb(0x2040d0));
        // Only the changed rectangle goes over; a stale pixel outside it would stay red either way.
        image.row(40)[60] = gui::PixelBuffer::premultiplied(gui::Color::rgb(0x20c020));
        surface.present(image, {10, 8, 20, 16});
        const auto shown = window.capture();
        ASSERT_EQ(shown.width, 64);
        EXPECT_EQ(shown.at(0, 0), 0xd02020u) << shared;
        EXPECT_EQ(shown.at(10, 8), 0x2040d0u) << shared;
        EXPECT_EQ(shown.at(29, 23), 0x2040d0u) << shared;
        EXPECT_EQ(shown.at(30, 23), 0xd02020u) << shared;
        EXPECT_EQ(shown.at(60, 40), 0xd02020u) << shared << ": outside the rectangle nothing is sent";
        surface.threadStopping();
    }
}

} // namespace
