// The clipboard through the CLIPBOARD selection: text written in one editor window is read in another
// through the server, large texts in pieces (INCR) both ways; text owned by another program arrives also
// when it only speaks Latin-1 or sends it in pieces; an owner that never answers costs a bounded wait.
#include "tests/gui/posix/X11TestSupport.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using x11test::EditorRig;
using x11test::TestView;

// Adds nothing to EditorRig; it only groups these tests.
class X11Clipboard : public EditorRig {};

// only_if_exists 0 creates the atom when it is missing; a failed reply gives XCB_NONE, and freeing
// the null reply does nothing.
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
        // The first screen of the display the connection reached.
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        // A 1×1 input-only window that is never mapped; it only serves as the owner's identity.
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = atom(c_, "CLIPBOARD");
        utf8_ = atom(c_, "UTF8_STRING");
        incr_ = atom(c_, "INCR");
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        // The round trip ensures the server has applied the ownership before the constructor
        // returns, so a read started right after sees this owner.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        thread_ = std::thread([this] { serve(); });
    }
    // The join waits for serve, which returns after one answered conversion, or after 5 s without
    // events.
    ~ForeignOwner() {
        thread_.join();
        xcb_disconnect(c_);
    }

private:
    // Polls for up to 5000 ms in 10 ms steps; returns nullptr after that, and the caller frees any
    // event it gets.
    xcb_generic_event_t* next() {
        for (int waited = 0; waited < 5000; waited += 10) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(c_)) return event;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, 10);
        }
        return nullptr;
    }
    // A property of XCB_NONE tells the requestor the conversion was refused.
    void notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
        xcb_selection_notify_event_t answer{};
        answer.response_type = XCB_SELECTION_NOTIFY;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.property = property;
        answer.time = request.time;
        // With an empty event mask the X server delivers the event to the client that created the
        // requestor window.
        xcb_send_event(c_, 0, request.requestor, 0, reinterpret_cast<const char*>(&answer));
        xcb_flush(c_);
    }
    // Format 8: the length counts bytes.
    void put(const xcb_selection_request_event_t& request, xcb_atom_t type, const std::string& data) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, type, 8,
                            std::uint32_t(data.size()), data.data());
    }
    // Waits for the reader to delete the property: it wants the next piece.
    bool deleted(const xcb_selection_request_event_t& request) {
        // Events other than the awaited deletion are thrown away; 5 s without any event gives
        // false.
        while (xcb_generic_event_t* event = next()) {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // The 0x7f mask drops the bit that marks events sent by another client.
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
            // The answer is typed as asked: UTF8_STRING for UTF-8 requests, STRING for any other
            // accepted target.
            const xcb_atom_t type = request.target == utf8_ ? utf8_ : xcb_atom_t(XCB_ATOM_STRING);
            // After a refusal the loop keeps waiting, so the same reader can ask again with
            // another target.
            if ((request.target == utf8_ && latin1Only_) ||
                (request.target != utf8_ && request.target != XCB_ATOM_STRING)) {
                notify(request, XCB_NONE);
                continue;
            }
            // A single piece is written whole, and serve ends after this one conversion, so each
            // ForeignOwner answers just one read.
            if (pieces_.size() == 1) {
                put(request, type, pieces_[0]);
                notify(request, request.property);
                return;
            }
            // Selecting property changes on the requestor's window lets this connection see when
            // the reader deletes the property.
            const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c_, request.requestor, XCB_CW_EVENT_MASK, &events);
            const std::uint32_t size = 0;
            // The INCR marker is one 32-bit value, a lower bound on the size; 0 here.
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, incr_, 32, 1,
                                &size);
            notify(request, request.property);
            // Written last, the zero-length piece tells the reader the transfer is over.
            pieces_.emplace_back(); // the empty piece that ends the transfer
            for (const std::string& piece : pieces_) {
                // Every piece waits for the previous property to be deleted, starting with the
                // INCR marker; 5 s without a deletion abandons the transfer.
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

// Another program reading the clipboard on a connection and thread of its own, as ICCCM asks: it converts
// to UTF8_STRING and, when the answer is INCR, deletes each piece to ask for the next.
class ForeignReader {
public:
    // The window is created with property changes selected, so new INCR pieces written on it are
    // reported.
    ForeignReader() : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        clipboard_ = atom(c_, "CLIPBOARD");
        utf8_ = atom(c_, "UTF8_STRING");
        incr_ = atom(c_, "INCR");
        // A property name of this reader's own, created by interning it.
        property_ = atom(c_, "FOREIGN_READER");
        // The conversion is asked for before the thread starts; the flush sends it to whichever
        // window owns the clipboard.
        xcb_convert_selection(c_, window_, clipboard_, utf8_, property_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        thread_ = std::thread([this] { read(); });
    }
    // The join waits for read, which ends on the last piece, a refusal or 10 s without events.
    ~ForeignReader() {
        thread_.join();
        xcb_disconnect(c_);
    }
    // Atomic because the test thread polls it while read runs.
    bool done() const { return done_; }
    // After done: the text, how many pieces it came in (0 without INCR).
    const std::string& text() const { return text_; }
    int pieces() const { return pieces_; }

private:
    xcb_generic_event_t* next() {
        // Waits twice as long as the owner, up to 10000 ms in 10 ms steps.
        for (int waited = 0; waited < 10000; waited += 10) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(c_)) return event;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, 10);
        }
        return nullptr;
    }
    // Reads and deletes the property; answers its type.
    xcb_atom_t take(std::string& data) {
        // delete = 1 makes the server delete the property after reading it, which in an INCR
        // transfer asks for the next piece; UINT32_MAX / 4 in 32-bit units covers any length.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c_, xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr);
        // A failed read gives XCB_NONE and leaves data untouched.
        if (!reply) return XCB_NONE;
        const xcb_atom_t type = reply->type;
        data.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    std::size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        xcb_flush(c_);
        return type;
    }
    void read() {
        bool incremental = false;
        while (xcb_generic_event_t* event = next()) {
            const std::uint8_t type = event->response_type & 0x7f;
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            const bool notified = type == XCB_SELECTION_NOTIFY;
            // Only once INCR has been seen are new values of property_ taken as pieces; earlier
            // property notifications are ignored.
            const bool newPiece = incremental && type == XCB_PROPERTY_NOTIFY && changed->atom == property_ &&
                                  changed->state == XCB_PROPERTY_NEW_VALUE;
            // A property of XCB_NONE in the notification means the owner refused; text_ stays
            // empty.
            const bool refused =
                notified && reinterpret_cast<const xcb_selection_notify_event_t*>(event)->property == XCB_NONE;
            std::free(event);
            if (refused) break;
            if (notified) {
                std::string data;
                // Reading also deletes the property, which starts an INCR transfer; any other type
                // is the whole text, and pieces_ stays 0.
                incremental = take(data) == incr_;
                if (!incremental) {
                    text_ = data;
                    break;
                }
            } else if (newPiece) {
                std::string piece;
                take(piece);
                // A zero-length piece ends the transfer and is not counted, so pieces_ counts only
                // pieces with data.
                if (piece.empty()) break;
                text_ += piece;
                ++pieces_;
            }
        }
        // Also reached when next() times out, with whatever text had arrived by then.
        done_ = true;
    }

    xcb_connection_t* c_;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, utf8_ = 0, incr_ = 0, property_ = 0;
    std::string text_;
    int pieces_ = 0;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST_F(X11Clipboard, TextWrittenInOneWindowIsReadInAnother) {
    TestView firstView, secondView;
    auto first = open(firstView);
    // A second host window, so the two editor windows meet only through the X server.
    claphost::HostWindow otherHost(300, 200, 500, 0);
    gui::EditorWindowOptions options;
    options.parent = otherHost.id();
    options.size = secondView.size();
    auto second = gui::EditorWindow::create(secondView, options);
    ASSERT_TRUE(first && second);

    // 300000 bytes of 'x' with a letter every 97 bytes, larger than the 256 KiB that still goes
    // whole; any misplaced piece changes the text.
    std::string large(300000, 'x');
    for (std::size_t i = 0; i < large.size(); i += 97)
        large[i] = char('a' + i % 26);
    // Each text is written by the first window, then read by both.
    for (const std::string& text : {std::string("Grüße ✓ from the first"), std::string("plain"), large}) {
        first->host().writeClipboard(text);
        EXPECT_EQ(second->host().readClipboard(), text) << text.size();
        EXPECT_EQ(first->host().readClipboard(), text) << "the writer reads its own text too";
    }
    // The second window now owns the clipboard and the first reads from it.
    second->host().writeClipboard("back from the second");
    EXPECT_EQ(first->host().readClipboard(), std::string("back from the second"));
}

TEST_F(X11Clipboard, ReadsWhatAnotherProgramOffers) {
    TestView view;
    auto window = open(view);
    ASSERT_TRUE(window);
    {
        // Each owner lives in its own block, so its connection closes before the next owner
        // starts.
        ForeignOwner owner({"café au lait"}, false);
        EXPECT_EQ(window->host().readClipboard(), std::string("café au lait"));
    }
    {
        // The owner refuses UTF8_STRING and offers this single byte as STRING; the expected value
        // is the same text in UTF-8.
        ForeignOwner owner({"caf\xe9"}, true);
        EXPECT_EQ(window->host().readClipboard(), std::string("café")) << "Latin-1 becomes UTF-8";
    }
    {
        // Several pieces make the owner use INCR; the reader must join them in order.
        ForeignOwner owner({"first piece, ", "second piece, ", "the end"}, false);
        EXPECT_EQ(window->host().readClipboard(), std::string("first piece, second piece, the end"));
    }
}

TEST_F(X11Clipboard, NothingWhenNobodyOwnsIt) {
    TestView view;
    {
        // An owner that goes away leaves the clipboard empty.
        ForeignOwner owner({"gone soon"}, false);
        // The window is declared after the owner, so it is destroyed first; the owner's disconnect
        // then ends its ownership.
        auto window = open(view);
        EXPECT_EQ(window->host().readClipboard(), std::string("gone soon"));
    }
    auto window = open(view);
    ASSERT_TRUE(window);
    // std::nullopt, not an empty string, stands for no text at all.
    EXPECT_EQ(window->host().readClipboard(), std::nullopt);
}

TEST_F(X11Clipboard, OtherProgramsReadLargeTextsInPieces) {
    TestView view;
    auto window = open(view);
    ASSERT_TRUE(window);
    struct Case {
        std::size_t size;
        int pieces;
    };
    // At the threshold a text still goes whole; above it in pieces of 64 KiB.
    const Case cases[] = {{1000, 0}, {256 * 1024, 0}, {256 * 1024 + 1, 5}, {700000, 11}};
    for (const Case& c : cases) {
        std::string text(c.size, ' ');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = char('A' + (i * 7 + i / 1000) % 26);
        window->host().writeClipboard(text);
        // Built after the write, so it converts from the editor's window; pumpUntil runs the
        // window's events for up to 10 s so it can answer.
        ForeignReader reader;
        ASSERT_TRUE(x11test::pumpUntil(*window, [&] { return reader.done(); }, 10.0)) << c.size;
        EXPECT_EQ(reader.text().size(), text.size());
        // == inside EXPECT_TRUE keeps a mismatch from printing several hundred kilobytes of text.
        EXPECT_TRUE(reader.text() == text) << c.size;
        EXPECT_EQ(reader.pieces(), c.pieces) << c.size;
    }
}

TEST_F(X11Clipboard, AnOwnerThatNeverAnswersCostsOnlyTheTimeout) {
    TestView view;
    auto window = open(view);
    ASSERT_TRUE(window);
    // Owns the clipboard and never reads its events.
    xcb_connection_t* silent = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(silent)).data;
    const xcb_window_t owner = xcb_generate_id(silent);
    xcb_create_window(silent, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(silent, owner, atom(silent, "CLIPBOARD"), XCB_CURRENT_TIME);
    // The round trip ensures the ownership is in effect before the read starts.
    std::free(xcb_get_input_focus_reply(silent, xcb_get_input_focus(silent), nullptr));
    const auto before = std::chrono::steady_clock::now();
    // The request is never answered; the checks below bound readClipboard's wait between 0.9 and 3
    // s.
    EXPECT_EQ(window->host().readClipboard(), std::nullopt);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 3.0);
    // Closing the connection also ends its ownership of the clipboard.
    xcb_disconnect(silent);
}

} // namespace
