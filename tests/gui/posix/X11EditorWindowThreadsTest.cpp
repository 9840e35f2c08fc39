// The host destroys its own window while our render thread draws into the editor inside it, continuously:
// nothing may die from the errors that follow, whether or not the host pumps our events in between, and
// destroying the editor window afterwards is an ordinary close.
#include "tests/gui/posix/X11TestSupport.h"

#include <chrono>
#include <thread>

namespace {

using x11test::EditorRig;
using x11test::pumpFor;
using x11test::pumpUntil;
using x11test::TestView;

class X11EditorWindowThreads : public EditorRig {};

TEST_F(X11EditorWindowThreads, HostDestroyingItsWindowWhileWeDrawIsSurvived) {
    for (bool pumped : {true, false}) {
        if (!host) host = std::make_unique<claphost::HostWindow>(400, 300);
        TestView view;
        view.setAnimating(true);
        auto window = open(view, 1.5f);
        ASSERT_TRUE(window);
        ASSERT_TRUE(pumpUntil(*window, [&] { return window->framesDrawn() >= 5; }));
        host->destroy();
        if (pumped) {
            // Told that the window is gone, the editor stops drawing.
            pumpFor(*window, 0.2);
            const std::uint64_t frames = window->framesDrawn();
            pumpFor(*window, 0.2);
            EXPECT_EQ(window->framesDrawn(), frames);
        } else {
            // Never told: frames keep going into a window that no longer exists.
            const std::uint64_t frames = window->framesDrawn();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (window->framesDrawn() < frames + 10 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_GE(window->framesDrawn(), frames + 10);
        }
        window->host().wake();
        window->setSize({120, 80});
        window.reset();
        host.reset();
    }
    // The display still serves new windows.
    host = std::make_unique<claphost::HostWindow>(400, 300);
    TestView view;
    auto window = openShown(view);
    ASSERT_TRUE(window);
    EXPECT_EQ(host->capture().at(10, 10), 0xd02020u);
}

} // namespace
