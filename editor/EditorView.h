// What the plug-in shell knows of a product's editor: a view (the root of its controls) that asks the
// shell for a resize or the host's parameter menu through EditorHostRequests.
#pragma once

#include "gui/Menu.h"
#include "gui/RootControl.h"

// What the editor asks of the plug-in shell (the CLAP gui extension). Main thread.
class EditorHostRequests {
public:
    virtual ~EditorHostRequests() = default;
    // Logical units; answers whether the host agreed.
    virtual bool requestResize(gui::Size size) = 0;
    // The host's context menu for a parameter at a point of the editor (logical units).
    virtual bool showParameterContextMenu(int index, gui::Point position) = 0;
};

class EditorView : public gui::RootControl {
public:
    using gui::RootControl::RootControl;
    void setHostRequests(EditorHostRequests* requests) { requests_ = requests; }
    // The editor's own entries for a parameter's context menu (the host adds them to its own), under the
    // tree's lock. An entry's action runs under that lock too.
    virtual gui::Menu parameterMenu(int index) {
        (void)index;
        return {};
    }

protected:
    EditorHostRequests* requests_ = nullptr;
};
