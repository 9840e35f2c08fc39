// Opening, placing and closing a pop-up. The grabs leave owner events off: every pointer event, also over
// the editor, comes to the pop-up in its own coordinates, which is how a click outside closes a menu.
#include "gui/x11/X11Popup.h"

#include <algorithm>
#include <cmath>

namespace gui::x11 {

int toPixels(float logical, float scale) {
    return int(std::floor(logical * scale + 0.7f));
}

Popup::Popup(std::shared_ptr<Connection> connection, xcb_window_t editor, float scale, View& view,
             const Rect& placement)
    : connection_(std::move(connection)), editor_(editor), window_(xcb_generate_id(connection_->xcb())),
      scale_(scale), surface_(connection_->displayName(), window_),
      loop_(view, surface_, RenderLoop::nominalPeriod(0), scale), input_(view, *connection_, *this, scale) {
    xcb_connection_t* c = connection_->xcb();
    const PixelRect place = onScreen(placement);
    const std::uint32_t values[] = {1, // override-redirect: no window manager frames or moves a menu
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS |
                                        XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                        XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                                        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_->root(), std::int16_t(place.x),
                      std::int16_t(place.y), std::uint16_t(place.width), std::uint16_t(place.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const xcb_atom_t type = connection_->atoms().windowTypePopupMenu;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window_, connection_->atoms().windowType, XCB_ATOM_ATOM, 32,
                        1, &type);
    connection_->add(window_, *this);
    xcb_map_window(c, window_);
    // The window must be viewable before it can be grabbed to, and exist before the render thread's own
    // connection draws into it.
    connection_->sync();
    const std::uint16_t pointerEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                        XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                        XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_grab_pointer(c, 0, window_, pointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                     XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_keyboard(c, 0, window_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    xcb_flush(c);
    loop_.start();
}

Popup::~Popup() {
    loop_.stop();
    xcb_connection_t* c = connection_->xcb();
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    connection_->remove(window_);
    xcb_destroy_window(c, window_);
    xcb_flush(c);
}

PixelRect Popup::onScreen(const Rect& placement) {
    const Point origin = connection_->rootPosition(editor_).value_or(Point{});
    PixelRect place{
        int(origin.x) + toPixels(placement.x, scale_), int(origin.y) + toPixels(placement.y, scale_),
        std::max(1, toPixels(placement.width, scale_)), std::max(1, toPixels(placement.height, scale_))};
    const PixelRect area = connection_->workArea();
    // Pushed back inside from the right and bottom first, so a menu larger than the screen shows its top
    // left.
    place.x = std::max(area.x, std::min(place.x, area.right() - place.width));
    place.y = std::max(area.y, std::min(place.y, area.bottom() - place.height));
    return place;
}

void Popup::move(const Rect& placement) {
    const PixelRect place = onScreen(placement);
    const std::uint32_t values[] = {std::uint32_t(place.x), std::uint32_t(place.y),
                                    std::uint32_t(place.width), std::uint32_t(place.height)};
    xcb_configure_window(connection_->xcb(), window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection_->xcb());
    loop_.redrawAll();
}

void Popup::handleEvent(const xcb_generic_event_t& event) {
    if (eventType(event) == XCB_EXPOSE) {
        loop_.redrawAll();
        return;
    }
    input_.handle(event); // may close us
}

} // namespace gui::x11
