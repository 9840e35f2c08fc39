// The shared render loop: the frame periods "GraphicsAcceleration" selects, how many display refreshes a
// frame lets pass, and stopping while the window thread holds the view's lock.
#include "gui/RenderLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(RenderLoop, NominalPeriodFollowsTheLowFourBits) {
    const std::pair<int, double> cases[] = {{0, 1 / 60.0}, {1, 1 / 60.0},    {2, 1 / 30.0},
                                            {3, 0.05},     {0x12, 1 / 30.0}, {0x13, 0.05}};
    for (const auto& [setting, period] : cases)
        EXPECT_NEAR(gui::RenderLoop::nominalPeriod(setting), period, 1e-6) << setting;
}

TEST(RenderLoop, FramesToSkipLetsWholeRefreshesPass) {
    const double hz60 = 1.0 / 60.0, hz144 = 1.0 / 144.0;
    struct Case {
        double nominal, refresh;
        int skip;
    };
    const Case cases[] = {
        {0.016666668, hz60, 0},       {0.033333336, hz60, 1}, {0.05, hz60, 2},
        {0.016666668, hz144, 1},      {0.05, hz144, 6},       {0.05, 0.0, 0}, // unknown refresh: no pacing
        {0.016666668, 1.0 / 30.0, 0}, // a slower display than asked for
    };
    for (const Case& c : cases)
        EXPECT_EQ(gui::RenderLoop::framesToSkip(c.nominal, c.refresh), c.skip)
            << c.nominal << " at " << c.refresh;
}

// A view that always has something new to draw.
class BusyView : public gui::View {
public:
    std::recursive_mutex& lock() override { return mutex_; }
    gui::Size size() const override { return {8, 8}; }
    bool update(double) override { return true; }
    gui::PixelRect render(gui::PixelBuffer& target, float) override { return target.bounds(); }
    void invalidateAll() override {}
    void mouseDown(const gui::MouseEvent&) override {}
    void mouseUp(const gui::MouseEvent&) override {}
    void mouseMove(const gui::MouseEvent&) override {}
    void mouseWheel(const gui::WheelEvent&) override {}
    void mouseExit() override {}
    bool key(const gui::KeyEvent&) override { return false; }
    void dropFile(const std::string&, gui::Point) override {}
    void cancelMode() override {}
    void focusLost() override {}

private:
    std::recursive_mutex mutex_;
};

class CountingSurface : public gui::RenderLoop::Surface {
public:
    void present(const gui::PixelBuffer&, const gui::PixelRect&) override { ++presented; }
    std::atomic<int> presented{0};
};

TEST(RenderLoopThreads, StopReturnsWhileTheWindowThreadHoldsTheViewLock) {
    BusyView view;
    CountingSurface surface;
    gui::RenderLoop loop(view, surface, 0.001, 1.0f);
    loop.start();
    ASSERT_TRUE(loop.waitForFrame(5.0));
    // A view that closes its window from an input handler stops the loop with its lock held; the render
    // thread is then (or soon) waiting for that lock. Before the fix this never returned.
    std::lock_guard held(view.lock());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    loop.stop();
    EXPECT_FALSE(loop.running());
    EXPECT_GE(surface.presented.load(), 1);
}

} // namespace
