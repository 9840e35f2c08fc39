// The CLIPBOARD selection: we own it while our text is the clipboard's and answer other clients' requests
// for it (UTF8_STRING, STRING, TARGETS), large texts in pieces (INCR); reading converts the selection into a
// property of our own window and waits for the owner's answer, also in pieces. A hidden window of the shared connection does
// both, so the text stays available after the editor that copied it closes, for as long as the process
// keeps a window open.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gui::x11 {

class Connection;

class Clipboard {
public:
    explicit Clipboard(Connection& connection);
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    xcb_window_t window() const { return window_; }
    void write(const std::string& text);
    // Nothing when the clipboard holds no text or the owner did not answer within `timeout` seconds.
    std::optional<std::string> read(double timeout);
    // Selection requests and clears for our window, and the requestors' deletions that ask for the next piece
    // of a transfer; answers whether the event was one of those.
    bool handle(const xcb_generic_event_t& event);

    // Texts above this size go in pieces of kPieceSize.
    static constexpr std::size_t kIncrementalAbove = 256 * 1024;
    static constexpr std::size_t kPieceSize = 64 * 1024;

private:
    // A text going out in pieces: each deletion of the property by the requestor asks for the next; an empty
    // piece ends it.
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        std::shared_ptr<const std::string> data;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point lastActivity;
    };

    void serve(const xcb_selection_request_event_t& request);
    bool continueTransfer(const xcb_property_notify_event_t& deleted);
    // One conversion to `target`; nothing when refused or late.
    std::optional<std::string> convert(xcb_atom_t target, double timeout);

    Connection& connection_;
    xcb_window_t window_;
    std::string text_;
    bool owned_ = false;
    std::vector<Transfer> transfers_;
};

} // namespace gui::x11
