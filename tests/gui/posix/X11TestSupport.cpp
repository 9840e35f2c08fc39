// The test view, xdotool and the pumping helpers of the X11 window tests.
#include "tests/gui/posix/X11TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <thread>

namespace x11test {

// Returns an empty rectangle when setColours has not marked the view dirty and it is not
// animating; the idle test depends on this.
gui::PixelRect TestView::render(gui::PixelBuffer& target, float) {
    if (!dirty_ && !animating_) return {};
    dirty_ = false;
    ++renders_;
    lastFrame_ = {target.width(), target.height()};
    std::uint32_t left = left_, right = right_;
    // Odd-numbered renders swap the halves, so an animating view changes every frame: render 1
    // swaps, render 2 does not.
    if (animating_ && (renders_ & 1)) std::swap(left, right);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            target.row(y)[x] = 0xff000000u | (x < target.width() / 2 ? left : right);
    // The whole buffer is reported as changed.
    return target.bounds();
}

void TestView::mouseDown(const gui::MouseEvent& e) {
    record(Input("down", e.position, e.modifiers, e.button));
    // The input is recorded before the handler runs, so it still counts when the handler closes a
    // pop-up.
    if (onMouseDown_) onMouseDown_(e);
}

void TestView::mouseWheel(const gui::WheelEvent& e) {
    Input input("wheel", e.position, e.modifiers);
    input.scroll = e.scroll;
    input.speed = e.speed;
    record(input);
}

bool TestView::key(const gui::KeyEvent& e) {
    Input input("key", {}, e.modifiers);
    input.key = e.key;
    input.character = e.character;
    record(input);
    // False means the view did not use the key, which lets it go on to the host's window.
    return usesKeys_;
}

void TestView::dropFile(const std::string& path, gui::Point position) {
    Input input("drop", position);
    input.path = path;
    record(input);
}

void TestView::resize(gui::Size size) {
    std::lock_guard guard(mutex_);
    size_ = size;
}

void TestView::setColours(std::uint32_t left, std::uint32_t right) {
    std::lock_guard guard(mutex_);
    left_ = left;
    right_ = right;
    // Marks the view dirty so the next render draws the new colours.
    dirty_ = true;
}

void TestView::setAnimating(bool animating) {
    std::lock_guard guard(mutex_);
    animating_ = animating;
}

void TestView::setUsesKeys(bool uses) {
    std::lock_guard guard(mutex_);
    usesKeys_ = uses;
}

void TestView::onMouseDown(std::function<void(const gui::MouseEvent&)> handler) {
    std::lock_guard guard(mutex_);
    onMouseDown_ = std::move(handler);
}

std::vector<TestView::Input> TestView::inputs() {
    std::lock_guard guard(mutex_);
    // Returns a copy made under the lock, so callers can iterate while events keep being recorded.
    return inputs_;
}

std::vector<TestView::Input> TestView::inputs(const std::string& kind) {
    std::vector<Input> matching;
    for (Input& input : inputs())
        if (input.kind == kind) matching.push_back(std::move(input));
    return matching;
}

void TestView::clearInputs() {
    std::lock_guard guard(mutex_);
    inputs_.clear();
}

int TestView::renders() {
    std::lock_guard guard(mutex_);
    return renders_;
}

std::pair<int, int> TestView::lastFrameSize() {
    std::lock_guard guard(mutex_);
    return lastFrame_;
}

// Output is discarded; the result is the status from std::system, which callers compare with 0.
int xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

bool pumpUntil(gui::EditorWindow& window, const std::function<bool()>& done, double timeout) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
        window.pumpEvents();
        // The condition is checked after each pump and before the deadline, so one that already
        // holds returns true even when the timeout has passed.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Waits up to 10 ms for the window's descriptor to become readable, so the loop neither
        // spins nor lags behind new events.
        pollfd p{window.eventDescriptor(), POLLIN, 0};
        poll(&p, 1, 10);
    }
}

void pumpFor(gui::EditorWindow& window, double seconds) {
    // A condition that never holds pumps for the whole period.
    pumpUntil(
        window, [] { return false; }, seconds);
}

void EditorRig::SetUp() {
    const auto& display = testsupport::XvfbDisplay::shared();
    ASSERT_TRUE(display.running()) << display.error();
    // The 400 × 300 host is larger than the editors the tests open, so captures show the host
    // around them.
    host = std::make_unique<claphost::HostWindow>(400, 300);
    ASSERT_TRUE(host->valid());
}

std::unique_ptr<gui::EditorWindow> EditorRig::open(TestView& view, float scale, int acceleration) {
    gui::EditorWindowOptions options;
    options.parent = host->id();
    options.size = view.size();
    options.scale = scale;
    options.graphicsAcceleration = acceleration;
    return gui::EditorWindow::create(view, options);
}

std::unique_ptr<gui::EditorWindow> EditorRig::openShown(TestView& view, float scale, int acceleration) {
    auto window = open(view, scale, acceleration);
    // A timeout still returns the window; the tests' own pixel checks then fail.
    if (window) pumpUntil(*window, [&] { return window->framesDrawn() > 0; });
    return window;
}

} // namespace x11test
