// The shared connection: opening it, its atoms and settings, and handing each event to the window it
// belongs to. Errors arrive here as events of type 0 and are dropped: the only errors we cause are
// requests on windows the host destroyed, and those need no answer.
#include "gui/x11/X11Connection.h"

#include "gui/x11/X11Clipboard.h"
#include "gui/x11/X11Resources.h"

#include <chrono>
#include <poll.h>

namespace gui::x11 {

namespace {

// Gives the window whose event target should receive the event: the owner for requests and clears,
// the requestor for notifications. Types not listed give XCB_NONE, so remove() never drops them
// from the pending queue.
xcb_window_t eventWindow(const xcb_generic_event_t& event) {
    switch (eventType(event)) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        return reinterpret_cast<const xcb_key_press_event_t&>(event).event;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        return reinterpret_cast<const xcb_button_press_event_t&>(event).event;
    case XCB_MOTION_NOTIFY:
        return reinterpret_cast<const xcb_motion_notify_event_t&>(event).event;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return reinterpret_cast<const xcb_enter_notify_event_t&>(event).event;
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
        return reinterpret_cast<const xcb_focus_in_event_t&>(event).event;
    case XCB_EXPOSE:
        return reinterpret_cast<const xcb_expose_event_t&>(event).window;
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t&>(event).window;
    case XCB_CLIENT_MESSAGE:
        return reinterpret_cast<const xcb_client_message_event_t&>(event).window;
    case XCB_SELECTION_NOTIFY:
        return reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor;
    case XCB_SELECTION_REQUEST:
        return reinterpret_cast<const xcb_selection_request_event_t&>(event).owner;
    case XCB_SELECTION_CLEAR:
        return reinterpret_cast<const xcb_selection_clear_event_t&>(event).owner;
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
    default:
        return XCB_NONE;
    }
}

// The server time an input event carries, 0 for events without one.
xcb_timestamp_t eventTime(const xcb_generic_event_t& event) {
    switch (eventType(event)) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
        // Button and motion events are read through the key-press layout, which puts the time
        // stamp in the same place.
        return reinterpret_cast<const xcb_key_press_event_t&>(event).time;
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return reinterpret_cast<const xcb_enter_notify_event_t&>(event).time;
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t&>(event).time;
    default:
        return 0;
    }
}

// What the clipboard answers while we wait for something else: requests for our text, and requestors
// asking for the next piece of it.
bool isSelectionTraffic(const xcb_generic_event_t& event) {
    // waitFor hands only these types to the clipboard straight away; everything else waits in the
    // queue.
    const std::uint8_t type = eventType(event);
    return type == XCB_SELECTION_REQUEST || type == XCB_SELECTION_CLEAR || type == XCB_PROPERTY_NOTIFY;
}

} // namespace

std::shared_ptr<Connection> Connection::shared() {
    // Main thread only, like everything on this connection.
    static std::weak_ptr<Connection> current;
    // A connection that has broken is replaced by a fresh one rather than handed out again.
    if (auto existing = current.lock(); existing && !existing->broken()) return existing;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns a connection object even on failure, and that object must still be
        // released.
        xcb_disconnect(c);
        return nullptr;
    }
    const char* display = std::getenv("DISPLAY");
    std::shared_ptr<Connection> made(new Connection(c, screenNumber, display ? display : ""));
    // With no usable screen the new connection is released right away and `current` keeps its old
    // value.
    if (!made->screen_) return nullptr;
    current = made;
    return made;
}

Connection::Connection(xcb_connection_t* c, int screenNumber, std::string displayName)
    : c_(c), displayName_(std::move(displayName)) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    // The first screen is kept separately because the resource database is read from its root,
    // whichever screen was chosen.
    const xcb_screen_t* first = it.rem ? it.data : nullptr;
    for (int i = 0; it.rem; xcb_screen_next(&it), ++i)
        if (i == screenNumber) screen_ = it.data;
    if (!screen_) return;

    const char* names[] = {"CLIPBOARD",
                           "UTF8_STRING",
                           "TARGETS",
                           "INCR",
                           "LUMENOR_CLIPBOARD",
                           "_NET_WORKAREA",
                           "_NET_CURRENT_DESKTOP",
                           "XdndAware",
                           "XdndEnter",
                           "XdndPosition",
                           "XdndStatus",
                           "XdndLeave",
                           "XdndDrop",
                           "XdndFinished",
                           "XdndSelection",
                           "XdndActionCopy",
                           "XdndTypeList",
                           "text/uri-list",
                           "LUMENOR_DROP",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_POPUP_MENU"};
    xcb_atom_t* fields[] = {&atoms_.clipboard,      &atoms_.utf8String,   &atoms_.targets,
                            &atoms_.incr,           &atoms_.transfer,     &atoms_.workArea,
                            &atoms_.currentDesktop, &atoms_.xdndAware,    &atoms_.xdndEnter,
                            &atoms_.xdndPosition,   &atoms_.xdndStatus,   &atoms_.xdndLeave,
                            &atoms_.xdndDrop,       &atoms_.xdndFinished, &atoms_.xdndSelection,
                            &atoms_.xdndActionCopy, &atoms_.xdndTypeList, &atoms_.uriList,
                            &atoms_.dropTransfer,   &atoms_.windowType,   &atoms_.windowTypePopupMenu};
    static_assert(std::size(names) == std::size(fields));
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    // All intern requests are sent before any reply is collected, which costs one round trip
    // instead of one per atom. Passing 0 for only-if-exists creates any atom that does not exist
    // yet.
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] =
            xcb_intern_atom(c_, 0, std::uint16_t(std::char_traits<char>::length(names[i])), names[i]);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // A failed reply leaves the atom as XCB_NONE, so nothing compared against it will match.
        ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c_, cookies[i], nullptr));
        *fields[i] = reply ? reply->atom : XCB_NONE;
    }

    keyboard_.load(c_);
    // Xlib reads the resource database from the first screen's root, whatever the default screen.
    if (first) resources_ = readProperty(first->root, XCB_ATOM_RESOURCE_MANAGER, false).data;
    doubleClickTime_ = doubleClickTimeFromResources(resources_);
}

Connection::~Connection() {
    // The clipboard destroys its window through this connection, so it has to go before the
    // disconnect.
    clipboard_.reset();
    xcb_disconnect(c_);
}

int Connection::descriptor() const {
    return xcb_get_file_descriptor(c_);
}

bool Connection::broken() const {
    return xcb_connection_has_error(c_) != 0;
}

Clipboard& Connection::clipboard() {
    if (!clipboard_) clipboard_ = std::make_unique<Clipboard>(*this);
    return *clipboard_;
}

void Connection::add(xcb_window_t window, EventTarget& target) {
    // A window registered twice keeps only its latest target.
    targets_[window] = &target;
}

void Connection::remove(xcb_window_t window) {
    targets_.erase(window);
    // Events already read for it have nobody to go to.
    std::erase_if(pending_, [&](const Event& e) { return eventWindow(*e) == window; });
}

void Connection::sync() {
    // GetInputFocus is used only as a round trip; the reply is thrown away.
    ReplyPtr<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

Connection::Property Connection::readProperty(xcb_window_t window, xcb_atom_t property, bool remove) {
    Property result;
    auto cookie =
        xcb_get_property(c_, remove, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4);
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(c_, cookie, nullptr));
    // A failed request leaves type XCB_NONE, format 0 and empty data, which callers treat as a
    // missing property.
    if (!reply) return result;
    result.type = reply->type;
    result.format = reply->format;
    const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
    result.data.assign(value, std::size_t(xcb_get_property_value_length(reply.get())));
    return result;
}

PixelRect Connection::workArea() {
    const PixelRect screen{0, 0, screen_->width_in_pixels, screen_->height_in_pixels};
    const Property area = readProperty(root(), atoms_.workArea, false);
    // _NET_WORKAREA holds four cardinals (x, y, width, height) per desktop; without at least one
    // full set, the whole screen is used.
    if (area.format != 32 || area.type != XCB_ATOM_CARDINAL || area.data.size() < 4 * sizeof(std::uint32_t))
        return screen;
    const Property desktop = readProperty(root(), atoms_.currentDesktop, false);
    std::size_t index = 0;
    if (desktop.format == 32 && desktop.data.size() >= sizeof(std::uint32_t)) index = desktop.word(0);
    // A desktop index with no matching set falls back to the first one: index 1 needs 32 bytes, so
    // with only 16 bytes it becomes 0.
    if ((index + 1) * 4 * sizeof(std::uint32_t) > area.data.size()) index = 0;
    const PixelRect work{int(area.word(index * 4)), int(area.word(index * 4 + 1)),
                         int(area.word(index * 4 + 2)), int(area.word(index * 4 + 3))};
    // An empty work area would leave windows nowhere to go, so the whole screen is used instead.
    return work.isEmpty() ? screen : work;
}

std::optional<Point> Connection::rootPosition(xcb_window_t window) {
    ReplyPtr<xcb_translate_coordinates_reply_t> position(
        xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root(), 0, 0), nullptr));
    // A null reply means the window no longer exists.
    if (!position) return std::nullopt;
    return Point{float(position->dst_x), float(position->dst_y)};
}

void Connection::dispatch(const xcb_generic_event_t& event) {
    const std::uint8_t type = eventType(event);
    if (type == 0) return; // an error
    // Only events that carry a time stamp update lastTime_, and a zero time is skipped.
    if (const xcb_timestamp_t time = eventTime(event)) lastTime_ = time;
    if (type == XCB_MAPPING_NOTIFY) {
        // Pointer mapping changes leave the key tables as they are.
        if (reinterpret_cast<const xcb_mapping_notify_event_t&>(event).request != XCB_MAPPING_POINTER)
            keyboard_.load(c_);
        return;
    }
    // The clipboard sees events first, so selection traffic for its hidden window never reaches a
    // window's target.
    if (clipboard_ && clipboard_->handle(event)) return;
    const auto found = targets_.find(eventWindow(event));
    // The target may destroy itself here, so nothing touches it after the call.
    if (found != targets_.end()) found->second->handleEvent(event);
}

void Connection::pump() {
    for (;;) {
        Event event;
        // Events set aside by waitFor are dispatched first, in the order they arrived, before
        // anything newly read.
        if (!pending_.empty()) {
            event = std::move(pending_.front());
            pending_.pop_front();
        } else {
            event.reset(xcb_poll_for_event(c_));
        }
        if (!event) break;
        dispatch(*event);
    }
    // Requests made by the handlers go out once, after all events have been dispatched.
    xcb_flush(c_);
}

Event Connection::waitFor(const std::function<bool(const xcb_generic_event_t&)>& accept, double timeout) {
    using namespace std::chrono;
    const auto deadline =
        steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeout));
    // Flushing first lets a request just made, such as ConvertSelection, reach the server before
    // the wait begins.
    xcb_flush(c_);
    for (;;) {
        while (Event event{xcb_poll_for_event(c_)}) {
            if (accept(*event)) return event;
            if (isSelectionTraffic(*event) && clipboard_ && clipboard_->handle(*event)) {
                // The answer goes out at once, because the requestor may be us, waiting in an
                // outer call.
                xcb_flush(c_);
                continue;
            }
            // Events no one takes now stay queued for the next pump, which keeps them in order.
            pending_.push_back(std::move(event));
        }
        if (broken()) return nullptr;
        // The remaining time is truncated to whole milliseconds, so 0.4 ms left counts as none and
        // the wait ends; a timeout of 0 just drains what has already arrived.
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) return nullptr;
        pollfd p{descriptor(), POLLIN, 0};
        // poll wakes when the descriptor becomes readable or the time runs out; the loop then
        // drains and checks the deadline again.
        poll(&p, 1, int(left));
    }
}

} // namespace gui::x11
