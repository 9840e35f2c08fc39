// What a factory preset sets up, read from an instance that loaded it through the product's load chain:
// the routing in effect, the filters and characteristics in use, the modulation that acts (active slots
// with a source and a target, not bypassed) and what the sources listen to. The library's coverage, the
// renders' performance and the near-duplicate check all read these facts.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

class LumenorPlugin;

namespace library {

// The source kinds as the library counts them.
enum class SourceKind { XY, XLFO, EG, EF, MIDI };
inline constexpr int kSourceKindCount = 5;
inline constexpr const char* kSourceKindNames[kSourceKindCount] = {"XY", "XLFO", "EG", "EF", "MIDI"};

SourceKind kindOfSource(int source);

struct PresetFacts {
    struct Slot {
        int index = 0; // 0-based
        int source = -1, target = -1;
    };

    int routingMode = 0;    // 0 Stereo, 1 Per Channel, 2 Mid/Side
    int configuration = 0;  // the filter topology in effect, 0…7
    int filtersInUse = 0;   // enabled filters among the active ones
    std::array<bool, 11> characteristics{};
    std::vector<Slot> slots; // the slots that modulate
    std::set<int> sources;   // the sources of those slots
    std::array<bool, kSourceKindCount> kinds{};
    bool tempoSynced = false; // a synced XLFO modulates
    bool sideChain = false;   // side-chain EF or EG modulates, or the side chain is auditioned
    bool midi = false;        // note-triggered EG or XLFO, or a MIDI source modulates
    std::vector<int> controllers;  // controller numbers the modulating MIDI sources listen to
    std::vector<int> xyParameters; // ids of the XY axes that modulate
    std::vector<float> values;     // every parameter's value, by id
    std::vector<bool> relevant;    // whether the parameter can affect the sound (by id)
};

PresetFacts factsOf(const LumenorPlugin& plugin);

// Loads a preset file through the product's load chain; an error text when it fails.
std::optional<std::string> loadPresetFile(LumenorPlugin& plugin, const std::string& path);

// The distance between two presets: over the parameters either of them can hear, a choice that differs
// counts 1, a continuous value its difference as a fraction of its range; a different routing mode or
// topology counts 2 more.
double presetDistance(const PresetFacts& a, const PresetFacts& b, const LumenorPlugin& layout);

} // namespace library
