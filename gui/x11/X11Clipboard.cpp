// Owning and serving the CLIPBOARD selection, and converting it when reading; large texts travel in pieces
// (INCR) both ways. Many readers refuse or truncate a property of several megabytes even where the server
// would take it in one request, so the pieces start well below the server's limit.
#include "gui/x11/X11Clipboard.h"

#include "gui/x11/X11Connection.h"

#include <algorithm>

namespace gui::x11 {

namespace {

// Each byte of 0x80 or above becomes two UTF-8 bytes carrying its top two and low six bits, so
// 0xe9 becomes 0xc3 0xa9; bytes below 0x80 are copied unchanged.
std::string latin1ToUtf8(const std::string& latin1) {
    std::string utf8;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xc0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3f));
        }
    }
    return utf8;
}

// Characters beyond Latin-1 (and broken sequences) become '?', as they would for any STRING reader.
std::string utf8ToLatin1(const std::string& utf8) {
    std::string latin1;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone decides how many bytes the sequence claims; a stray continuation
        // byte (0x80 to 0xbf) counts as one byte and is later turned into '?'.
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xf0 ? 4
                                   : lead >= 0xe0 ? 3
                                   : lead >= 0xc0 ? 2
                                                  : 1;
        // Keeps the payload bits of the lead byte: for 0xc3 in a two-byte sequence, 0x7f >> 2 is
        // 0x1f, giving 0x03; the continuation byte 0xa9 then adds 0x29, giving 0xe9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
        // A sequence cut short by the end of the string stops adding bytes here, and the outer
        // loop ends because i has passed the size.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        latin1 += code <= 0xff && (length > 1 || lead < 0x80) ? char(code) : '?';
        i += length;
    }
    return latin1;
}

} // namespace

Clipboard::Clipboard(Connection& connection) : connection_(connection) {
    xcb_connection_t* c = connection_.xcb();
    window_ = xcb_generate_id(c);
    // Property changes tell us when the next piece of an INCR transfer has arrived.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is 1x1, input-only and not mapped here; it only owns the selection and receives
    // converted properties. Its PropertyChange mask is what lets convert() see INCR pieces arrive.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_.root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
}

Clipboard::~Clipboard() {
    xcb_destroy_window(connection_.xcb(), window_);
    xcb_flush(connection_.xcb());
}

void Clipboard::write(const std::string& text) {
    xcb_connection_t* c = connection_.xcb();
    text_ = text;
    // The server ignores the request when the time stamp is older than the current owner's, so
    // ownership is checked again below instead of being assumed.
    xcb_set_selection_owner(c, window_, connection_.atoms().clipboard, connection_.lastTime());
    ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, connection_.atoms().clipboard), nullptr));
    // While owned_ is false, serve() refuses every request, even though text_ already holds the
    // new text.
    owned_ = owner && owner->owner == window_;
}

std::optional<std::string> Clipboard::read(double timeout) {
    xcb_connection_t* c = connection_.xcb();
    ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, connection_.atoms().clipboard), nullptr));
    // With no owner there is nobody to answer, so no conversion is requested and no time is spent
    // waiting.
    if (!owner || owner->owner == XCB_NONE) return std::nullopt;
    return convert(connection_.atoms().utf8String, timeout);
}

std::optional<std::string> Clipboard::convert(xcb_atom_t target, double timeout) {
    xcb_connection_t* c = connection_.xcb();
    const Atoms& atoms = connection_.atoms();
    // Clears whatever an earlier conversion left on our transfer property before the owner writes
    // its answer.
    xcb_delete_property(c, window_, atoms.transfer);
    xcb_convert_selection(c, window_, atoms.clipboard, target, atoms.transfer, connection_.lastTime());
    // While this waits, waitFor still lets the clipboard serve requests, so reading a selection we
    // own ourselves gets an answer too.
    Event answer = connection_.waitFor(
        [&](const xcb_generic_event_t& e) {
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(e);
            return eventType(e) == XCB_SELECTION_NOTIFY && notify.requestor == window_ &&
                   notify.selection == atoms.clipboard;
        },
        timeout);
    if (!answer) return std::nullopt;
    const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(*answer);
    if (notify.property == XCB_NONE) {
        // Owners that only speak Latin-1 refuse UTF8_STRING.
        if (target == atoms.utf8String) return convert(XCB_ATOM_STRING, timeout);
        return std::nullopt;
    }
    // Reading with deletion removes the property; for INCR, that deletion tells the owner to send
    // the first piece.
    Connection::Property property = connection_.readProperty(window_, notify.property, true);
    if (property.type == atoms.incr) {
        // Deleting the INCR property (done by the read) asks for the first piece; an empty piece ends it.
        std::string whole;
        for (;;) {
            // The timeout applies to each piece separately, so a long transfer may take longer
            // than `timeout` overall.
            Event piece = connection_.waitFor(
                [&](const xcb_generic_event_t& e) {
                    const auto& changed = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                    return eventType(e) == XCB_PROPERTY_NOTIFY && changed.window == window_ &&
                           changed.atom == notify.property && changed.state == XCB_PROPERTY_NEW_VALUE;
                },
                timeout);
            if (!piece) return std::nullopt;
            Connection::Property chunk = connection_.readProperty(window_, notify.property, true);
            if (chunk.data.empty()) break;
            whole += chunk.data;
            // The pieces carry the real type. If only the empty piece arrives, the type stays INCR
            // and the result below is nothing.
            property.type = chunk.type;
        }
        property.data = std::move(whole);
    }
    if (property.type == XCB_ATOM_STRING) return latin1ToUtf8(property.data);
    if (property.type == atoms.utf8String) return property.data;
    return std::nullopt;
}

bool Clipboard::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = eventType(event);
    if (type == XCB_SELECTION_REQUEST) {
        const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
        // Requests aimed at other owners are left for dispatch to route elsewhere.
        if (request.owner != window_) return false;
        serve(request);
        return true;
    }
    if (type == XCB_SELECTION_CLEAR) {
        const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
        if (clear.owner != window_) return false;
        // A clear for another selection on our window is still reported as handled, but ownership
        // and text change only for CLIPBOARD.
        if (clear.selection == connection_.atoms().clipboard) {
            owned_ = false;
            text_.clear();
        }
        return true;
    }
    // PropertyNotify is looked at only while transfers are running; otherwise it goes on to the
    // window's event target.
    if (type == XCB_PROPERTY_NOTIFY && !transfers_.empty())
        return continueTransfer(reinterpret_cast<const xcb_property_notify_event_t&>(event));
    return false;
}

bool Clipboard::continueTransfer(const xcb_property_notify_event_t& deleted) {
    // A requestor that went quiet (or away) is forgotten after a while.
    const auto now = std::chrono::steady_clock::now();
    // Pruning happens on every property event, so a transfer idle for more than 10 seconds is
    // dropped at the next one, whichever window that event is for.
    std::erase_if(transfers_, [&](const Transfer& t) { return now - t.lastActivity > std::chrono::seconds(10); });
    if (deleted.state != XCB_PROPERTY_DELETE) return false;
    const auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
        return t.requestor == deleted.window && t.property == deleted.atom;
    });
    if (found == transfers_.end()) return false;
    xcb_connection_t* c = connection_.xcb();
    Transfer& transfer = *found;
    // Once everything is sent, size is 0 and the empty piece goes out. A 307200-byte text is sent
    // as four 65536-byte pieces, one of 45056 bytes, then the empty one.
    const std::size_t size = std::min(kPieceSize, transfer.data->size() - transfer.sent);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, transfer.requestor, transfer.property, transfer.type, 8,
                        std::uint32_t(size), transfer.data->data() + transfer.sent);
    transfer.sent += size;
    transfer.lastActivity = now;
    if (size == 0) {
        // The empty piece went out: the transfer is over.
        if (transfer.requestor != window_) {
            const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(c, transfer.requestor, XCB_CW_EVENT_MASK, &none);
        }
        transfers_.erase(found);
    }
    xcb_flush(c);
    return true;
}

void Clipboard::serve(const xcb_selection_request_event_t& request) {
    xcb_connection_t* c = connection_.xcb();
    const Atoms& atoms = connection_.atoms();
    // Requestors from before ICCCM name no property: the target's name is then the property.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    // The maximum request length is given in 4-byte units; 64 bytes are left for the request
    // header. If the server reports 65535 units, the limit is 262076 bytes, which is just below
    // kIncrementalAbove.
    const std::size_t limit = std::size_t(xcb_get_maximum_request_length(c)) * 4 - 64;
    bool served = false;
    if (owned_ && request.selection == atoms.clipboard) {
        if (request.target == atoms.targets) {
            const xcb_atom_t offered[] = {atoms.targets, atoms.utf8String, XCB_ATOM_STRING};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                std::uint32_t(std::size(offered)), offered);
            served = true;
        } else if (request.target == atoms.utf8String || request.target == XCB_ATOM_STRING) {
            // The transfer shares this copy, so a later write() or SelectionClear that changes
            // text_ does not alter a transfer already under way.
            auto data = std::make_shared<const std::string>(request.target == atoms.utf8String ? text_
                                                                                               : utf8ToLatin1(text_));
            if (data->size() <= std::min(limit, kIncrementalAbove)) {
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                                    std::uint32_t(data->size()), data->data());
            } else {
                // Announce the size, then hand out a piece whenever the requestor deleted the previous one.
                const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                // The mask must be set before the INCR property is written; otherwise the
                // requestor's deletion that asks for the first piece would go unreported.
                if (request.requestor != window_)
                    xcb_change_window_attributes(c, request.requestor, XCB_CW_EVENT_MASK, &events);
                // A new request on the same requestor and property replaces any unfinished
                // transfer to it.
                std::erase_if(transfers_, [&](const Transfer& t) {
                    return t.requestor == request.requestor && t.property == property;
                });
                transfers_.push_back({request.requestor, property, request.target, data, 0,
                                      std::chrono::steady_clock::now()});
                const std::uint32_t size = std::uint32_t(std::min<std::size_t>(data->size(), UINT32_MAX));
                // The INCR property holds only the size as one 32-bit item, clamped to UINT32_MAX;
                // no data goes out until the requestor deletes it.
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, property, atoms.incr, 32, 1, &size);
            }
            served = true;
        }
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    // Every request is answered. A property of None tells the requestor the request was refused:
    // selection not owned, another selection, or an unknown target.
    notify.property = served ? property : XCB_NONE;
    xcb_send_event(c, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
}

} // namespace gui::x11
