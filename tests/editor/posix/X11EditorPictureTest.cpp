// The editor's window on X11 shows exactly the checked picture of the defaults.
#include "tests/editor/EditorWindowPicture.h"
#include "support/posix/XvfbDisplay.h"
#include "tools/claphost/posix/HostWindow.h"

namespace {

// Opens a 640 × 317 host window on the shared virtual display and gives the shared picture check a
// plain waiting function and a capture that reports the window's size through its two reference
// arguments.
TEST(X11EditorPicture, TheWindowShowsWhatTheEditorDrew) {
    auto& display = testsupport::XvfbDisplay::shared();
    ASSERT_TRUE(display.running()) << display.error();
    claphost::HostWindow host(640, 317);
    ASSERT_TRUE(host.valid());
    editortest::expectWindowShowsTheDefaultsPicture(
        host.id(),
        [](double seconds) {
            // Sleeps in 10 ms steps until the deadline, so each wait lasts at least the seconds
            // asked and handles no events itself.
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        },
        [&](int& width, int& height) {
            const claphost::HostWindow::Image image = host.capture();
            width = image.width;
            height = image.height;
            return image.pixels;
        });
}

} // namespace

namespace {

TEST(X11EditorPicture, TheOpenEditorDrawsNothingWhileNothingChanges) {
    auto& display = testsupport::XvfbDisplay::shared();
    ASSERT_TRUE(display.running()) << display.error();
    claphost::HostWindow host(640, 317);
    LumenorPlugin model;
    model.settings().showModulation.assign(false);
    LumenorInterface editor(model);
    gui::EditorWindowOptions options;
    options.parent = host.id();
    options.size = editor.size();
    std::unique_ptr<gui::EditorWindow> window = gui::EditorWindow::create(editor, options);
    ASSERT_TRUE(window);
    {
        // The host is set under the editor's lock, the same lock each idle call below takes.
        std::lock_guard guard(editor.lock());
        editor.setHost(&window->host());
    }
    // As a host drives it: its timer every 20 ms for two seconds.
    auto runFor = [&](double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            window->pumpEvents();
            {
                std::lock_guard guard(editor.lock());
                // The time passed is the steady clock's count since its epoch, in seconds.
                editor.idle(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    runFor(0.3);
    // After the first 0.3 s the editor has drawn at least once; this count is the baseline that
    // two quiet seconds must leave unchanged.
    const std::uint64_t settled = window->framesDrawn();
    EXPECT_GE(settled, 1u);
    runFor(2.0);
    EXPECT_EQ(window->framesDrawn(), settled) << "frames were drawn while nothing changed";
    // A change draws again.
    model.setParameterValue(model.mix.id(), 40.0f, 1);
    runFor(0.2);
    EXPECT_GT(window->framesDrawn(), settled);
    // The window goes first, then the editor's host, taken from that window, is cleared under the
    // lock.
    window.reset();
    std::lock_guard guard(editor.lock());
    editor.setHost(nullptr);
}

} // namespace
