// The slot area of the modulation section: a header with the slot menu ("Sort Slots") and a scrolling
// column of one slot view per slot in use (Num Active Slots). An empty area says what to do next.
// Structural edits (removing, sorting) go to the model and are one step to undo each.
#pragma once

#include <functional>

#include "editor/SourcePanel.h"
#include "editor/SourceSlotController.h"
#include "gui/Button.h"
#include "gui/Menu.h"
#include "gui/Panels.h"

#include <cstdint>
#include <string>
#include <vector>

class ModulationScrollStrip : public gui::Control {
public:
    static constexpr const char* kNoSourcesHint = "Click the Add Source button to create new modulation sources";
    static constexpr const char* kNoSlotsHint =
        "Drag and drop a source to a target knob to create modulation connections";

    explicit ModulationScrollStrip(ModulationContext& context);

    // After parameter changes: one view per slot in use, each showing its slot's connection.
    void refresh();
    // The hint the empty area shows, or empty while slots are in use.
    const char* hint() const;

    // "Sort Slots".
    gui::Menu slotMenu();
    // The slot section's presets, offered in the slot menu.
    void setPresetMenu(std::function<gui::Menu()> presets) { presets_ = std::move(presets); }
    void sortSlots();
    // Clears slot `slot`; the slots under it move up (and every slot that modulated its level goes too).
    void removeSlot(int slot);

    // The views of the slots in use, in slot order.
    int rowCount() const { return count_; }
    SourceSlotController& row(int slot) const { return *rows_[std::size_t(slot)]; }
    gui::ScrollStrip& scrollStrip() { return *strip_; }
    gui::Button& menuButton() { return *menu_; }

    void layout() override;
    void paint(gui::Canvas& canvas) override;

private:
    bool loopAt(int slot) const;

    ModulationContext& context_;
    gui::Button* menu_;
    gui::ScrollStrip* strip_;
    std::vector<SourceSlotController*> rows_; // the first count_ are in use
    int count_ = 0;
    bool sourcesInUse_ = false;
    mutable std::vector<std::uint8_t> visited_;
    mutable std::vector<int> pending_;
    std::function<gui::Menu()> presets_;
};
