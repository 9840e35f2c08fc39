// The sections whose settings can be stored and recalled on their own as section presets: the filter
// block, one XLFO, one envelope generator, one envelope follower, one MIDI source, the modulation slots.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

class LumenorParameters;
class PresetParameterCollection;

struct LumenorSectionDeclaration {
    const char* name;      // also the name of the section's preset folder
    const char* extension; // with its dot
    int instances;
};

// In registration order; the row is the section's index everywhere.
inline constexpr std::array<LumenorSectionDeclaration, 6> kLumenorSections{{
    {"Filters", ".filters", 1},
    {"XLFO", ".xlfo", 6},
    {"EG", ".eg", 6},
    {"EF", ".ef", 4},
    {"MIDI", ".midi", 10},
    {"Slots", ".slots", 1},
}};

inline constexpr int kLumenorSectionCount = static_cast<int>(kLumenorSections.size());

// The section save dialog's file types ("... (*.xlfo)|*.xlfo|All Files (*.*)|*.*") and its default
// extension, without the dot.
std::string sectionPresetFileTypes(int row);
std::string sectionPresetDefaultExtension(int row);

// Main thread, set-up: one collection per instance of section `row`, holding the section's parameters in
// the order section presets store them.
std::vector<std::unique_ptr<PresetParameterCollection>> buildSectionCollections(LumenorParameters& parameters,
                                                                                int row);
