// The modulation section under the filters (shown with "ShowModulation"): the source bar at the left, the
// selected source's panel in the middle, the slots at the right.
#pragma once

#include "editor/ModulationScrollStrip.h"
#include "editor/SourceController.h"
#include "editor/SourcePanel.h"

#include <array>
#include <functional>
#include <memory>

class ModulationSection : public gui::Control {
public:
    struct Actions {
        // The section preset menu of a row of the section table, for one instance.
        std::function<void(int row, int instance, const gui::Rect& anchor)> sectionMenu;
        // The menu itself, for menus that hold it as a submenu.
        std::function<gui::Menu(int row, int instance)> sectionPresets;
    };

    explicit ModulationSection(ModulationContext& context);

    void setActions(Actions actions);
    SourceController& sources() { return *sources_; }
    // The panel object of a kind (it shows the selected set of that kind), or null.
    SourcePanel* panel(SourceKind kind) const { return panels_[std::size_t(kind)]; }
    ModulationScrollStrip& slotArea() { return *slotArea_; }

    // Shows a source's panel; a set that is not in use selects nothing.
    void select(SourceController::Selection selection);
    // After parameter changes: the sources in use, the selection, the panels' layout.
    void refresh();
    // Render thread, under the tree's lock, at most 60 times a second: moving displays.
    void showLive();

    void layout() override;
    void paint(gui::Canvas& canvas) override;

private:
    void removeSource(SourceController::Selection selection);
    gui::Rect panelFrame() const;

    ModulationContext& context_;
    Actions actions_;
    SourceController* sources_;
    std::array<SourcePanel*, 5> panels_{};
    gui::Button* presets_;
    gui::Button* remove_;
    ModulationScrollStrip* slotArea_;
};

// The panel of each kind (editor/SourcePanels.cpp); null for a kind without one.
std::unique_ptr<SourcePanel> makeSourcePanel(SourceKind kind, ModulationContext& context);
