// Files dropped from another program with the XDND protocol: the test plays the source on a connection of
// its own; a source offering a URI list gets the copy action and the view the first file, decoded, where it
// was dropped; one offering only plain text is turned down.
#include "tests/gui/posix/X11TestSupport.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace {

using x11test::EditorRig;
using x11test::pumpFor;
using x11test::pumpUntil;
using x11test::TestView;

// Plays the XDND source on its own connection: sends the protocol's client messages to the target,
// reads its answers and serves its data requests.
class DragSource {
public:
    DragSource() : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Owning XdndSelection makes the target's data conversions arrive at this connection.
        xcb_set_selection_owner(c_, window_, atom("XdndSelection"), XCB_CURRENT_TIME);
        xcb_flush(c_);
    }
    ~DragSource() { xcb_disconnect(c_); }

    // Unlike the clipboard test's atom, this version does not check for a null reply.
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply->atom;
        std::free(reply);
        return result;
    }

    // Word 0 is always overwritten with the source window, which XDND puts first, so callers pass
    // 0 there.
    void send(xcb_window_t target, const char* type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        // Format 32: the data is five 32-bit words.
        message.format = 32;
        message.window = target;
        message.type = atom(type);
        std::copy(data.begin(), data.end(), message.data.data32);
        message.data.data32[0] = window_;
        // With an empty event mask the event goes to the client that created the target, the
        // editor's connection.
        xcb_send_event(c_, 0, target, 0, reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }

    // The next client message of this type, if one came; meanwhile serves the drop's data requests.
    std::optional<xcb_client_message_event_t> receive(const char* type, gui::EditorWindow& editor,
                                                      const std::string& uriList) {
        // pumpUntil runs the editor's events so the target can answer; meanwhile each of its
        // selection requests gets uriList, and with no match before pumpUntil gives up the result
        // stays empty.
        const xcb_atom_t wanted = atom(type);
        std::optional<xcb_client_message_event_t> found;
        pumpUntil(editor, [&] {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                const std::uint8_t kind = event->response_type & 0x7f;
                if (kind == XCB_CLIENT_MESSAGE) {
                    const auto& message = *reinterpret_cast<xcb_client_message_event_t*>(event);
                    // A later match in the same batch replaces an earlier one.
                    if (message.type == wanted) found = message;
                } else if (kind == XCB_SELECTION_REQUEST) {
                    serve(*reinterpret_cast<xcb_selection_request_event_t*>(event), uriList);
                }
                std::free(event);
            }
            return found.has_value();
        });
        return found;
    }

    // The protocol version a window announces, 0 without XdndAware.
    std::uint32_t awareVersion(xcb_window_t target) {
        // Reads one 32-bit word of type ATOM; a reply of any other length leaves the version at 0.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, target, atom("XdndAware"), XCB_ATOM_ATOM, 0, 1), nullptr);
        std::uint32_t version = 0;
        if (reply && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&version, xcb_get_property_value(reply), 4);
        std::free(reply);
        return version;
    }

private:
    // Any target is answered with the list, labelled with the requested target type, in 8-bit
    // format.
    void serve(const xcb_selection_request_event_t& request, const std::string& uriList) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target, 8,
                            std::uint32_t(uriList.size()), uriList.data());
        xcb_selection_notify_event_t answer{};
        answer.response_type = XCB_SELECTION_NOTIFY;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.property = request.property;
        answer.time = request.time;
        xcb_send_event(c_, 0, request.requestor, 0, reinterpret_cast<const char*>(&answer));
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
};

class X11DragAndDrop : public EditorRig {};

TEST_F(X11DragAndDrop, AcceptsAUriListAndHandsTheFirstFileToTheView) {
    TestView view;
    // Opened at scale 2, on which the expected drop position depends.
    auto window = openShown(view, 2.0f);
    ASSERT_TRUE(window);
    ASSERT_EQ(host->children().size(), 1u);
    // The editor's window is the host's only child and the drop target.
    const auto target = xcb_window_t(host->children()[0]);
    DragSource source;
    // A text/uri-list with a '#' comment line and CRLF line ends; %20 and %23 decode to a space
    // and '#'.
    const std::string list = "# dragged from a file manager\r\nfile:///tmp/some%20dir/take%231.wav\r\n"
                             "file:///tmp/second.wav\r\n";

    EXPECT_EQ(source.awareVersion(target), 5u);
    // Word 1 holds the version 5 in its top byte; with bit 0 clear, the offered types are the ones
    // in words 2 to 4, here text/plain and text/uri-list.
    source.send(target, "XdndEnter",
                {0, 5u << 24, source.atom("text/plain"), source.atom("text/uri-list"), 0});
    // Word 2 packs the root x in the high 16 bits and y in the low ones: (100, 60); word 4 is the
    // proposed action.
    source.send(target, "XdndPosition",
                {0, 0, (100u << 16) | 60u, XCB_CURRENT_TIME, source.atom("XdndActionCopy")});
    const auto status = source.receive("XdndStatus", *window, list);
    ASSERT_TRUE(status);
    // XdndStatus: word 0 names the target, bit 0 of word 1 means accepted, word 4 is the action
    // granted.
    EXPECT_EQ(status->data.data32[0], target);
    EXPECT_EQ(status->data.data32[1] & 1, 1u) << "accepted";
    EXPECT_EQ(status->data.data32[4], source.atom("XdndActionCopy"));

    // Word 2 of XdndDrop is the drop's timestamp.
    source.send(target, "XdndDrop", {0, 0, XCB_CURRENT_TIME, 0, 0});
    const auto finished = source.receive("XdndFinished", *window, list);
    ASSERT_TRUE(finished);
    // XdndFinished: bit 0 of word 1 means the drop succeeded, word 2 is the action performed.
    EXPECT_EQ(finished->data.data32[1] & 1, 1u);
    EXPECT_EQ(finished->data.data32[2], source.atom("XdndActionCopy"));
    ASSERT_TRUE(pumpUntil(*window, [&] { return view.inputs("drop").size() == 1; }));
    const auto drop = view.inputs("drop")[0];
    EXPECT_EQ(drop.path, "/tmp/some dir/take#1.wav");
    // Root position (100, 60) divided by scale 2 gives (50, 30), since the host window sits at the
    // root's origin.
    EXPECT_EQ(drop.position, (gui::Point{50, 30})) << "the host's window sits at the root's origin, scale 2";
}

TEST_F(X11DragAndDrop, TurnsDownASourceWithoutFiles) {
    TestView view;
    auto window = openShown(view);
    ASSERT_TRUE(window);
    const auto target = xcb_window_t(host->children()[0]);
    DragSource source;
    // Only text/plain is offered, no URI list.
    source.send(target, "XdndEnter", {0, 5u << 24, source.atom("text/plain"), 0, 0});
    source.send(target, "XdndPosition",
                {0, 0, (10u << 16) | 10u, XCB_CURRENT_TIME, source.atom("XdndActionCopy")});
    const auto status = source.receive("XdndStatus", *window, "");
    ASSERT_TRUE(status);
    // Turned down: the accept bit is clear and the action is None.
    EXPECT_EQ(status->data.data32[1] & 1, 0u);
    EXPECT_EQ(status->data.data32[4], 0u);
    source.send(target, "XdndDrop", {0, 0, XCB_CURRENT_TIME, 0, 0});
    const auto finished = source.receive("XdndFinished", *window, "");
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->data.data32[1] & 1, 0u);
    // Runs the window briefly so a late drop would still show up.
    pumpFor(*window, 0.05);
    EXPECT_TRUE(view.inputs("drop").empty());
}

} // namespace
