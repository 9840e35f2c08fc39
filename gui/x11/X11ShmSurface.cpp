// Presenting from the render thread. Every request may fail once the host has destroyed our window; the
// errors come back as events on this thread's own connection, which we read and drop after each frame.
// Each frame ends with a round trip, so the server has read the shared segment before we write the next
// frame into it.
#include "gui/x11/X11ShmSurface.h"

#include "gui/x11/X11Connection.h"

#include <xcb/shm.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gui::x11 {

namespace {

// Only a server on this machine can map our segment; fd passing needs a Unix socket anyway.
bool localServer(xcb_connection_t* c) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Only a Unix-domain socket counts as local; a TCP connection, even to this machine, does not.
    return getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

bool sharedMemoryOffered(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present) return false;
    ReplyPtr<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    // Version 1.2 or later is required; 1.1 or a failed query gives false.
    return version &&
           (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
}

void drainEvents(xcb_connection_t* c) {
    // Each event is freed by its wrapper; errors from requests to a destroyed window are discarded
    // this way.
    while (Event event{xcb_poll_for_event(c)}) {
    }
}

std::uint32_t scaled(std::uint32_t channel, std::uint32_t mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    // Fits an 8-bit channel to the mask's width, then shifts it into place. Mask 0xf800 (5 bits,
    // shift 11): 200 >> 3 = 25, placed at bit 11. A 10-bit mask: 200 << 2 = 800.
    const std::uint32_t value = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
    return (value << shift) & mask;
}

} // namespace

bool PixelFormat::direct() const {
    return bitsPerPixel == 32 && red == 0xff0000 && green == 0xff00 && blue == 0xff &&
           lsbFirst == (std::endian::native == std::endian::little);
}

std::size_t PixelFormat::rowBytes(int width) const {
    const std::size_t bits = std::size_t(width) * std::size_t(bitsPerPixel);
    const std::size_t pad = std::size_t(std::max(8, scanlinePad));
    // Pads each row to scanlinePad bits (at least 8): width 3 at 24 bits with pad 32 is 72 bits,
    // rounded to 96, so 12 bytes.
    return (bits + pad - 1) / pad * pad / 8;
}

void PixelFormat::convert(const std::uint32_t* source, std::uint8_t* target, int count) const {
    const int bytes = bitsPerPixel / 8;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = source[i];
        const std::uint32_t value =
            scaled((p >> 16) & 255, red) | scaled((p >> 8) & 255, green) | scaled(p & 255, blue);
        for (int b = 0; b < bytes; ++b)
            target[i * bytes + b] = std::uint8_t(value >> (8 * (lsbFirst ? b : bytes - 1 - b)));
    }
}

std::vector<PixelRect> requestPieces(const PixelRect& area, const PixelFormat& format, std::size_t room) {
    std::vector<PixelRect> pieces;
    int columns = area.width;
    // Halves the width, rounding up, until one row fits: 1000 pixels of 4 bytes with room 1000 go
    // 1000, 500, 250, and 250 * 4 = 1000 fits.
    while (columns > 1 && format.rowBytes(columns) > room)
        columns = (columns + 1) / 2;
    // At least one row, even when a single pixel does not fit in the room.
    const int rows = int(std::max<std::size_t>(1, room / format.rowBytes(columns)));
    for (int x = area.x; x < area.right(); x += columns)
        for (int y = area.y; y < area.bottom(); y += rows)
            pieces.push_back(PixelRect{x, y, columns, rows}.intersection(area));
    return pieces;
}

ShmSurface::ShmSurface(std::string displayName, xcb_window_t window, bool sharedMemory)
    : displayName_(std::move(displayName)), window_(window), sharedMemoryAllowed_(sharedMemory) {}

ShmSurface::~ShmSurface() {
    // Leaves a stopped surface as it is, since threadStopping returns at once when c_ is null.
    threadStopping();
}

void ShmSurface::threadStarted() {
    // A connection of this thread's own; if it fails c_ stays null and present draws nothing until
    // the next start.
    c_ = xcb_connect(displayName_.c_str(), nullptr);
    if (xcb_connection_has_error(c_)) {
        xcb_disconnect(c_);
        c_ = nullptr;
        return;
    }
    shmUsable_ = sharedMemoryAllowed_ && localServer(c_) && sharedMemoryOffered(c_);
    // Cleared so a restarted thread queries the window again.
    prepared_ = windowGone_ = false;
}

void ShmSurface::threadStopping() {
    if (!c_) return;
    releaseSegment();
    if (gc_) xcb_free_gc(c_, gc_);
    gc_ = 0;
    xcb_disconnect(c_);
    c_ = nullptr;
}

bool ShmSurface::prepare() {
    if (prepared_) return true;
    // Once the window is gone or unusable, no more queries are made until threadStarted runs
    // again.
    if (windowGone_) return false;
    ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window_), nullptr));
    ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window_), nullptr));
    if (!geometry || !attributes) {
        windowGone_ = true;
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(c_);
    format_ = {};
    format_.depth = geometry->depth;
    format_.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // The pixmap format entry matching the window's depth gives the bits per pixel and the row
    // padding.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == geometry->depth) {
            format_.bitsPerPixel = f.data->bits_per_pixel;
            format_.scanlinePad = f.data->scanline_pad;
        }
    // Every screen and depth is searched, since the window's visual may be listed under any of
    // them.
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == attributes->visual) {
                    format_.red = v.data->red_mask;
                    format_.green = v.data->green_mask;
                    format_.blue = v.data->blue_mask;
                }
    // Palette visuals and odd pixel sizes stay blank rather than garbled.
    if (format_.bitsPerPixel % 8 != 0 || format_.bitsPerPixel < 16 || !format_.red) {
        windowGone_ = true;
        return false;
    }
    gc_ = xcb_generate_id(c_);
    const std::uint32_t noExposures = 0;
    // Graphics exposures off, so drawing through this context queues no exposure events.
    xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    prepared_ = true;
    return true;
}

bool ShmSurface::prepareSegment(int width, int height) {
    // The segment always spans the whole image and is reused while the image size stays the same.
    if (segment_.memory && segment_.width == width && segment_.height == height) return true;
    releaseSegment();
    const std::size_t size = format_.rowBytes(width) * std::size_t(height);
    const int fd = memfd_create("lumenor-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = ftruncate(fd, off_t(size)) == 0
                       ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                       : MAP_FAILED;
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    const std::uint32_t id = xcb_generate_id(c_);
    // XCB closes the descriptor once it is sent; the mapping stays ours.
    Event error{reinterpret_cast<xcb_generic_event_t*>(
        xcb_request_check(c_, xcb_shm_attach_fd_checked(c_, id, fd, 1)))};
    if (error || xcb_connection_has_error(c_)) {
        munmap(memory, size);
        return false;
    }
    segment_ = {id, static_cast<std::uint8_t*>(memory), size, width, height};
    return true;
}

void ShmSurface::releaseSegment() {
    if (!segment_.memory) return;
    // Detached on the server first, then unmapped here.
    xcb_shm_detach(c_, segment_.id);
    munmap(segment_.memory, segment_.size);
    segment_ = {};
}

void ShmSurface::copyRows(const PixelBuffer& image, const PixelRect& area, std::uint8_t* target,
                          std::size_t stride) {
    const std::size_t bytes = std::size_t(format_.bitsPerPixel / 8);
    for (int y = 0; y < area.height; ++y) {
        const std::uint32_t* source = image.row(area.y + y) + area.x;
        std::uint8_t* row = target + std::size_t(y) * stride;
        if (format_.direct())
            std::memcpy(row, source, std::size_t(area.width) * bytes);
        else
            format_.convert(source, row, area.width);
    }
}

void ShmSurface::putShared(const PixelBuffer& image, const PixelRect& area) {
    // The segment is laid out like the whole image, so only the area's rows are written, at their
    // own offset, and the request names the full image size with the area as the source.
    const std::size_t stride = format_.rowBytes(image.width());
    const std::size_t offset =
        std::size_t(area.y) * stride + std::size_t(area.x) * std::size_t(format_.bitsPerPixel / 8);
    copyRows(image, area, segment_.memory + offset, stride);
    xcb_shm_put_image(c_, window_, gc_, std::uint16_t(image.width()), std::uint16_t(image.height()),
                      std::uint16_t(area.x), std::uint16_t(area.y), std::uint16_t(area.width),
                      std::uint16_t(area.height), std::int16_t(area.x), std::int16_t(area.y),
                      std::uint8_t(format_.depth), XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_.id, 0);
}

void ShmSurface::putPlain(const PixelBuffer& image, const PixelRect& area) {
    // Room for pixels in one request, after the request's own 24 bytes.
    const std::size_t room = std::size_t(xcb_get_maximum_request_length(c_)) * 4 - 24;
    for (const PixelRect& piece : requestPieces(area, format_, room)) {
        const std::size_t stride = format_.rowBytes(piece.width);
        // Zero-filled, so the row padding bytes are defined.
        scratch_.assign(stride * std::size_t(piece.height), 0);
        copyRows(image, piece, scratch_.data(), stride);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, std::uint16_t(piece.width),
                      std::uint16_t(piece.height), std::int16_t(piece.x), std::int16_t(piece.y), 0,
                      std::uint8_t(format_.depth), std::uint32_t(scratch_.size()), scratch_.data());
    }
}

void ShmSurface::present(const PixelBuffer& image, const PixelRect& area) {
    if (!c_ || area.isEmpty() || !prepare()) return;
    // If a segment cannot be made, plain images are used for the rest of this thread's life.
    if (shmUsable_ && !prepareSegment(image.width(), image.height())) shmUsable_ = false;
    if (shmUsable_)
        putShared(image, area);
    else
        putPlain(image, area);
    sharedMemoryUsed_ = shmUsable_;
    // The reply itself is unused; waiting for it is the round trip.
    ReplyPtr<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    drainEvents(c_);
}

} // namespace gui::x11
