// A stand-in for the window a host gives a plug-in's editor on X11: a mapped top-level window on $DISPLAY
// with a connection of its own, which tests can read back as it shows on screen (the editor's child
// window included), resize, destroy behind the editor's back, and ask for the keys sent to it.
#pragma once

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace claphost {

class HostWindow {
public:
    // 0xRRGGBB pixels, rows top to bottom.
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint32_t at(int x, int y) const {
            return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
        }
    };

    HostWindow(int width, int height, int x = 0, int y = 0);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // False without a display.
    bool valid() const { return window_ != 0; }
    std::uintptr_t id() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);
    // Destroys the window and every child in it, as a host closing its window does.
    void destroy();
    // What the screen shows inside the window; empty when it cannot be read (destroyed, unmapped).
    Image capture();
    // What the screen shows in a rectangle of root coordinates, whatever window it belongs to.
    Image captureScreen(int x, int y, int width, int height);
    // Takes the pointer as another program's menu would, until releasePointer.
    bool grabPointer();
    void releasePointer();
    std::vector<std::uintptr_t> children();
    // Keycodes of the key presses that reached the window since the last call, sent ones included.
    std::vector<std::uint8_t> receivedKeyPresses();
    // Returns when the server has carried out every request of this connection.
    void sync();

private:
    xcb_connection_t* c_ = nullptr;
    std::uint32_t window_ = 0;
    int width_, height_;
    bool destroyed_ = false;
};

} // namespace claphost
