/*
 * Offers an editor view's parameter menu through the CLAP context-menu extension and runs the
 * entry the host reports as chosen. populate() copies the menu under the view's lock and feeds it
 * to the host's builder. perform() rebuilds the menu under the lock and maps the action id back to
 * an entry. Both walks number entries depth-first, skipping separators and submenu headers. An id
 * therefore reaches the intended entry only while parameterMenu returns the same structure for
 * both calls.
 */
#include "clap/ClapContextMenu.h"

#include "editor/EditorView.h"
#include "gui/Menu.h"

#include <functional>
#include <mutex>

namespace clapmenu {

namespace {

// Only a parameter target that has a view gets a menu.
bool parameterTarget(EditorView* view, const clap_context_menu_target_t* target) {
    return view && target && target->kind == CLAP_CONTEXT_MENU_TARGET_KIND_PARAM;
}

// Walks entries in action-id order: submenus open and close around their entries.
bool add(const clap_context_menu_builder_t* builder, const gui::Menu& menu, clap_id& next) {
    for (const gui::MenuItem& item : menu) {
        bool added = true;
        if (item.separator) {
            added = builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_SEPARATOR, nullptr);
        } else if (!item.submenu.empty()) {
            const clap_context_menu_submenu_t submenu{item.title.c_str(), item.enabled};
            added = builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, &submenu) &&
                    add(builder, item.submenu, next) &&
                    builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr);
        } else if (item.checked) {
            // Checked and plain entries both take the next id, so find() counts them alike.
            const clap_context_menu_check_entry_t entry{item.title.c_str(), item.enabled, true, next++};
            added = builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, &entry);
        } else {
            const clap_context_menu_entry_t entry{item.title.c_str(), item.enabled, next++};
            added = builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_ENTRY, &entry);
        }
        if (!added) return false;
    }
    return true;
}

// Counts remaining down in the same order add() hands out ids. For [A, separator, submenu{B, C},
// D] the ids are A=0, B=1, C=2, D=3, and action 2 passes A (2→1) and B (1→0), then returns C.
const gui::MenuItem* find(const gui::Menu& menu, clap_id& remaining) {
    for (const gui::MenuItem& item : menu) {
        if (item.separator) continue;
        if (!item.submenu.empty()) {
            if (const gui::MenuItem* found = find(item.submenu, remaining)) return found;
            continue;
        }
        if (remaining == 0) return &item;
        --remaining;
    }
    return nullptr;
}

} // namespace

bool populate(EditorView* view, const clap_context_menu_target_t* target, const clap_context_menu_builder_t* builder) {
    if (!parameterTarget(view, target) || !builder || !builder->add_item) return false;
    gui::Menu menu;
    {
        std::lock_guard guard(view->lock());
        menu = view->parameterMenu(int(target->id));
    }
    // An empty menu adds nothing, not even the separator, and still reports success.
    if (menu.empty()) return true;
    // Ids restart at 0 on every populate, matching the count find() starts from in perform().
    clap_id next = 0;
    builder->add_item(builder, CLAP_CONTEXT_MENU_ITEM_SEPARATOR, nullptr);
    return add(builder, menu, next);
}

bool perform(EditorView* view, const clap_context_menu_target_t* target, clap_id action) {
    if (!parameterTarget(view, target)) return false;
    std::function<void()> run;
    {
        std::lock_guard guard(view->lock());
        const gui::Menu menu = view->parameterMenu(int(target->id));
        clap_id remaining = action;
        const gui::MenuItem* item = find(menu, remaining);
        // Unknown ids, disabled entries and entries without an action all return false.
        if (!item || !item->enabled || !item->action) return false;
        run = item->action;
        // The action runs while the view's lock is still held.
        run();
    }
    return true;
}

} // namespace clapmenu
