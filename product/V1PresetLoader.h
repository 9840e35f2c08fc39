// The loader of first-generation presets ("QLum", versions 0 and 1): two filters with three modulation
// amounts each from one envelope and two LFOs, stored as 53 values (59 in version 1). After a successful
// load the values are converted: the LFOs become XLFOs, the amounts become modulation slots, unused
// sections return to their defaults and disabled filters leave the active list.
#pragma once

#include "persistence/CustomPresetLoader.h"

#include <array>

class LumenorPlugin;

class V1PresetLoader : public CustomPresetLoader {
public:
    static constexpr char kSignature[] = "QLum";
    static constexpr int kVersion0EntryCount = 53;
    static constexpr int kVersion1EntryCount = 59;

    // Old modulation sources, in the order of the amounts of one filter parameter.
    enum OldSource { EnvelopeSource = 0, Lfo1Source = 1, Lfo2Source = 2 };
    // Old filter parameters with modulation amounts, in stored order.
    enum OldTarget { FreqTarget = 0, PeakTarget = 1, PanTarget = 2 };
    // The values of one old LFO, in stored order.
    enum LfoValue { LfoRate = 0, LfoBalance, LfoShape, LfoSyncDivision, LfoSyncType, kLfoValueCount };

    // Main thread. `version` 0 or 1: version 1 adds the entries 53 … 58.
    V1PresetLoader(LumenorPlugin& plugin, IPresetInstance& instance, std::int32_t version);

    // The conversions, once every value loaded without error.
    void endLoad(std::int32_t version) override;

    // The XLFO Frequency (internal value) of an old LFO rate.
    static float convertedRate(float oldRate);

private:
    // Held entries.
    struct Held {
        // [filter][old target × 3 + old source]
        std::array<std::array<float, 9>, 2> amounts{};
        std::array<std::array<float, kLfoValueCount>, 2> lfos{};
        float triggerMode = 0.0f;
        std::array<float, 2> sixthLfoValues{};
        std::array<float, 2> keyboardTracking{};
        float unused = 0.0f;
    };

    void convertModulation(std::int32_t version);
    // Creates XLFO n = Num Active XLFOs from old LFO `lfo`; answers its source number, -1 when none is free.
    int createXLFO(int lfo);
    int createConstantXLFO();
    void addSlot(int source, int target, float level, bool inverted);
    void removeDisabledFilters();

    LumenorPlugin& plugin_;
    std::int32_t version_;
    Held held_;
};
