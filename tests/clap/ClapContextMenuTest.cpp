// The editor's entries in a host's context menu of a parameter: given to the host's builder in order, with
// submenus around their entries and action ids that number the entries, and performed by those ids.
#include "clap/ClapContextMenu.h"
#include "editor/LumenorInterface.h"
#include "product/LumenorPlugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns each item that the menu code hands to a CLAP context-menu builder into one string, so a
// whole menu compares with a vector: an entry becomes "<action id> <label>" plus " (off)" when
// disabled, a submenu start "[<label>", its end "]" and a separator "-".
struct RecordingBuilder {
    std::vector<std::string> items;
    // The builder's ctx points back at this object, so a RecordingBuilder must stay where it is
    // once &builder has been passed out; a copy's ctx would still point at the original.
    clap_context_menu_builder_t builder{this, add, supports};

    static bool add(const clap_context_menu_builder_t* b, clap_context_menu_item_kind_t kind, const void* data) {
        auto& self = *static_cast<RecordingBuilder*>(b->ctx);
        switch (kind) {
        case CLAP_CONTEXT_MENU_ITEM_ENTRY: {
            const auto* e = static_cast<const clap_context_menu_entry_t*>(data);
            self.items.push_back(std::to_string(e->action_id) + " " + e->label + (e->is_enabled ? "" : " (off)"));
            break;
        }
        case CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU:
            self.items.push_back(std::string("[") + static_cast<const clap_context_menu_submenu_t*>(data)->label);
            break;
        case CLAP_CONTEXT_MENU_ITEM_END_SUBMENU: self.items.push_back("]"); break;
        case CLAP_CONTEXT_MENU_ITEM_SEPARATOR: self.items.push_back("-"); break;
        // Any other kind is reported as not added.
        default: return false;
        }
        return true;
    }
    // Claiming support for every kind means populate never leaves items out because the builder
    // lacks them.
    static bool supports(const clap_context_menu_builder_t*, clap_context_menu_item_kind_t) { return true; }
};

TEST(ClapContextMenu, TheEditorsEntriesReachTheBuilderNumberedAndRunByTheirIds) {
    LumenorPlugin model;
    // With one XLFO active, the "Add Modulation" submenu lists "XLFO 1" as an existing source
    // before its "New ..." entries.
    model.setParameterValue(model.xlfos.numActiveParameter().id(), 1.0f, 0);
    LumenorInterface editor(model);
    const clap_context_menu_target_t peak{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM,
                                          clap_id(model.filters.typedSet(0)->peak.id())};
    RecordingBuilder recorded;
    ASSERT_TRUE(clapmenu::populate(&editor, &peak, &recorded.builder));
    // Action ids run 0 to 6 across the submenu boundary: only entries take a number, never
    // separators or submenu markers.
    const std::vector<std::string> expected = {"-", "0 MIDI Learn", "[Add Modulation", "1 XLFO 1", "-",
                                               "2 New XY Controller", "3 New XLFO", "4 New Envelope Generator",
                                               "5 New Envelope Follower", "6 New MIDI Source", "]"};
    EXPECT_EQ(recorded.items, expected);

    // Id 1 is the "XLFO 1" entry, so performing it adds one modulation slot; id 99 matches no
    // entry and is refused.
    ASSERT_TRUE(clapmenu::perform(&editor, &peak, 1));
    EXPECT_EQ(model.slots.activeCount(), 1) << "XLFO 1 now modulates the peak";
    EXPECT_FALSE(clapmenu::perform(&editor, &peak, 99));

    const clap_context_menu_target_t global{CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL, 0};
    RecordingBuilder none;
    // A global target gives no entries, and populate reports false without passing anything to the
    // builder; a null editor is refused the same way.
    EXPECT_FALSE(clapmenu::populate(&editor, &global, &none.builder));
    EXPECT_TRUE(none.items.empty());
    EXPECT_FALSE(clapmenu::populate(nullptr, &peak, &none.builder)) << "no editor open";
}

} // namespace
