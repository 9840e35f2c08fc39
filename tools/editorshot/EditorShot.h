// Pictures of the editor without a host: the product's model and editor built in this process, set from a
// preset file and parameter values, put into an interaction state (a control hovered or pressed, an option
// menu open), and drawn offscreen at a scale. Used by lumenor-editorshot and by the golden-image tests.
#pragma once

#include "gui/PixelBuffer.h"

#include <string>
#include <utility>
#include <vector>

struct EditorShot {
    std::string preset;                                   // a preset file; empty: the built-in defaults
    std::vector<std::pair<std::string, std::string>> set; // parameter name, value text
    bool wide = false;
    bool modulation = false;
    float scale = 1.0f;
    std::string hover;    // the name of a parameter whose control the pointer rests on
    std::string press;    // the name of a parameter whose control is held down (a knob being dragged)
    std::string openMenu; // the name of a parameter whose option menu is open
    int holdDot = 0;      // 1 … 4: that filter's dot on the display is held down
    std::string topMenu;  // "Preset", "MIDI", "Help" or "Filters": that menu of the editor is open
    std::string learn;    // MIDI Learn mode on, with this parameter's control selected ("-": none)
    std::string source;   // "XLFO 2", "EG 1", "EF 1", "MIDI 3", "XY 1": that source's panel is shown
    std::vector<std::string> ctrlClick; // parameters whose controls are Ctrl-clicked in turn (selects XLFO steps)
    float slotScroll = 0; // the modulation slots scrolled down by this many pixels (at most to the end)

    // Answers the picture, or an empty one with `error` set.
    gui::PixelBuffer render(std::string& error) const;
};
