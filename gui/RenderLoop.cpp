#include "gui/RenderLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace gui {

namespace {

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// While nothing changes the thread still looks in now and then, for animations that start by themselves.
constexpr double kIdleWait = 0.1;

} // namespace

double RenderLoop::nominalPeriod(int graphicsAcceleration) {
    switch (graphicsAcceleration & 15) {
    case 2:
        return 0.033333336;
    case 3:
        return 0.05;
    default:
        return 0.016666668;
    }
}

int RenderLoop::framesToSkip(double nominal, double refresh) {
    if (!(refresh > 0.0)) return 0;
    int i = 0;
    while (nominal > (i + 1.5) * refresh && i < 1000)
        ++i;
    return i;
}

RenderLoop::RenderLoop(View& view, Surface& surface, double nominalPeriod, float scale)
    : view_(view), surface_(surface), nominal_(nominalPeriod), scale_(scale) {}

RenderLoop::~RenderLoop() {
    stop();
}

void RenderLoop::start() {
    if (thread_.joinable()) return;
    {
        std::lock_guard guard(mutex_);
        stopRequested_ = false;
        fullRedraw_ = true;
    }
    thread_ = std::thread([this] { run(); });
}

void RenderLoop::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard guard(mutex_);
        stopRequested_ = true;
    }
    wakeUp_.notify_all();
    thread_.join();
    frameDone_.notify_all();
}

void RenderLoop::wake() {
    {
        std::lock_guard guard(mutex_);
        woken_ = true;
    }
    wakeUp_.notify_one();
}

void RenderLoop::setScale(float scale) {
    {
        std::lock_guard guard(mutex_);
        scale_ = scale;
        fullRedraw_ = true;
        woken_ = true;
    }
    wakeUp_.notify_one();
}

void RenderLoop::redrawAll() {
    {
        std::lock_guard guard(mutex_);
        fullRedraw_ = true;
        woken_ = true;
    }
    wakeUp_.notify_one();
}

bool RenderLoop::waitForFrame(double timeout) {
    std::unique_lock guard(mutex_);
    if (!thread_.joinable()) return false;
    const std::uint64_t target = framesStarted_ + 1;
    woken_ = true;
    wakeUp_.notify_one();
    return frameDone_.wait_for(guard, std::chrono::duration<double>(timeout), [&] {
        return framesFinished_ >= target || stopRequested_;
    }) && !stopRequested_;
}

double RenderLoop::frameInterval() const {
    const double refresh = surface_.refreshPeriod();
    if (!(refresh > 0.0)) return nominal_;
    return refresh * (framesToSkip(nominal_, refresh) + 1);
}

bool RenderLoop::lockView(std::unique_lock<std::recursive_mutex>& viewGuard) {
    // The window thread may stop us while it holds the view's lock (a view that closes its pop-up from a
    // click, a host that closes the editor from a callback): waiting for the lock unconditionally would
    // leave both threads waiting for each other.
    while (!viewGuard.try_lock()) {
        std::unique_lock guard(mutex_);
        if (wakeUp_.wait_for(guard, std::chrono::milliseconds(1), [&] { return stopRequested_; }))
            return false;
    }
    return true;
}

void RenderLoop::run() {
    surface_.threadStarted();
    double lastFrame = now() - 1.0;
    for (;;) {
        bool full = false;
        float scale = 1.0f;
        {
            std::lock_guard guard(mutex_);
            if (stopRequested_) break;
            full = fullRedraw_;
            fullRedraw_ = false;
            woken_ = false;
            scale = scale_;
            ++framesStarted_;
        }

        PixelRect changed;
        bool busy = false;
        {
            std::unique_lock viewGuard(view_.lock(), std::defer_lock);
            if (!lockView(viewGuard)) break;
            const double time = now();
            busy = view_.update(time);
            const Size size = view_.size();
            const int width = std::max(1, int(std::floor(size.width * scale + 0.7f)));
            const int height = std::max(1, int(std::floor(size.height * scale + 0.7f)));
            if (width != image_.width() || height != image_.height()) {
                image_.resize(width, height);
                full = true;
            }
            if (full) view_.invalidateAll();
            if (busy || full) changed = view_.render(image_, scale);
        }
        if (!changed.isEmpty()) {
            surface_.present(image_, changed.intersection(image_.bounds()));
            ++frames_;
            lastFrame = now();
        }

        std::unique_lock guard(mutex_);
        ++framesFinished_;
        frameDone_.notify_all();
        if (stopRequested_) break;
        // Sleep until something changes (or an animation wants its next frame), then no sooner than one frame
        // interval after the last frame: drawing faster would only burn time the display cannot show.
        if (!busy)
            wakeUp_.wait_for(guard, std::chrono::duration<double>(kIdleWait),
                             [&] { return woken_ || stopRequested_; });
        const double wait = lastFrame + frameInterval() - now();
        if (wait > 0.0 && !stopRequested_)
            wakeUp_.wait_for(guard, std::chrono::duration<double>(wait), [&] { return stopRequested_; });
    }
    surface_.threadStopping();
}

} // namespace gui
