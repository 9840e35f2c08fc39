// What the X11 window tests share: a View that paints known colours and records its input, a rig that
// opens the editor window inside a stand-in host window on the test program's own Xvfb, and xdotool.
#pragma once

#include "gui/EditorWindow.h"
#include "tests/support/posix/XvfbDisplay.h"
#include "tools/claphost/posix/HostWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace x11test {

// A view painted in two halves (left and right colour); animating, it changes colour every frame.
class TestView : public gui::View {
public:
    struct Input {
        explicit Input(std::string k, gui::Point p = {}, std::uint32_t m = 0, gui::MouseButton b = {})
            : kind(std::move(k)), position(p), modifiers(m), button(b) {}
        std::string kind; // "down", "up", "move", "wheel", "exit", "key", "drop", "cancel", "focusLost"
        gui::Point position;
        std::uint32_t modifiers = 0;
        gui::MouseButton button = gui::MouseButton::Left;
        gui::Key key = gui::Key::Character;
        char32_t character = 0;
        gui::Point scroll, speed;
        std::string path;
    };

    explicit TestView(gui::Size size = {200, 100}) : size_(size) {}

    std::recursive_mutex& lock() override { return mutex_; }
    gui::Size size() const override { return size_; }
    bool update(double) override { return dirty_ || animating_; }
    gui::PixelRect render(gui::PixelBuffer& target, float scale) override;
    void invalidateAll() override { dirty_ = true; }

    void mouseDown(const gui::MouseEvent& e) override;
    void mouseUp(const gui::MouseEvent& e) override {
        record(Input("up", e.position, e.modifiers, e.button));
    }
    void mouseMove(const gui::MouseEvent& e) override {
        record(Input("move", e.position, e.modifiers, e.button));
    }
    void mouseWheel(const gui::WheelEvent& e) override;
    void mouseExit() override { record(Input("exit")); }
    bool key(const gui::KeyEvent& e) override;
    void dropFile(const std::string& path, gui::Point position) override;
    void cancelMode() override { record(Input("cancel")); }
    void focusLost() override { record(Input("focusLost")); }

    // Test thread; each takes the view's lock.
    void resize(gui::Size size);
    void setColours(std::uint32_t left, std::uint32_t right);
    void setAnimating(bool animating);
    void setUsesKeys(bool uses);
    // Called inside mouseDown, with the lock held (a pop-up's view closes it from there).
    void onMouseDown(std::function<void(const gui::MouseEvent&)> handler);
    std::vector<Input> inputs();
    std::vector<Input> inputs(const std::string& kind);
    void clearInputs();
    int renders();
    // The device size of the latest frame.
    std::pair<int, int> lastFrameSize();

private:
    void record(Input input) { inputs_.push_back(std::move(input)); }

    std::recursive_mutex mutex_;
    gui::Size size_;
    bool dirty_ = true;
    bool animating_ = false;
    bool usesKeys_ = true;
    std::uint32_t left_ = 0xd02020, right_ = 0x2040d0;
    int renders_ = 0;
    std::pair<int, int> lastFrame_{0, 0};
    std::vector<Input> inputs_;
    std::function<void(const gui::MouseEvent&)> onMouseDown_;
};

// Runs xdotool on the test display; answers its exit status.
int xdotool(const std::string& arguments);

// Pumps the window's events until `done` or `timeout` seconds; answers whether `done` came true.
bool pumpUntil(gui::EditorWindow& window, const std::function<bool()>& done, double timeout = 5.0);
// Pumps for a while without waiting for anything (to show that something does not happen).
void pumpFor(gui::EditorWindow& window, double seconds);

// A host window on the test display and an editor window in it.
class EditorRig : public testing::Test {
protected:
    void SetUp() override;
    std::unique_ptr<gui::EditorWindow> open(TestView& view, float scale = 1.0f, int acceleration = 0);
    // Opens and waits for the first frame on screen.
    std::unique_ptr<gui::EditorWindow> openShown(TestView& view, float scale = 1.0f, int acceleration = 0);

    std::unique_ptr<claphost::HostWindow> host;
};

} // namespace x11test
