// Creating the editor's window inside the host's, keeping it in step with the view's size and scale, and
// the view's services. The host may destroy its window (and ours with it) whenever it likes: requests on
// our window then fail harmlessly, the render thread stops when we hear of it, and nothing waits for an
// answer that cannot come.
#include "gui/x11/X11EditorWindow.h"

#include "gui/x11/X11Clipboard.h"
#include "gui/x11/X11GlxSurface.h"
#include "gui/x11/X11Popup.h"
#include "gui/x11/X11Resources.h"
#include "gui/x11/X11ShmSurface.h"

#include <algorithm>

namespace gui {

std::unique_ptr<EditorWindow> EditorWindow::create(View& view, const EditorWindowOptions& options) {
    // Linux builds always take the X11 window; the result is null when the parent cannot be used.
    return x11::X11EditorWindow::create(view, options);
}

// Prefers the scale in the X resources of the shared connection, then the one from the
// environment, and uses 1 when neither gives a value.
float EditorWindow::systemScale() {
    std::string resources;
    if (const auto connection = x11::Connection::shared()) resources = connection->resources();
    if (const auto scale = x11::scaleFromResources(resources)) return *scale;
    if (const auto scale = x11::scaleFromEnvironment()) return *scale;
    return 1.0f;
}

namespace x11 {

namespace {

// Structure notify brings the DestroyNotify that handleEvent uses to find out that the host has
// destroyed our window.
constexpr std::uint32_t kWindowEvents = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                        XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                        XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// A window that no longer exists makes the geometry request fail, so a null reply means it is
// gone; None is refused without asking the server.
bool windowExists(xcb_connection_t* c, xcb_window_t window) {
    if (window == XCB_NONE) return false;
    ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    return geometry != nullptr;
}

// Glyphs of the standard cursor font, in the order of ViewHost::Cursor.
constexpr std::uint16_t kCursorGlyphs[] = {
    68,  // left_ptr
    60,  // hand2
    116, // sb_v_double_arrow
    108, // sb_h_double_arrow
    152, // xterm
    52,  // fleur
};

} // namespace

std::unique_ptr<EditorWindow> X11EditorWindow::create(View& view, const EditorWindowOptions& options) {
    // X window ids are 32-bit, so a zero handle or a wider value cannot be a window.
    if (options.parent == 0 || options.parent > UINT32_MAX) return nullptr;
    std::shared_ptr<Connection> connection = Connection::shared();
    if (!connection) return nullptr;
    xcb_connection_t* c = connection->xcb();
    const auto parent = xcb_window_t(options.parent);
    // Checked first so that a dead parent fails here with a null result rather than an error later
    // on.
    if (!windowExists(c, parent)) return nullptr;

    const xcb_window_t window = xcb_generate_id(c);
    // Each side is at least 1, because X refuses windows with a zero width or height.
    const int width = std::max(1, toPixels(options.size.width, options.scale));
    const int height = std::max(1, toPixels(options.size.height, options.scale));
    // No background: the first frame paints every pixel, and the server must not flash a colour first.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, kWindowEvents};
    // A checked create with request_check waits for the server's verdict; a non-null result is the
    // error, held by Event.
    Event error{reinterpret_cast<xcb_generic_event_t*>(xcb_request_check(
        c, xcb_create_window_checked(c, XCB_COPY_FROM_PARENT, window, parent, 0, 0, std::uint16_t(width),
                                     std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                     XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values)))};
    if (error) return nullptr; // the parent went in the meantime, or cannot hold an output window
    return std::unique_ptr<EditorWindow>(new X11EditorWindow(view, std::move(connection), window, options));
}

X11EditorWindow::X11EditorWindow(View& view, std::shared_ptr<Connection> connection, xcb_window_t window,
                                 const EditorWindowOptions& options)
    : view_(view), connection_(std::move(connection)), window_(window), size_(options.size),
      scale_(options.scale), input_(view, *connection_, *this, options.scale), drop_(*connection_, window) {
    // The drop target divides pointer positions by the same scale as the window, so dropped points
    // come out in logical units.
    drop_.setScale(scale_);
    if (options.graphicsAcceleration != 0)
        surface_ = std::make_unique<GlxSurface>(connection_->displayName(), window_);
    else
        surface_ = std::make_unique<ShmSurface>(connection_->displayName(), window_);
    // The loop draws through the surface made just before it, so the surface has to exist first
    // and must outlive the loop.
    loop_ = std::make_unique<RenderLoop>(view_, *surface_,
                                         RenderLoop::nominalPeriod(options.graphicsAcceleration), scale_);
    // Registers this window with the connection before it is mapped, so its first Expose is
    // already routed here.
    connection_->add(window_, *this);
    setCursor(Cursor::Arrow);
    xcb_map_window(connection_->xcb(), window_);
    // The render thread's connection refers to our window: it must exist on the server first.
    connection_->sync();
    loop_->start();
}

X11EditorWindow::~X11EditorWindow() {
    // The render thread goes first, so it never draws into the window destroyed below.
    loop_->stop();
    xcb_connection_t* c = connection_->xcb();
    // Removed before the destroy so no event of ours can still be dispatched to this object while
    // it is torn down.
    connection_->remove(window_);
    if (grabbed_) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_destroy_window(c, window_);
    // Cursors and their font are created only on demand, so only the non-zero ids are freed.
    for (xcb_cursor_t cursor : cursors_)
        if (cursor) xcb_free_cursor(c, cursor);
    if (cursorFont_) xcb_close_font(c, cursorFont_);
    // None of these requests waits for a reply, so a flush is what actually sends them.
    xcb_flush(c);
}

void X11EditorWindow::resizeWindow() {
    const std::uint32_t values[] = {std::uint32_t(std::max(1, toPixels(size_.width, scale_))),
                                    std::uint32_t(std::max(1, toPixels(size_.height, scale_)))};
    // Only width and height are changed; the position inside the parent stays as it is.
    xcb_configure_window(connection_->xcb(), window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}

void X11EditorWindow::setSize(Size logical) {
    size_ = logical;
    resizeWindow();
    // The sync makes sure the server has the new size before the render loop is asked for a frame.
    connection_->sync();
    loop_->waitForFrame(0.2);
}

void X11EditorWindow::setScale(float scale) {
    scale_ = scale;
    // Input and drop handling get the new scale along with the window, so pointer positions match
    // what the loop draws.
    input_.setScale(scale);
    drop_.setScale(scale);
    resizeWindow();
    connection_->sync();
    // The loop hears of the new scale only after the window has its new pixel size.
    loop_->setScale(scale);
}

bool X11EditorWindow::setParent(std::uintptr_t parent) {
    xcb_connection_t* c = connection_->xcb();
    // Refused once the host has destroyed our window, for handles wider than 32 bits, and for a
    // parent that no longer exists.
    if (gone_ || parent > UINT32_MAX || !windowExists(c, xcb_window_t(parent))) return false;
    // Nothing of ours may draw while the window changes hands: the old parent may go as soon as we return.
    loop_->stop();
    xcb_reparent_window(c, window_, xcb_window_t(parent), 0, 0);
    // The move is complete on the server before drawing resumes.
    connection_->sync();
    loop_->start();
    return true;
}

void X11EditorWindow::setVisible(bool visible) {
    if (visible)
        xcb_map_window(connection_->xcb(), window_);
    else
        xcb_unmap_window(connection_->xcb(), window_);
    // Map and unmap wait for no reply; the flush sends them right away.
    xcb_flush(connection_->xcb());
}

// The connection's file descriptor: the host can wait on it becoming readable, then call
// pumpEvents.
int X11EditorWindow::eventDescriptor() const {
    return connection_->descriptor();
}

void X11EditorWindow::pumpEvents() {
    // A handler may close this window; the connection must outlive the pump.
    const std::shared_ptr<Connection> keep = connection_;
    keep->pump();
}

void X11EditorWindow::handleEvent(const xcb_generic_event_t& event) {
    switch (eventType(event)) {
    case XCB_EXPOSE:
        // A count of 0 marks the last Expose of a series, so the whole view is redrawn once per
        // series instead of once per rectangle.
        if (reinterpret_cast<const xcb_expose_event_t&>(event).count == 0) loop_->redrawAll();
        return;
    case XCB_DESTROY_NOTIFY:
        // The host destroyed its window and ours with it: nothing is left to draw into.
        gone_ = true;
        // Stops the render thread, which may no longer draw; gone_ makes setParent refuse from now
        // on.
        loop_->stop();
        return;
    case XCB_CLIENT_MESSAGE:
    case XCB_SELECTION_NOTIFY:
        // Both kinds go to the drop target; its answer is not needed because nothing else here
        // handles them.
        drop_.handle(event, view_);
        return;
    default:
        input_.handle(event);
    }
}

void X11EditorWindow::setMouseCapture(bool captured) {
    xcb_connection_t* c = connection_->xcb();
    // While a button is held the server's implicit grab already delivers the events, so no grab is
    // taken then and grabbed_ stays false.
    if (captured && !grabbed_ && !input_.buttonsHeld()) {
        // Without a button held there is no implicit grab to keep the events coming.
        const std::uint16_t events =
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
        // Uses the last server time seen, since a grab with an older timestamp is refused;
        // grabbed_ is true only when the server reports success.
        ReplyPtr<xcb_grab_pointer_reply_t> grab(xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, window_, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                             XCB_NONE, connection_->lastTime()),
            nullptr));
        grabbed_ = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
    } else if (!captured && grabbed_) {
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
        grabbed_ = false;
    }
}

void X11EditorWindow::takeKeyboardFocus() {
    // Uses the last event's time, since the server ignores focus requests older than the last
    // focus change; focus goes back to the parent if our window becomes unviewable.
    xcb_set_input_focus(connection_->xcb(), XCB_INPUT_FOCUS_PARENT, window_, connection_->lastTime());
    xcb_flush(connection_->xcb());
}

void X11EditorWindow::setCursor(Cursor cursor) {
    xcb_connection_t* c = connection_->xcb();
    const auto index = std::size_t(cursor);
    // A cursor value beyond the glyph table is ignored rather than read out of range.
    if (index >= cursors_.size()) return;
    // Each cursor is made on first use and kept until the destructor; the font is opened only
    // once.
    if (!cursors_[index]) {
        if (!cursorFont_) {
            cursorFont_ = xcb_generate_id(c);
            xcb_open_font(c, cursorFont_, 6, "cursor");
        }
        cursors_[index] = xcb_generate_id(c);
        const std::uint16_t glyph = kCursorGlyphs[index];
        // The mask is the glyph after the shape, as cursor-font glyphs come in pairs; black on
        // white.
        xcb_create_glyph_cursor(c, cursors_[index], cursorFont_, cursorFont_, glyph, std::uint16_t(glyph + 1),
                                0, 0, 0, 0xffff, 0xffff, 0xffff);
    }
    xcb_change_window_attributes(c, window_, XCB_CW_CURSOR, &cursors_[index]);
    xcb_flush(c);
}

std::unique_ptr<PopupWindow> X11EditorWindow::openPopup(View& view, const Rect& placement) {
    // The popup shares this window's connection and opens at the current scale.
    return std::make_unique<Popup>(connection_, window_, scale_, view, placement);
}

void X11EditorWindow::writeClipboard(const std::string& text) {
    connection_->clipboard().write(text);
}

std::optional<std::string> X11EditorWindow::readClipboard() {
    return connection_->clipboard().read(1.0);
}

Rect X11EditorWindow::screenArea() const {
    // The work area is in root pixels; subtracting our window's root position and dividing by the
    // scale gives logical units relative to our window. A work area at x 0 with our window at root
    // x 200 and scale 2 gives x -100.
    const PixelRect area = connection_->workArea();
    const Point origin = connection_->rootPosition(window_).value_or(Point{});
    return {(float(area.x) - origin.x) / scale_, (float(area.y) - origin.y) / scale_,
            float(area.width) / scale_, float(area.height) / scale_};
}

double X11EditorWindow::doubleClickTime() const {
    return connection_->doubleClickTime();
}

// Walks up the parents and returns the window whose parent is the root. For ours, then a host
// child, then a host top-level, then the root, it returns the host top-level. It returns None when
// ours is itself top-level, a query fails, or 64 levels are passed.
xcb_window_t X11EditorWindow::topLevel() const {
    xcb_connection_t* c = connection_->xcb();
    xcb_window_t window = window_;
    for (int depth = 0; depth < 64; ++depth) {
        ReplyPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) return XCB_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_NONE)
            return window == window_ ? XCB_NONE : window;
        window = tree->parent;
    }
    return XCB_NONE;
}

void X11EditorWindow::forwardKey(const xcb_key_press_event_t& event) {
    // No host top-level was found, so there is nowhere to send the key.
    const xcb_window_t target = topLevel();
    if (!target) return;
    xcb_key_press_event_t copy = event;
    // The copy is aimed at the host's top-level window; child is cleared because the event is now
    // addressed to that window itself.
    copy.event = target;
    copy.child = XCB_NONE;
    // The top bit of response_type marks events that were sent by a client; masking it off leaves
    // the press or release type.
    const bool press = (event.response_type & 0x7f) == XCB_KEY_PRESS;
    xcb_send_event(connection_->xcb(), 0, target,
                   press ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   reinterpret_cast<const char*>(&copy));
    xcb_flush(connection_->xcb());
}

} // namespace x11
} // namespace gui
