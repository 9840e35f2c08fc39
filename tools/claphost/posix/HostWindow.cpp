// The stand-in host window on its own XCB connection. Reading back uses GetImage on the window, which
// returns what the screen shows there, children included (no compositor runs where the tests do).
#include "tools/claphost/posix/HostWindow.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace claphost {

namespace {

// XCB replies are allocated with malloc and freed by the caller, so Owned releases them with free.
struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Owned = std::unique_ptr<T, Free>;

} // namespace

// On any failure window_ stays 0, so valid() is false, while c_ is kept for the destructor to
// disconnect.
HostWindow::HostWindow(int width, int height, int x, int y) : width_(width), height_(height) {
    int screenNumber = 0;
    // A null display name means $DISPLAY; screenNumber receives that display's default screen.
    c_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c_)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c_));
    // Steps to that screen; if the setup lists fewer screens, rem reaches 0 and the constructor
    // gives up.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) return;
    const xcb_screen_t* screen = screens.data;
    const xcb_window_t window = xcb_generate_id(c_);
    // A grey the editor's pictures never use, so a missing frame shows.
    const std::uint32_t values[] = {0x404040, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
    // The value list follows the mask bits in ascending order, back pixel before event mask; the
    // key masks are what let receivedKeyPresses see presses.
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, screen->root, std::int16_t(x), std::int16_t(y),
                      std::uint16_t(width), std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c_, window);
    window_ = window;
    // Ensures the window exists and is mapped on the server before the constructor returns.
    sync();
}

HostWindow::~HostWindow() {
    destroy();
    xcb_disconnect(c_);
}

void HostWindow::sync() {
    // A reply comes only after the server has handled every earlier request of this connection;
    // the reply itself is freed at once.
    Owned<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

void HostWindow::resize(int width, int height) {
    // The stored size changes only when the window exists, since capture reads that many pixels.
    if (!valid() || destroyed_) return;
    width_ = width;
    height_ = height;
    const std::uint32_t values[] = {std::uint32_t(width), std::uint32_t(height)};
    xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    sync();
}

void HostWindow::destroy() {
    // destroyed_ makes a second call a no-op and leaves window_ set, so valid() stays true and the
    // other methods check destroyed_ instead.
    if (!valid() || destroyed_) return;
    destroyed_ = true;
    xcb_destroy_window(c_, window_);
    sync();
}

namespace {

HostWindow::Image readImage(xcb_connection_t* c, xcb_drawable_t drawable, int x, int y, int width,
                            int height) {
    HostWindow::Image image;
    Owned<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, std::int16_t(x),
                                          std::int16_t(y), std::uint16_t(width), std::uint16_t(height), ~0u),
                            nullptr));
    // A null reply, such as for an unmapped window, yields an empty image.
    if (!reply) return image;
    const auto length = std::size_t(xcb_get_image_data_length(reply.get()));
    // The test display is 24 bits deep at 32 bits a pixel, least significant byte first.
    if (length != std::size_t(width) * std::size_t(height) * 4) return image;
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    image.width = width;
    image.height = height;
    image.pixels.resize(std::size_t(width) * std::size_t(height));
    // Each pixel's bytes run blue, green, red, unused; bytes 0x10, 0x20, 0x30, 0x00 give 0x302010.
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = std::uint32_t(data[4 * i]) | std::uint32_t(data[4 * i + 1]) << 8 |
                          std::uint32_t(data[4 * i + 2]) << 16;
    return image;
}

// Yields XCB_NONE when the geometry request fails.
xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window) {
    Owned<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return geometry ? geometry->root : XCB_NONE;
}

} // namespace

HostWindow::Image HostWindow::capture() {
    if (!valid() || destroyed_) return {};
    return readImage(c_, window_, 0, 0, width_, height_);
}

// Reads from the first screen's root and works even after destroy.
HostWindow::Image HostWindow::captureScreen(int x, int y, int width, int height) {
    if (!valid()) return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c_));
    return screens.rem ? readImage(c_, screens.data->root, x, y, width, height) : Image{};
}

bool HostWindow::grabPointer() {
    if (!valid() || destroyed_) return false;
    const xcb_window_t root = rootOf(c_, window_);
    // Grabs on the root with owner_events off, asynchronous modes, no confinement and no cursor
    // change.
    Owned<xcb_grab_pointer_reply_t> grab(xcb_grab_pointer_reply(
        c_,
        xcb_grab_pointer(c_, 0, root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    // True only when the server reports success.
    return grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
}

void HostWindow::releasePointer() {
    xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
    sync();
}

std::vector<std::uintptr_t> HostWindow::children() {
    std::vector<std::uintptr_t> result;
    if (!valid() || destroyed_) return result;
    Owned<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c_, xcb_query_tree(c_, window_), nullptr));
    if (!tree) return result;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    result.assign(children, children + xcb_query_tree_children_length(tree.get()));
    return result;
}

std::vector<std::uint8_t> HostWindow::receivedKeyPresses() {
    std::vector<std::uint8_t> keys;
    if (!valid()) return keys;
    // After the round trip, every event the server produced for earlier requests is queued.
    sync();
    // Drains the whole queue, discarding events other than key presses. The 0x7f mask clears the
    // bit X sets on events delivered through SendEvent, so sent presses count too.
    while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(c_)})
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
            keys.push_back(reinterpret_cast<const xcb_key_press_event_t*>(event.get())->detail);
    return keys;
}

} // namespace claphost
