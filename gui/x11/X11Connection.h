// The X server connection the editor windows of this process share on the host's main thread: their
// windows, input, pop-ups, clipboard and drops all go through it, and the host watches its descriptor.
// Render threads never touch it; each opens its own (see X11ShmSurface, X11GlxSurface).
//
// Why XCB and not Xlib: we live inside the host's process. Xlib reports protocol errors to one
// process-wide handler whose default ends the process, and a window the host destroys under us (its
// parent going away) makes every later request an error. XCB hands errors back as events or replies we
// can drop, per connection, without touching the host's handler. Xlib appears only where GLX insists
// on it, on a display of the render thread's own.
#pragma once

#include "gui/Geometry.h"
#include "gui/x11/X11Keyboard.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace gui::x11 {

class Clipboard;

struct EventFree {
    void operator()(void* event) const { std::free(event); }
};
using Event = std::unique_ptr<xcb_generic_event_t, EventFree>;
template <class T> using ReplyPtr = std::unique_ptr<T, EventFree>;

// The response type without the bit that marks events sent by other clients.
inline std::uint8_t eventType(const xcb_generic_event_t& event) {
    return event.response_type & 0x7f;
}

struct Atoms {
    xcb_atom_t clipboard, utf8String, targets, incr, transfer, workArea, currentDesktop;
    xcb_atom_t xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished;
    xcb_atom_t xdndSelection, xdndActionCopy, xdndTypeList, uriList, dropTransfer;
    xcb_atom_t windowType, windowTypePopupMenu;
};

// Something that owns windows on the connection and handles their events.
class EventTarget {
public:
    virtual ~EventTarget() = default;
    // May destroy the target (a pop-up closed by a click); the connection touches it no more afterwards.
    virtual void handleEvent(const xcb_generic_event_t& event) = 0;
};

class Connection {
public:
    // The process's connection to $DISPLAY, opened by the first window and closed with the last; null
    // without a display. Main thread.
    static std::shared_ptr<Connection> shared();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* xcb() const { return c_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }
    const Atoms& atoms() const { return atoms_; }
    const std::string& displayName() const { return displayName_; }
    int descriptor() const;
    bool broken() const;
    const Keyboard& keyboard() const { return keyboard_; }
    Clipboard& clipboard();
    // The X resource database as the server holds it (RESOURCE_MANAGER), read once.
    const std::string& resources() const { return resources_; }
    double doubleClickTime() const { return doubleClickTime_; }
    // The server time of the latest input event, for requests that want a real time stamp.
    xcb_timestamp_t lastTime() const { return lastTime_; }

    void add(xcb_window_t window, EventTarget& target);
    void remove(xcb_window_t window);

    // Dispatches every event that waits, then sends what the handlers asked for.
    void pump();
    // Waits at most `timeout` seconds for an event that `accept` takes and hands it over; everything else
    // waits for the next pump, except what the clipboard must answer meanwhile (the owner may be us).
    Event waitFor(const std::function<bool(const xcb_generic_event_t&)>& accept, double timeout);
    // A round trip: every request sent so far has been carried out when this returns.
    void sync();

    // Reads a whole property; empty when it does not exist.
    struct Property {
        xcb_atom_t type = XCB_NONE;
        std::uint8_t format = 0;
        std::string data;
        // The i-th 32-bit item of a format-32 property (the caller checks the size).
        std::uint32_t word(std::size_t i) const {
            std::uint32_t value = 0;
            std::memcpy(&value, data.data() + i * sizeof value, sizeof value);
            return value;
        }
    };
    Property readProperty(xcb_window_t window, xcb_atom_t property, bool remove);
    // The area windows may use in root pixels: the current desktop's work area when the window manager
    // names one, else the whole screen.
    PixelRect workArea();
    // Where the window's top-left corner is on the root window; nothing when it is gone.
    std::optional<Point> rootPosition(xcb_window_t window);

private:
    Connection(xcb_connection_t* c, int screenNumber, std::string displayName);
    void dispatch(const xcb_generic_event_t& event);
    xcb_atom_t intern(const char* name);

    xcb_connection_t* c_;
    const xcb_screen_t* screen_ = nullptr;
    std::string displayName_;
    Atoms atoms_{};
    Keyboard keyboard_;
    std::unique_ptr<Clipboard> clipboard_;
    std::string resources_;
    double doubleClickTime_ = 0.4;
    xcb_timestamp_t lastTime_ = XCB_CURRENT_TIME;
    std::map<xcb_window_t, EventTarget*> targets_;
    std::deque<Event> pending_;
};

} // namespace gui::x11
