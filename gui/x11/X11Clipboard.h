// The CLIPBOARD selection: we own it while our text is the clipboard's and answer other clients' requests
// for it (UTF8_STRING, STRING, TARGETS); reading converts the selection into a property of our own window
// and waits for the owner's answer, also in pieces (INCR). A hidden window of the shared connection does
// both, so the text stays available after the editor that copied it closes, for as long as the process
// keeps a window open.
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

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
    // Selection requests and clears for our window; answers whether the event was one.
    bool handle(const xcb_generic_event_t& event);

private:
    void serve(const xcb_selection_request_event_t& request);
    // One conversion to `target`; nothing when refused or late.
    std::optional<std::string> convert(xcb_atom_t target, double timeout);

    Connection& connection_;
    xcb_window_t window_;
    std::string text_;
    bool owned_ = false;
};

} // namespace gui::x11
