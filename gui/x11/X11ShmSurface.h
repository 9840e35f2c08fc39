// The software surface: the render thread shows the changed rectangle of the view's picture in our window
// on a connection of its own, through a shared-memory segment when the server runs on this machine and
// offers MIT-SHM (1.2, the segment passed as a file descriptor), else as plain images split to the
// server's request size. Pixels go over as they are on 24- and 32-bit visuals; other formats are
// converted.
#pragma once

#include "gui/RenderLoop.h"

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace gui::x11 {

// How the window's visual stores a pixel.
struct PixelFormat {
    int depth = 0;
    int bitsPerPixel = 0;
    int scanlinePad = 32;
    std::uint32_t red = 0, green = 0, blue = 0;
    bool lsbFirst = true;

    // The framework's words as they are.
    bool direct() const;
    std::size_t rowBytes(int width) const;
    // `count` framework pixels into the format's bytes.
    void convert(const std::uint32_t* source, std::uint8_t* target, int count) const;
};

// The pieces a rectangle goes over in as plain images when a request carries at most `room` bytes of
// pixels: as many whole rows as fit, and narrower columns when not even one row does.
std::vector<PixelRect> requestPieces(const PixelRect& area, const PixelFormat& format, std::size_t room);

class ShmSurface final : public RenderLoop::Surface {
public:
    // `sharedMemory` false sends plain images even to a local server.
    ShmSurface(std::string displayName, xcb_window_t window, bool sharedMemory = true);
    ~ShmSurface() override;
    void threadStarted() override;
    void threadStopping() override;
    void present(const PixelBuffer& image, const PixelRect& area) override;
    // Whether the latest frame went through shared memory.
    bool sharedMemoryUsed() const { return sharedMemoryUsed_.load(); }

private:
    bool prepare();
    bool prepareSegment(int width, int height);
    void releaseSegment();
    void putShared(const PixelBuffer& image, const PixelRect& area);
    void putPlain(const PixelBuffer& image, const PixelRect& area);
    void copyRows(const PixelBuffer& image, const PixelRect& area, std::uint8_t* target, std::size_t stride);

    std::string displayName_;
    xcb_window_t window_;
    xcb_connection_t* c_ = nullptr;
    xcb_gcontext_t gc_ = 0;
    PixelFormat format_;
    bool sharedMemoryAllowed_;
    bool prepared_ = false;
    bool windowGone_ = false;
    bool shmUsable_ = false;
    struct Segment {
        std::uint32_t id = 0;
        std::uint8_t* memory = nullptr;
        std::size_t size = 0;
        int width = 0, height = 0;
    } segment_;
    std::vector<std::uint8_t> scratch_;
    std::atomic<bool> sharedMemoryUsed_{false};
};

} // namespace gui::x11
