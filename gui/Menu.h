// Pop-up menus: the items (with submenus, check marks, separators and disabled entries), the panel that
// draws and navigates them (mouse and keyboard: arrows, Enter, Escape), and opening a menu from a control.
// In a window a menu is a top-level pop-up window, never clipped by the editor; offscreen (tests, pictures)
// it is a layer over the editor.
#pragma once

#include "gui/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class RootControl;

struct MenuItem {
    std::string title;
    std::function<void()> action;
    bool checked = false;
    bool enabled = true;
    bool separator = false;
    std::vector<MenuItem> submenu; // items: this entry opens a submenu

    static MenuItem separatorItem() {
        MenuItem item;
        item.separator = true;
        item.enabled = false;
        return item;
    }
    bool hasSubmenu() const { return !submenu.empty(); }
    bool selectable() const { return !separator && enabled; }
};

using Menu = std::vector<MenuItem>;

class MenuSession;

// One level of an open menu.
class MenuPanel : public Control {
public:
    static constexpr float kItemHeight = 22.0f;
    static constexpr float kSeparatorHeight = 9.0f;
    static constexpr float kPadding = 4.0f;

    MenuPanel(MenuSession& session, Menu items, int level);

    // The panel's size for its items.
    Size preferredSize() const;
    const Menu& items() const { return items_; }
    int highlighted() const { return highlighted_; }
    void highlight(int index);
    // The item's rectangle in the panel.
    Rect itemRect(int index) const;
    int itemAt(Point local) const;

    void paint(Canvas& canvas) override;
    bool onMouseDown(const MouseEvent& event) override;
    void onMouseMove(const MouseEvent& event) override;
    bool onKey(const KeyEvent& event) override;
    // Chooses an item: its action (after the menu closed) or its submenu.
    void activate(int index);

private:
    int step(int from, int direction) const;

    MenuSession& session_;
    Menu items_;
    int level_;
    int highlighted_ = -1;
};

// An open menu and its submenus, from the control that opened it until a choice or a dismissal.
class MenuSession {
public:
    // Opens `items` below `anchor` (root coordinates of `root`), or above it when there is no room.
    static void open(RootControl& root, const Rect& anchor, Menu items);
    // The session open in `root`, if any.
    static MenuSession* current(RootControl& root);

    ~MenuSession();
    RootControl& root() const { return root_; }
    int depth() const { return int(levels_.size()); }
    MenuPanel* panel(int level) const;

    // A level opens a submenu next to one of its items; closing a level closes those above it.
    void openSubmenu(int level, int itemIndex);
    void closeFrom(int level);
    // Ends the session; `action` runs afterwards on the window's thread.
    void finish(std::function<void()> action = {});

private:
    struct Level;
    MenuSession(RootControl& root);
    void openLevel(Menu items, const Rect& anchor, bool beside);

    RootControl& root_;
    std::vector<std::unique_ptr<Level>> levels_;
    bool finished_ = false;
};

} // namespace gui
