/*
 * Menus open, lay out and route input here. MenuSession::open replaces any running session on the
 * editor root and opens the first level; each further level comes from openSubmenu beside an item
 * of the level below, and closeFrom pops levels from the top. With a host, each level is a
 * MenuWindow holding its MenuPanel inside a popup window; without one, it is a MenuLayer on the
 * editor's modal stack with the panel at its placement. Both route a click to the highest level
 * under the pointer and keys to the top panel, and a click on no panel ends the session. Windows
 * and the session itself are released through posted tasks, so they outlive the event that closed
 * them.
 */
#include "gui/Menu.h"

#include "gui/RootControl.h"
#include "gui/Theme.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// The check mark's column on the left and the submenu arrow's on the right frame each title; no
// panel is narrower than kMinimumWidth.
constexpr float kCheckWidth = 20.0f;
constexpr float kArrowWidth = 18.0f;
constexpr float kMinimumWidth = 120.0f;

// Disabled items use the secondary text colour at alpha 150. Measuring always uses the enabled
// style, so a panel's width does not depend on which items are enabled.
TextStyle itemStyle(bool enabled) {
    TextStyle s;
    s.size = theme::valueSize;
    s.color = enabled ? theme::text : theme::secondaryText.withAlpha(150);
    return s;
}

} // namespace

// A level shown offscreen: the panel over the whole editor, so a click beside it ends the menu.
class MenuLayer : public Control {
public:
    explicit MenuLayer(MenuSession& session) : session_(session) {}
    // Answering every point lets the full-size layer catch clicks outside the panels, which end
    // the menu.
    bool hitTest(Point) const override { return true; }
    bool onMouseDown(const MouseEvent& event) override;
    bool onKey(const KeyEvent& event) override;

private:
    MenuSession& session_;
};

// A level shown in a pop-up window: a root of its own that shares the editor's lock.
class MenuWindow : public RootControl {
public:
    MenuWindow(MenuSession& session, Size size, std::recursive_mutex& sharedLock)
        : RootControl(size, &sharedLock), session_(session) {
        setBackground(theme::raised);
    }
    void mouseDown(const MouseEvent& event) override;
    bool key(const KeyEvent& event) override;
    // The window's place in the same coordinates as Level::placement; mouseDown adds it to turn
    // window-local points into those coordinates.
    Rect placement;

private:
    MenuSession& session_;
};

// Each level sets either layer (offscreen) or window and popup (in a window). panel is not owned
// here: it points into whichever of them holds it.
struct MenuSession::Level {
    MenuPanel* panel = nullptr;
    Control* layer = nullptr;                  // offscreen
    std::unique_ptr<MenuWindow> window;        // in a window
    std::unique_ptr<PopupWindow> popup;
    Rect placement;                            // root coordinates of the editor
};

MenuPanel::MenuPanel(MenuSession& session, Menu items, int level)
    : session_(session), items_(std::move(items)), level_(level) {}

// Width is the widest title plus both columns and 8 pixels of slack. Height is the padding above
// and below plus each row: three items and one separator give 4·2 + 3·22 + 9 = 83. Both are
// rounded up to whole pixels.
Size MenuPanel::preferredSize() const {
    float width = kMinimumWidth;
    float height = 2 * kPadding;
    for (const MenuItem& item : items_) {
        if (item.separator) {
            height += kSeparatorHeight;
            continue;
        }
        height += kItemHeight;
        width = std::max(width, kCheckWidth + Canvas::measureText(item.title, itemStyle(true)) + kArrowWidth + 8.0f);
    }
    return {std::ceil(width), std::ceil(height)};
}

// Rows stack from the top padding, so each call walks the items before index. With [A, separator,
// B], B starts at y = 4 + 22 + 9 = 35. An out-of-range index gives an empty rectangle.
Rect MenuPanel::itemRect(int index) const {
    float y = kPadding;
    for (int i = 0; i < int(items_.size()); ++i) {
        const float h = items_[std::size_t(i)].separator ? kSeparatorHeight : kItemHeight;
        if (i == index) return {kPadding, y, bounds().width - 2 * kPadding, h};
        y += h;
    }
    return {};
}

// -1 when the point is on no row, for example in the padding.
int MenuPanel::itemAt(Point local) const {
    for (int i = 0; i < int(items_.size()); ++i)
        if (itemRect(i).contains(local)) return i;
    return -1;
}

// Repaints only on a change; -1 clears the highlight.
void MenuPanel::highlight(int index) {
    if (index == highlighted_) return;
    highlighted_ = index;
    invalidate();
}

void MenuPanel::paint(Canvas& canvas) {
    const Rect box = localBounds();
    canvas.fillRoundedRect(box, 5.0f, theme::raised);
    StrokeStyle outline;
    canvas.strokeRoundedRect(box.inset(0.5f), 5.0f, outline, theme::hairline);
    for (int i = 0; i < int(items_.size()); ++i) {
        const MenuItem& item = items_[std::size_t(i)];
        const Rect r = itemRect(i);
        if (item.separator) {
            // A 1-pixel line across the middle of the row, inset 6 pixels on each side.
            canvas.fillRect({r.x + 6.0f, r.y + std::floor(r.height * 0.5f), r.width - 12.0f, 1.0f}, theme::hairline);
            continue;
        }
        if (i == highlighted_ && item.enabled) canvas.fillRoundedRect(r, 3.0f, theme::hairline);
        const TextStyle style = itemStyle(item.enabled);
        if (item.checked) {
            Path tick;
            const float cx = r.x + 10.0f, cy = r.y + r.height * 0.5f;
            tick.moveTo({cx - 4.0f, cy});
            tick.lineTo({cx - 1.0f, cy + 3.0f});
            tick.lineTo({cx + 4.5f, cy - 3.5f});
            StrokeStyle line;
            line.width = 1.6f;
            line.cap = LineCap::Round;
            line.join = LineJoin::Round;
            canvas.strokePath(tick, line, style.color);
        }
        canvas.drawText(item.title, {r.x + kCheckWidth, r.y, r.width - kCheckWidth - kArrowWidth, r.height}, style,
                        HAlign::Left);
        if (item.hasSubmenu()) {
            Path arrow;
            const float ax = r.right() - 10.0f, ay = r.y + r.height * 0.5f;
            arrow.moveTo({ax - 3.0f, ay - 4.0f});
            arrow.lineTo({ax + 1.0f, ay});
            arrow.lineTo({ax - 3.0f, ay + 4.0f});
            StrokeStyle line;
            line.width = 1.4f;
            line.cap = LineCap::Round;
            line.join = LineJoin::Round;
            canvas.strokePath(arrow, line, style.color);
        }
    }
}

// A click on a separator, a disabled item or the padding does nothing, because activate ignores
// it.
bool MenuPanel::onMouseDown(const MouseEvent& event) {
    const int index = itemAt(event.position);
    if (index >= 0) activate(index);
    return false;
}

// Hovering a separator or disabled item keeps the current highlight and submenus. A submenu item
// opens its submenu; any other item closes the submenus above this level.
void MenuPanel::onMouseMove(const MouseEvent& event) {
    const int index = itemAt(event.position);
    if (index < 0 || !items_[std::size_t(index)].selectable()) return;
    highlight(index);
    if (items_[std::size_t(index)].hasSubmenu())
        session_.openSubmenu(level_, index);
    else
        session_.closeFrom(level_ + 1);
}

// Walks in direction from `from`, wrapping at both ends, to the next selectable item. The double
// modulo keeps negative sums in range: from 0 stepping -1 over four items gives 3. With no
// selectable item it returns `from`, and with no items the loop never runs, so nothing is taken
// modulo zero.
int MenuPanel::step(int from, int direction) const {
    const int count = int(items_.size());
    for (int n = 1; n <= count; ++n) {
        const int i = ((from + direction * n) % count + count) % count;
        if (items_[std::size_t(i)].selectable()) return i;
    }
    return from;
}

// Every key is reported as handled, so none reaches the controls behind the menu.
bool MenuPanel::onKey(const KeyEvent& event) {
    switch (event.key) {
    // With nothing highlighted, Up wraps from 0 to the last selectable item and Down starts from
    // -1, landing on the first.
    case Key::Up:
        highlight(step(highlighted_ < 0 ? 0 : highlighted_, -1));
        return true;
    case Key::Down:
        highlight(step(highlighted_ < 0 ? -1 : highlighted_, +1));
        return true;
    case Key::Right:
        if (highlighted_ >= 0 && items_[std::size_t(highlighted_)].hasSubmenu()) activate(highlighted_);
        return true;
    // Left and Escape close this level and those above it; Escape on the first level ends the
    // whole session.
    case Key::Left:
        if (level_ > 0) session_.closeFrom(level_);
        return true;
    case Key::Escape:
        if (level_ > 0)
            session_.closeFrom(level_);
        else
            session_.finish();
        return true;
    case Key::Character:
        if ((event.character == '\r' || event.character == ' ') && highlighted_ >= 0) activate(highlighted_);
        return true;
    default:
        return true;
    }
}

// A submenu item opens its submenu and highlights that submenu's first selectable item, so the
// keyboard can go on inside it. Any other item ends the session and hands its action to finish,
// which posts it.
void MenuPanel::activate(int index) {
    if (index < 0 || index >= int(items_.size()) || !items_[std::size_t(index)].selectable()) return;
    const MenuItem& item = items_[std::size_t(index)];
    highlight(index);
    if (item.hasSubmenu()) {
        session_.openSubmenu(level_, index);
        if (MenuPanel* sub = session_.panel(level_ + 1)) sub->highlight(sub->step(-1, +1));
        return;
    }
    session_.finish(item.action);
}

// Levels are tried from the top, so an overlapping submenu wins. A hit closes the levels above the
// hit panel, then passes the click on in that panel's coordinates; a miss on every level ends the
// session.
bool MenuLayer::onMouseDown(const MouseEvent& event) {
    const Point at = toRoot(event.position);
    for (int level = session_.depth() - 1; level >= 0; --level) {
        MenuPanel* panel = session_.panel(level);
        if (panel && panel->rectInRoot().contains(at)) {
            session_.closeFrom(level + 1);
            MouseEvent local = event;
            local.position = panel->fromRoot(at);
            panel->onMouseDown(local);
            return false;
        }
    }
    session_.finish();
    return false;
}

bool MenuLayer::onKey(const KeyEvent& event) {
    // With no panel (depth 0) the key is swallowed.
    if (MenuPanel* top = session_.panel(session_.depth() - 1)) return top->onKey(event);
    return true;
}

// Every level is a MenuWindow in this mode, so each panel's root is cast to one and its placement
// tested. The hit window gets the click through the base RootControl::mouseDown rather than this
// override; when the hit window is this one, calling the override again would route the same click
// endlessly.
void MenuWindow::mouseDown(const MouseEvent& event) {
    const Point at{event.position.x + placement.x, event.position.y + placement.y};
    for (int level = session_.depth() - 1; level >= 0; --level) {
        MenuPanel* panel = session_.panel(level);
        if (!panel) continue;
        RootControl* owner = panel->root();
        const Rect where = static_cast<MenuWindow*>(owner)->placement;
        if (where.contains(at)) {
            session_.closeFrom(level + 1);
            owner->RootControl::mouseDown({{at.x - where.x, at.y - where.y}, event.modifiers, event.button});
            return;
        }
    }
    session_.finish();
}

bool MenuWindow::key(const KeyEvent& event) {
    // Posted work (the chosen command, closing this window) runs at the editor root's next event or idle.
    if (MenuPanel* top = session_.panel(session_.depth() - 1)) top->onKey(event);
    return true;
}

MenuSession::MenuSession(RootControl& root) : root_(root) {}

// Closes one level at a time, from the top.
MenuSession::~MenuSession() {
    while (!levels_.empty())
        closeFrom(int(levels_.size()) - 1);
}

// Finishing the running session first makes it hand itself from the root to a posted release
// before the new session takes the root's slot. The constructor is private, hence new rather than
// make_unique.
void MenuSession::open(RootControl& root, const Rect& anchor, Menu items) {
    if (MenuSession* running = current(root)) running->finish();
    auto session = std::unique_ptr<MenuSession>(new MenuSession(root));
    MenuSession& opened = *session;
    root.setMenuSession(std::move(session));
    opened.openLevel(std::move(items), anchor, false);
}

// A finished session may still be held until its posted release runs; it counts as none.
MenuSession* MenuSession::current(RootControl& root) {
    MenuSession* session = root.menuSession();
    return session && !session->finished_ ? session : nullptr;
}

MenuPanel* MenuSession::panel(int level) const {
    return level >= 0 && level < int(levels_.size()) ? levels_[std::size_t(level)]->panel : nullptr;
}

void MenuSession::openLevel(Menu items, const Rect& anchor, bool beside) {
    auto level = std::make_unique<Level>();
    const int index = int(levels_.size());
    auto panel = std::make_unique<MenuPanel>(*this, std::move(items), index);
    const Size size = panel->preferredSize();
    Rect area = root_.localBounds();
    if (ViewHost* host = root_.host()) area = host->screenArea();
    // Below the anchor (a submenu beside it), else above (before it); always inside the area.
    Rect place{beside ? anchor.right() - 2.0f : anchor.x, beside ? anchor.y - MenuPanel::kPadding : anchor.bottom() + 2.0f,
               size.width, size.height};
    // Anchor {100, 50, 80, 20}, panel 120×83, area 800×600: below gives y = 72. If the area's
    // bottom were 140, the panel would end at 155, so it goes above at 50 − 2 − 83 = −35, which
    // the clamp below raises to 0. A submenu instead aligns its bottom with the area's, and moves
    // to the left of its item when it would run off the right.
    if (place.bottom() > area.bottom()) place.y = beside ? area.bottom() - size.height : anchor.y - 2.0f - size.height;
    if (place.right() > area.right()) place.x = beside ? anchor.x - size.width + 2.0f : area.right() - size.width;
    // The top-left clamp comes last, so a panel larger than the area stays visible from its
    // top-left corner.
    place.x = std::max(place.x, area.x);
    place.y = std::max(place.y, area.y);
    level->placement = place;

    // The window is only as big as the panel, which sits at its origin; the popup places the
    // window at place.
    if (ViewHost* host = root_.host()) {
        level->window = std::make_unique<MenuWindow>(*this, size, root_.lock());
        level->window->placement = place;
        level->window->setHost(nullptr);
        panel->setBounds({0.0f, 0.0f, size.width, size.height});
        level->panel = &level->window->add(std::move(panel));
        level->popup = host->openPopup(*level->window, place);
    } else {
        // The layer covers the whole editor, with the panel at place inside it.
        auto layer = std::make_unique<MenuLayer>(*this);
        layer->setBounds(root_.localBounds());
        panel->setBounds(place);
        level->panel = &layer->add(std::move(panel));
        level->layer = &root_.pushModal(std::move(layer));
    }
    levels_.push_back(std::move(level));
}

void MenuSession::openSubmenu(int level, int itemIndex) {
    MenuPanel* parent = panel(level);
    if (!parent || itemIndex < 0 || itemIndex >= int(parent->items().size())) return;
    if (int(levels_.size()) > level + 1 && levels_[std::size_t(level + 1)]->panel &&
        levels_[std::size_t(level)]->panel->highlighted() == itemIndex)
        return; // already open
    // Any other submenu of this level closes first. The anchor is the item's rectangle moved by
    // the parent's placement, so the submenu lands beside that item.
    closeFrom(level + 1);
    const Rect item = parent->itemRect(itemIndex);
    const Rect& at = levels_[std::size_t(level)]->placement;
    openLevel(parent->items()[std::size_t(itemIndex)].submenu, item.translated(at.x, at.y), true);
}

// A negative level counts as 0. Each closing level leaves the modal stack or closes its popup
// first; its window then goes to a posted task that keeps it alive until that task runs.
void MenuSession::closeFrom(int level) {
    while (int(levels_.size()) > std::max(level, 0)) {
        std::unique_ptr<Level> closing = std::move(levels_.back());
        levels_.pop_back();
        if (closing->layer) root_.removeModal(*closing->layer);
        closing->popup.reset();
        if (closing->window) {
            // The window may be inside one of its own event handlers: it goes after the event.
            std::shared_ptr<MenuWindow> window(closing->window.release());
            root_.post([window] {});
        }
    }
}

// Only the first call acts. Afterwards the root gives up its owning pointer, which a posted task
// keeps, so `this` stays valid for the rest of the event that called finish.
void MenuSession::finish(std::function<void()> action) {
    if (finished_) return;
    finished_ = true;
    closeFrom(0);
    RootControl& root = root_;
    // The action runs from the root's queue after the menus are gone, not inside the click or key
    // that chose it.
    if (action) root.post(std::move(action));
    // The session itself goes after the event that ended it.
    if (root.menuSession() == this) {
        std::shared_ptr<MenuSession> self(root.takeMenuSession());
        root.post([self] {});
    }
}

} // namespace gui
