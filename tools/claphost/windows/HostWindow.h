// A stand-in for a host's window on Windows: a top-level window of its own that a plug-in's editor can
// live in, with a message pump for tests and tools and a read-back of everything it shows, children
// included. The X11 host has a HostWindow of the same shape, so tests can be written once.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace claphost {

class HostWindow {
public:
    // Client area of `width` × `height` pixels, shown at once.
    HostWindow(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // The HWND; 0 once destroyed.
    std::uintptr_t handle() const;
    void resize(int width, int height);
    // Destroys the window and every child in it, as a host closing its window does.
    void destroy();
    // Dispatches the calling thread's messages for `seconds`.
    void pump(double seconds);
    // Dispatches messages until `done` answers true or `timeout` seconds passed; answers `done()`.
    bool pumpUntil(const std::function<bool()>& done, double timeout);
    // The client area's pixels as the screen shows them, 0xAARRGGBB rows top to bottom (alpha 255).
    std::vector<std::uint32_t> capture(int& width, int& height) const;

private:
    void* window_ = nullptr;
};

} // namespace claphost
