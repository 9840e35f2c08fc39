// The clipboard through the CLIPBOARD selection: text written in one editor window is read in another
// through the server, and text owned by another program arrives also when it only speaks Latin-1 or sends
// it in pieces (INCR).
#include "tests/gui/posix/X11TestSupport.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>

namespace {

using x11test::EditorRig;
using x11test::TestView;

class X11Clipboard : public EditorRig {};

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return result;
}

// Another program owning the clipboard on a thread and connection of its own: it answers one conversion
// with `pieces` (in an INCR transfer when there are several), refusing UTF8_STRING when it only speaks
// Latin-1.
class ForeignOwner {
public:
    ForeignOwner(std::vector<std::string> pieces, bool latin1Only)
        : pieces_(std::move(pieces)), latin1Only_(latin1Only), c_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom(c_, "CLIPBOARD");
        utf8_ = atom(c_, "UTF8_STRING");
        incr_ = atom(c_, "INCR");
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        thread_ = std::thread([this] { serve(); });
    }
    ~ForeignOwner() {
        thread_.join();
        xcb_disconnect(c_);
    }

private:
    xcb_generic_event_t* next() {
        for (int waited = 0; waited < 5000; waited += 10) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(c_)) return event;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, 10);
        }
        return nullptr;
    }
    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
        xcb_selection_notify_event_t answer{};
        answer.response_type = XCB_SELECTION_NOTIFY;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.property = property;
        answer.time = request.time;
        xcb_send_event(c_, 0, request.requestor, 0, reinterpret_cast<const char*>(&answer));
        xcb_flush(c_);
    }
    void put(const xcb_selection_request_event_t& request, xcb_atom_t type, const std::string& data) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, type, 8,
                            std::uint32_t(data.size()), data.data());
    }
    // Waits for the reader to delete the property: it wants the next piece.
    bool deleted(const xcb_selection_request_event_t& request) {
        while (xcb_generic_event_t* event = next()) {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const bool done = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                              changed->atom == request.property && changed->state == XCB_PROPERTY_DELETE;
            std::free(event);
            if (done) return true;
        }
        return false;
    }
    void serve() {
        while (xcb_generic_event_t* event = next()) {
            if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) {
                std::free(event);
                continue;
            }
            const auto request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
            std::free(event);
            const xcb_atom_t type = request.target == utf8_ ? utf8_ : xcb_atom_t(XCB_ATOM_STRING);
            if ((request.target == utf8_ && latin1Only_) ||
                (request.target != utf8_ && request.target != XCB_ATOM_STRING)) {
                notify(request, XCB_NONE);
                continue;
            }
            if (pieces_.size() == 1) {
                put(request, type, pieces_[0]);
                notify(request, request.property);
                return;
            }
            const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c_, request.requestor, XCB_CW_EVENT_MASK, &events);
            const std::uint32_t size = 0;
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, incr_, 32, 1,
                                &size);
            notify(request, request.property);
            pieces_.emplace_back(); // the empty piece that ends the transfer
            for (const std::string& piece : pieces_) {
                if (!deleted(request)) return;
                put(request, type, piece);
                xcb_flush(c_);
            }
            return;
        }
    }

    std::vector<std::string> pieces_;
    bool latin1Only_;
    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, utf8_ = 0, incr_ = 0;
    std::thread thread_;
};

TEST_F(X11Clipboard, TextWrittenInOneWindowIsReadInAnother) {
    TestView firstView, secondView;
    auto first = open(firstView);
    claphost::HostWindow otherHost(300, 200, 500, 0);
    gui::EditorWindowOptions options;
    options.parent = otherHost.id();
    options.size = secondView.size();
    auto second = gui::EditorWindow::create(secondView, options);
    ASSERT_TRUE(first && second);

    std::string large(300000, 'x');
    for (std::size_t i = 0; i < large.size(); i += 97)
        large[i] = char('a' + i % 26);
    for (const std::string& text : {std::string("Grüße ✓ from the first"), std::string("plain"), large}) {
        first->host().writeClipboard(text);
        EXPECT_EQ(second->host().readClipboard(), text) << text.size();
        EXPECT_EQ(first->host().readClipboard(), text) << "the writer reads its own text too";
    }
    second->host().writeClipboard("back from the second");
    EXPECT_EQ(first->host().readClipboard(), std::string("back from the second"));
}

TEST_F(X11Clipboard, ReadsWhatAnotherProgramOffers) {
    TestView view;
    auto window = open(view);
    ASSERT_TRUE(window);
    {
        ForeignOwner owner({"café au lait"}, false);
        EXPECT_EQ(window->host().readClipboard(), std::string("café au lait"));
    }
    {
        ForeignOwner owner({"caf\xe9"}, true);
        EXPECT_EQ(window->host().readClipboard(), std::string("café")) << "Latin-1 becomes UTF-8";
    }
    {
        ForeignOwner owner({"first piece, ", "second piece, ", "the end"}, false);
        EXPECT_EQ(window->host().readClipboard(), std::string("first piece, second piece, the end"));
    }
}

TEST_F(X11Clipboard, NothingWhenNobodyOwnsIt) {
    TestView view;
    {
        // An owner that goes away leaves the clipboard empty.
        ForeignOwner owner({"gone soon"}, false);
        auto window = open(view);
        EXPECT_EQ(window->host().readClipboard(), std::string("gone soon"));
    }
    auto window = open(view);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->host().readClipboard(), std::nullopt);
}

} // namespace
