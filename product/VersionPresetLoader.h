// The loader of version-1 presets of this product ("QL2m" version 1): 660 values, without the parameters
// added later (filter Delay, Routing Mode, Audition Signal, the extension sets, the XY controllers), and
// with the modulation targets numbered before the filters gained their Delay target. After a successful
// load the missing parameters take their defaults, the slot targets are renumbered, and the EG thresholds
// follow the input gain, which version 1 applied after the level detection.
#pragma once

#include "persistence/CustomPresetLoader.h"

class LumenorPlugin;

class VersionPresetLoader : public CustomPresetLoader {
public:
    static constexpr std::int32_t kVersion = 1;
    static constexpr int kEntryCount = 660;

    // Main thread. `instance` is the plug-in's preset interface (batch, settings, name).
    VersionPresetLoader(LumenorPlugin& plugin, IPresetInstance& instance);

    // The conversions, once every value loaded without error.
    void endLoad(std::int32_t version) override;

private:
    LumenorPlugin& plugin_;
};
