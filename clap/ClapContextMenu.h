// The plug-in's own entries in a host's context menu of a parameter (MIDI Learn, Add or Show Modulation):
// the open editor's menu for that parameter, given to the host's builder with action ids that number its
// entries in order. The host performs an id later; the menu is built again then, so nothing is kept.
//
// Thread: main thread.
#pragma once

#include "clap/abi/Gui.h"

class EditorView;

namespace clapmenu {

bool populate(EditorView* view, const clap_context_menu_target_t* target, const clap_context_menu_builder_t* builder);
bool perform(EditorView* view, const clap_context_menu_target_t* target, clap_id action);

} // namespace clapmenu
