// The render thread of an editor window: it draws the view when something changed, at most once per frame
// period, paced to the display, and sleeps while nothing changes. The platform supplies the surface that
// shows the pixels (an X11 or Win32 window, through shared memory, a bitmap or OpenGL).
//
// Threads: start, stop, setScale and waitForFrame on the window's thread; wake from any thread but the
// audio thread; the surface is called on the render thread only.
#pragma once

#include "gui/PixelBuffer.h"
#include "gui/View.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace gui {

class RenderLoop {
public:
    class Surface {
    public:
        virtual ~Surface() = default;
        // Render thread, once before the first frame and once after the last (a GL context is made
        // current and released there).
        virtual void threadStarted() {}
        virtual void threadStopping() {}
        // Render thread: shows `area` (device pixels) of `image`, which is the whole window's picture.
        virtual void present(const PixelBuffer& image, const PixelRect& area) = 0;
        // The display's refresh period in seconds, 0 when unknown.
        virtual double refreshPeriod() { return 0.0; }
    };

    // "GraphicsAcceleration"'s low four bits: 2 → 33.3 ms, 3 → 50 ms, else 16.7 ms.
    static double nominalPeriod(int graphicsAcceleration);
    // The smallest i ≥ 0 with nominal ≤ (i + 1.5) · refresh: how many display refreshes to let pass between
    // two frames. 0 when the refresh period is unknown.
    static int framesToSkip(double nominal, double refresh);

    RenderLoop(View& view, Surface& surface, double nominalPeriod, float scale);
    ~RenderLoop();
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    void start();
    // Returns when the thread has ended; the surface is not called afterwards.
    void stop();
    bool running() const { return thread_.joinable(); }
    void wake();
    // The next frame is drawn whole at this scale and at the view's current size.
    void setScale(float scale);
    void redrawAll();
    // Waits until a frame that began after this call has been drawn, at most `timeout` seconds; false on
    // timeout (or when the loop does not run).
    bool waitForFrame(double timeout);
    std::uint64_t framesDrawn() const { return frames_.load(); }

private:
    void run();
    // Takes the view's lock unless a stop comes first; false then.
    bool lockView(std::unique_lock<std::recursive_mutex>& viewGuard);
    double frameInterval() const;

    View& view_;
    Surface& surface_;
    double nominal_;
    PixelBuffer image_;
    std::thread thread_;
    std::mutex mutex_; // guards the fields below (never the view)
    std::condition_variable wakeUp_;
    std::condition_variable frameDone_;
    bool stopRequested_ = false;
    bool woken_ = false;
    bool fullRedraw_ = true;
    float scale_;
    std::uint64_t framesStarted_ = 0;
    std::uint64_t framesFinished_ = 0;
    std::atomic<std::uint64_t> frames_{0};
};

} // namespace gui
