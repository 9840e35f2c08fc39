// The editor's top bar: the product's name; the preset display (the current preset's name, faded while the
// preset is modified; a click opens the Preset menu, a right-click its context menu) between the stepping
// arrows; the Undo, Redo, A/B and Copy commands; the MIDI and Help menus; the switches for the modulation
// area and the wide layout.
#pragma once

#include "gui/Button.h"

#include <functional>
#include <string>

class TopBar : public gui::Control {
public:
    // What the bar's controls ask for; menus get the rectangle (root coordinates) they open under.
    struct Actions {
        std::function<void()> undo, redo, compare, copy, previous, next, modulation, wide;
        std::function<void(const gui::Rect&)> presetMenu, presetContextMenu, midiMenu, helpMenu;
    };

    TopBar();
    void setActions(Actions actions) { actions_ = std::move(actions); }
    void setPreset(std::string name, bool modified);
    const std::string& presetName() const { return presetName_; }
    bool presetModified() const { return modified_; }
    // The commands' states: an unavailable command is drawn faded and ignores clicks.
    void setCommandStates(bool undo, bool redo, bool copy, int compareSlot);
    int compareSlot() const { return compareSlot_; }
    // The editor's view switches: the modulation area shown, the wide layout.
    void setViewStates(bool modulation, bool wide);
    // The opacity of a modified preset's name: 160/255 of the normal one, in the integers the editor uses.
    static int modifiedOpacity(int opacity);

    gui::Button& undoButton() { return *undo_; }
    gui::Button& redoButton() { return *redo_; }
    gui::Button& compareButton() { return *compare_; }
    gui::Button& copyButton() { return *copy_; }
    gui::Button& previousButton() { return *previous_; }
    gui::Button& nextButton() { return *next_; }
    gui::Button& midiButton() { return *midi_; }
    gui::Button& helpButton() { return *help_; }
    gui::Button& modulationButton() { return *modulation_; }
    gui::Button& wideButton() { return *wide_; }
    gui::Control& presetDisplay();

    void layout() override;
    void paint(gui::Canvas& canvas) override;
    gui::Rect presetField() const;

private:
    class PresetDisplay;

    Actions actions_;
    std::string presetName_;
    bool modified_ = false;
    int compareSlot_ = 0;
    gui::Button* previous_;
    gui::Button* next_;
    PresetDisplay* display_;
    gui::Button* undo_;
    gui::Button* redo_;
    gui::Button* compare_;
    gui::Button* copy_;
    gui::Button* midi_;
    gui::Button* help_;
    gui::Button* modulation_;
    gui::Button* wide_;
};
