// The five whole-plug-in cost scenarios: the settings a host sets by name and value text, and the input the
// plug-in receives (noise plus a saw, deterministic, or silence the host does not flag). Shared by the
// scenario benchmarks, the callgrind driver (bench/scenario) and the output reference test.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace scenarios {

using Settings = std::vector<std::pair<const char*, const char*>>; // parameter name, value text

struct Scenario {
    const char* key;  // short name for command lines and reference files
    const char* name; // label
    Settings settings;
    bool silent = false; // zero input that the host does not flag as constant
};

inline const std::vector<Scenario>& all() {
    static const std::vector<Scenario> list = {
        {"defaults", "defaults", {}},
        {"filter24",
         "one 24 dB filter at 1 kHz, peak 0.8",
         {{"Filter 1 Enabled", "Enabled"},
          {"Filter 1 Freq", "1 kHz"},
          {"Filter 1 Slope", "24"},
          {"Filter 1 Peak", "0.8"}}},
        {"xlfo48",
         "one 48 dB filter, one two-step XLFO on its cut-off",
         {{"Filter 1 Enabled", "Enabled"},
          {"Filter 1 Freq", "1 kHz"},
          {"Filter 1 Slope", "48"},
          {"Filter 1 Peak", "0.5"},
          {"Num Active XLFOs", "1"},
          {"Num Active XLFO 1 Steps", "2"},
          {"XLFO 1 Frequency", "2 Hz"},
          {"XLFO 1 Step 1 Value", "-1"},
          {"XLFO 1 Step 2 Value", "1"},
          {"Num Active Slots", "1"},
          {"Slot 1 Source", "XLFO 1"},
          {"Slot 1 Target", "Filter 1 Freq"}}},
        {"four48",
         "four 48 dB filters, four XLFOs, two EGs modulating",
         {{"Num Active Filters", "4"},        {"Routing", "2"},
          {"Filter 1 Enabled", "Enabled"},    {"Filter 2 Enabled", "Enabled"},
          {"Filter 3 Enabled", "Enabled"},    {"Filter 4 Enabled", "Enabled"},
          {"Filter 1 Slope", "48"},           {"Filter 2 Slope", "48"},
          {"Filter 3 Slope", "48"},           {"Filter 4 Slope", "48"},
          {"Filter 1 Freq", "500 Hz"},        {"Filter 2 Freq", "1 kHz"},
          {"Filter 3 Freq", "2 kHz"},         {"Filter 4 Freq", "4 kHz"},
          {"Filter 1 Peak", "0.6"},           {"Filter 3 Peak", "0.4"},
          {"Num Active XLFOs", "4"},          {"XLFO 1 Frequency", "0.5 Hz"},
          {"XLFO 2 Frequency", "1 Hz"},       {"XLFO 3 Frequency", "3 Hz"},
          {"XLFO 4 Frequency", "7 Hz"},       {"XLFO 1 Step 1 Value", "-1"},
          {"XLFO 2 Step 2 Value", "1"},       {"XLFO 3 Step 1 Value", "0.5"},
          {"XLFO 1 Step 1 Glide", "0.5"},     {"Num Active EGs", "2"},
          {"Num Active Slots", "6"},          {"Slot 1 Source", "XLFO 1"},
          {"Slot 1 Target", "Filter 1 Freq"}, {"Slot 2 Source", "XLFO 2"},
          {"Slot 2 Target", "Filter 2 Freq"}, {"Slot 3 Source", "XLFO 3"},
          {"Slot 3 Target", "Filter 3 Freq"}, {"Slot 4 Source", "XLFO 4"},
          {"Slot 4 Target", "Filter 4 Freq"}, {"Slot 5 Source", "EG 1"},
          {"Slot 5 Target", "Filter 1 Peak"}, {"Slot 6 Source", "EG 2"},
          {"Slot 6 Target", "Filter 2 Freq"}}},
        {"silent", "silent input, not flagged by the host", {}, true},
    };
    return list;
}

inline const Scenario* find(const char* key) {
    for (const Scenario& s : all()) {
        const char* a = s.key;
        const char* b = key;
        while (*a != 0 && *a == *b) ++a, ++b;
        if (*a == 0 && *b == 0) return &s;
    }
    return nullptr;
}

// Noise plus a 110 Hz saw at 48 kHz, different per channel, the same on every run: frame i of channel c.
class Input {
public:
    explicit Input(int channel) : noise_(1u + 7919u * static_cast<uint32_t>(channel)), phase_(0.25f * channel) {}
    float next() {
        noise_ = noise_ * 1664525u + 1013904223u;
        const float n = static_cast<float>(noise_ >> 8) / 8388608.0f - 1.0f;
        const float saw = 2.0f * phase_ - 1.0f;
        phase_ += 110.0f / 48000.0f;
        if (phase_ >= 1.0f) phase_ -= 1.0f;
        return 0.15f * n + 0.25f * saw;
    }

private:
    uint32_t noise_;
    float phase_;
};

} // namespace scenarios
