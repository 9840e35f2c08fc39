// Test support for the product's presets: a preset interface over a LumenorPlugin (the role the model
// plays in the plug-in), the stored orders of the older formats written out from their tables, and byte
// builders for them.
#pragma once

#include "persistence/BinaryMemoryReader.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorPresetLoading.h"

#include "tests/persistence/FakePresetInstance.h"
#include "tests/persistence/PresetTestRig.h"

#include <array>
#include <map>
#include <random>
#include <vector>

namespace lumenor_preset_test {

// Every parameter of `collection` at a random value of its range (choices at a random index), in one batch.
inline void randomise(LumenorPlugin& plugin, const ParameterCollection& collection, std::uint32_t seed) {
    std::mt19937 generator(seed);
    plugin.beginParameterBatch();
    for (int i = 0; i < collection.count(); ++i) {
        AbstractPluginParameter& parameter = *collection.parameter(i);
        if (parameter.isStepped()) {
            std::uniform_int_distribution<int> index(static_cast<int>(parameter.minimum()),
                                                     static_cast<int>(parameter.maximum()));
            parameter.setValue(static_cast<float>(index(generator)), 0);
        } else {
            std::uniform_real_distribution<float> value(parameter.minimum(), parameter.maximum());
            parameter.setValue(value(generator), 0);
        }
    }
    plugin.endParameterBatch();
}

// The whole instance.
inline void randomise(LumenorPlugin& plugin, std::uint32_t seed) {
    randomise(plugin, plugin.parameterCollection(), seed);
}

// The fake instance, with the plug-in's batch around every load.
class PluginPresetInstance : public FakePresetInstance {
public:
    explicit PluginPresetInstance(LumenorPlugin& plugin) : FakePresetInstance(plugin.parameterCount()) {
        onBegin = [&plugin] { plugin.beginParameterBatch(); };
        onEnd = [&plugin] { plugin.endParameterBatch(); };
    }
};

inline ErrorResult loadInto(LumenorPlugin& plugin, FakePresetInstance& instance, const Bytes& bytes) {
    BinaryMemoryReader reader(bytes);
    return loadLumenorPreset(plugin, instance, reader);
}

// The 660 ids of a "QL2m" version-1 preset in stored order: globals without Routing Mode, the
// filters without Delay, the XLFO, EG, EF and MIDI source lists, Receive MIDI, Auto Mute, the slots.
inline std::vector<int> version1StoredIds() {
    std::vector<int> ids = {0, 1, 2, 3, 4, 5, 7};
    for (int filter = 0; filter < 4; ++filter)
        for (const int offset : {0, 1, 2, 3, 4, 5, 7, 8})
            ids.push_back(8 + 9 * filter + offset);
    for (int id = 44; id <= 543; ++id)
        ids.push_back(id);
    for (int id = 545; id <= 665; ++id)
        ids.push_back(id);
    return ids;
}

// A version-1 preset: the plug-in's defaults, with the given values by id.
inline Bytes version1Preset(const std::map<int, float>& values) {
    LumenorPlugin defaults;
    std::vector<float> stored;
    for (const int id : version1StoredIds()) {
        const auto found = values.find(id);
        stored.push_back(found != values.end() ? found->second : defaults.parameter(id)->defaultValue());
    }
    return preset_test::presetBytes("QL2m", 1, stored);
}

// First-generation entries, by their stored index.
inline constexpr int InputGain = 0, OutputGain = 1, Mix = 2, Routing = 3;
// Filter entries are the filter's first entry + a field; amounts are the first amount + old target × 3 + old
// source.
inline constexpr int Filter1 = 4, Filter1Amounts = 11, Filter2 = 20, Filter2Amounts = 27;
// LFO entries are the LFO's first entry + a field.
inline constexpr int Lfo1 = 36, Lfo2 = 41;
inline constexpr int EGThreshold = 46, EGAttack = 47, EGDecay = 48, EGSustain = 49, EGRelease = 50;
inline constexpr int ReceiveMidi = 51, AutoMuteStored = 52, TriggerMode = 53;
inline constexpr int KeyboardTracking1 = 56, KeyboardTracking2 = 57;
inline constexpr int Enabled = 0, Characteristic = 1, Response = 2, Slope = 3, Freq = 4, Peak = 5, Pan = 6;
inline constexpr int Rate = 0, Balance = 1, Shape = 2, SyncDivision = 3, SyncType = 4;
enum OldTarget : int { FreqAmounts = 0, PeakAmounts = 1, PanAmounts = 2 };
enum OldSource : int { FromEG = 0, FromLfo1 = 1, FromLfo2 = 2 };

inline int amountEntry(int filter, OldTarget target, OldSource source) {
    return (filter == 0 ? Filter1Amounts : Filter2Amounts) + target * 3 + source;
}

// A plain first-generation preset: both filters enabled, no modulation.
struct V1Values {
    std::array<float, 59> values{};

    V1Values() {
        values[Mix] = 1.0f;
        for (const int filter : {Filter1, Filter2}) {
            values[filter + Enabled] = 1.0f;
            values[filter + Slope] = 2.0f;
            values[filter + Freq] = 0.5f;
            values[filter + Peak] = 0.2f;
        }
        values[EGThreshold] = 0.3f;
        values[EGAttack] = 0.1f;
        values[EGDecay] = 0.2f;
        values[EGSustain] = 0.6f;
        values[EGRelease] = 0.3f;
        values[Lfo1 + Rate] = 0.5f;
        values[Lfo2 + Rate] = 0.5f;
    }
    float& operator[](int entry) { return values[static_cast<std::size_t>(entry)]; }

    // `count` values under version `version`.
    Bytes bytes(std::int32_t version, int count) const {
        return preset_test::presetBytes("QLum", version,
                                        std::vector<float>(values.begin(), values.begin() + count));
    }
};

} // namespace lumenor_preset_test
