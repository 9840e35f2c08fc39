// The XDND target: XdndEnter says what the source offers, each XdndPosition is answered with XdndStatus,
// XdndDrop asks for the data through the XdndSelection selection, and XdndFinished tells the source we are
// done with it.
#include "gui/x11/X11DragAndDrop.h"

#include "gui/x11/X11Connection.h"

#include <mutex>

namespace gui::x11 {

namespace {

// Written into our window's XdndAware property; a source reads it to learn which protocol version
// we speak.
constexpr std::uint32_t kXdndVersion = 5;

// Value of one hex digit in either case, or -1 for any other character, so callers can tell a
// malformed escape from a real one.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes; a % not followed by two hex digits is copied unchanged. "a%20b" becomes "a
// b", while "a%2" and "a%zz" stay as written.
std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // i + 2 < size guarantees both digit positions exist before they are read; high is -1 when
        // this is no escape at all.
        const int high = text[i] == '%' && i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            decoded += char(high * 16 + low);
            // Skips the two digits just consumed; the loop's ++i then moves past the whole escape.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

} // namespace

std::optional<std::string> firstFilePath(std::string_view uriList) {
    while (!uriList.empty()) {
        const auto end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        // The last line may have no newline; an empty view then ends the loop after this line has
        // been looked at.
        uriList = end == std::string_view::npos ? std::string_view{} : uriList.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines, '#' comment lines and any scheme other than file are skipped, not treated
        // as the end of the list.
        if (line.empty() || line.front() == '#' || !line.starts_with("file:")) continue;
        std::string_view rest = line.substr(5);
        if (rest.starts_with("//")) {
            // file://host/path: the host name (usually empty or our own) ends at the path's slash.
            const auto slash = rest.find('/', 2);
            // A host with no path after it names no file; such a line is skipped.
            if (slash == std::string_view::npos) continue;
            rest = rest.substr(slash);
        }
        // Rejects relative forms such as "file:name", so only absolute paths reach the view.
        if (!rest.starts_with("/")) continue;
        return percentDecoded(rest);
    }
    return std::nullopt;
}

DropTarget::DropTarget(Connection& connection, xcb_window_t window)
    : connection_(connection), window_(window) {
    // One 32-bit item, the version, replacing any earlier value; sources look for this property
    // before sending us Xdnd messages.
    xcb_change_property(connection_.xcb(), XCB_PROP_MODE_REPLACE, window_, connection_.atoms().xdndAware,
                        XCB_ATOM_ATOM, 32, 1, &kXdndVersion);
}

bool DropTarget::handle(const xcb_generic_event_t& event, View& view) {
    const Atoms& atoms = connection_.atoms();
    // The selection answer to our own convert request arrives here; any other selection is left
    // for other handlers by returning false.
    if (eventType(event) == XCB_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (notify.selection != atoms.xdndSelection) return false;
        dataArrived(notify, view);
        return true;
    }
    if (eventType(event) != XCB_CLIENT_MESSAGE) return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    // Every Xdnd client message carries 32-bit data; any other format cannot be one of them.
    if (message.format != 32) return false;
    if (message.type == atoms.xdndEnter) {
        enter(message);
    } else if (message.type == atoms.xdndPosition) {
        position(message);
    } else if (message.type == atoms.xdndLeave) {
        // The source left before dropping: forget it, so a later SelectionNotify does not send
        // XdndFinished to a stale window.
        source_ = XCB_NONE;
        offersFiles_ = false;
    } else if (message.type == atoms.xdndDrop) {
        drop(message);
    } else {
        return false;
    }
    return true;
}

void DropTarget::enter(const xcb_client_message_event_t& message) {
    const Atoms& atoms = connection_.atoms();
    source_ = message.data.data32[0];
    // Cleared on each enter so nothing from an earlier drag carries over.
    offersFiles_ = false;
    // Bit 0 of the flags says the source offers more than the three types the message itself has
    // room for.
    if (message.data.data32[1] & 1) {
        // More than three types: the source lists them all on its window.
        const Connection::Property list = connection_.readProperty(source_, atoms.xdndTypeList, false);
        // Only a 32-bit list holds atoms; the count is the byte size over the 4-byte atom size.
        if (list.format == 32)
            for (std::size_t i = 0; i < list.data.size() / sizeof(xcb_atom_t); ++i)
                offersFiles_ = offersFiles_ || list.word(i) == atoms.uriList;
    }
    // Slots 2 to 4 carry up to three offered types directly; unused slots hold None and never
    // match.
    for (int i = 2; i < 5; ++i)
        offersFiles_ = offersFiles_ || message.data.data32[i] == atoms.uriList;
}

void DropTarget::position(const xcb_client_message_event_t& message) {
    xcb_connection_t* c = connection_.xcb();
    source_ = message.data.data32[0];
    // Root coordinates are packed x in the high half and y in the low half: 0x00640032 gives x
    // 100, y 50. The int16 cast keeps negative positions on screens left of or above the origin.
    const std::int16_t rootX = std::int16_t(message.data.data32[2] >> 16);
    const std::int16_t rootY = std::int16_t(message.data.data32[2] & 0xffff);
    ReplyPtr<xcb_translate_coordinates_reply_t> local(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, connection_.root(), window_, rootX, rootY), nullptr));
    // Pixels from our window's origin become logical units, e.g. dst_x 300 at scale 2 gives 150.
    // If the query fails, the last known point is kept.
    if (local) at_ = {float(local->dst_x) / scale_, float(local->dst_y) / scale_};
    // Every position gets a status, accepting with copy only while the source offers a uri-list.
    reply(connection_.atoms().xdndStatus, offersFiles_);
}

void DropTarget::drop(const xcb_client_message_event_t& message) {
    const Atoms& atoms = connection_.atoms();
    source_ = message.data.data32[0];
    // Nothing we can use was offered: finish at once and refuse, so the source does not wait for a
    // conversion that will never be requested.
    if (!offersFiles_) {
        reply(atoms.xdndFinished, false);
        source_ = XCB_NONE;
        return;
    }
    // Asks for the drop data as a uri-list in the dropTransfer property of our window, using the
    // drop message's timestamp. The answer comes later as a SelectionNotify and goes to
    // dataArrived.
    xcb_convert_selection(connection_.xcb(), window_, atoms.xdndSelection, atoms.uriList, atoms.dropTransfer,
                          message.data.data32[2]);
    xcb_flush(connection_.xcb());
}

void DropTarget::dataArrived(const xcb_selection_notify_event_t& notify, View& view) {
    std::optional<std::string> path;
    // A None property means the owner could not convert the selection, so nothing was dropped.
    if (notify.property != XCB_NONE)
        path = firstFilePath(connection_.readProperty(window_, notify.property, true).data);
    // Finished goes out before the view is touched, so the source is released even if handling the
    // file takes long; success means a file path was found.
    if (source_ != XCB_NONE) reply(connection_.atoms().xdndFinished, path.has_value());
    source_ = XCB_NONE;
    offersFiles_ = false;
    if (!path) return;
    // The view is shared with the render thread, so it is changed only under its lock.
    std::lock_guard guard(view.lock());
    view.dropFile(*path, at_);
}

void DropTarget::reply(xcb_atom_t type, bool accepted) {
    const Atoms& atoms = connection_.atoms();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    // The message goes to the source's window and names ours in slot 0, as the source expects.
    message.window = source_;
    message.type = type;
    message.data.data32[0] = window_;
    const xcb_atom_t action = accepted ? atoms.xdndActionCopy : xcb_atom_t(XCB_NONE);
    if (type == atoms.xdndStatus) {
        // Bit 1: send every position, not only those outside a rectangle we would name.
        message.data.data32[1] = (accepted ? 1u : 0u) | 2u;
        // Status carries its action in slot 4, whereas Finished carries its success flag in slot 1
        // and its action in slot 2; a refusal sends the None action.
        message.data.data32[4] = action;
    } else {
        message.data.data32[1] = accepted ? 1u : 0u;
        message.data.data32[2] = action;
    }
    // The no-event mask delivers the message to the client that created the source window,
    // whatever it has selected.
    xcb_send_event(connection_.xcb(), 0, source_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_.xcb());
}

} // namespace gui::x11
