// A pop-up window (menus): a top-level override-redirect window on the root, placed from the editor's
// logical coordinates and moved to stay on the screen, drawn by a render loop of its own and holding the
// pointer and keyboard grabs, so a click anywhere else reaches its view as a press outside its bounds.
// Destroying it releases the grabs and closes the window.
#pragma once

#include "gui/RenderLoop.h"
#include "gui/View.h"
#include "gui/x11/X11Connection.h"
#include "gui/x11/X11Input.h"
#include "gui/x11/X11ShmSurface.h"

#include <memory>

namespace gui::x11 {

// Logical units to device pixels, the rule every size and place of the editor follows.
int toPixels(float logical, float scale);

class Popup final : public PopupWindow, public EventTarget, private InputTranslator::Owner {
public:
    Popup(std::shared_ptr<Connection> connection, xcb_window_t editor, float scale, View& view,
          const Rect& placement);
    ~Popup() override;
    void move(const Rect& placement) override;
    void handleEvent(const xcb_generic_event_t& event) override;

private:
    PixelRect onScreen(const Rect& placement);

    std::shared_ptr<Connection> connection_;
    xcb_window_t editor_;
    xcb_window_t window_;
    float scale_;
    ShmSurface surface_;
    RenderLoop loop_;
    InputTranslator input_;
};

} // namespace gui::x11
