// Files dropped on the editor: the receiving side of the XDND protocol (version 5). Our window carries
// XdndAware; a source that offers text/uri-list is accepted with the copy action, and on the drop we
// convert its selection and give the view the first file the list names, where it was dropped. Nothing
// here waits for the source: the data arrives as an event like any other.
#pragma once

#include "gui/View.h"

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <string_view>

namespace gui::x11 {

class Connection;

// The first local file of a text/uri-list (file://host/path or file:/path, %XX decoded), nothing when the
// list names none.
std::optional<std::string> firstFilePath(std::string_view uriList);

class DropTarget {
public:
    DropTarget(Connection& connection, xcb_window_t window);
    void setScale(float scale) { scale_ = scale; }
    // Drop messages and the selection that carries the dropped data; answers whether the event was one.
    bool handle(const xcb_generic_event_t& event, View& view);

private:
    void reply(xcb_atom_t type, bool accepted);
    void enter(const xcb_client_message_event_t& message);
    void position(const xcb_client_message_event_t& message);
    void drop(const xcb_client_message_event_t& message);
    void dataArrived(const xcb_selection_notify_event_t& notify, View& view);

    Connection& connection_;
    xcb_window_t window_;
    float scale_ = 1.0f;
    xcb_window_t source_ = XCB_NONE;
    bool offersFiles_ = false;
    Point at_;
};

} // namespace gui::x11
