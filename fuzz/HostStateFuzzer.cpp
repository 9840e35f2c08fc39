// The host's saved state (the parameter snapshot block, then the plug-in state block with its settings), as
// a host hands it back from a project. Checked beyond memory safety: a refused state changes nothing; an
// accepted one leaves every parameter finite and within its range, and saving it, loading that into another
// fresh instance and saving again gives the same bytes.
#include "fuzz/FuzzSupport.h"
#include "fuzz/PluginChecks.h"
#include "persistence/BinaryMemoryWriter.h"
#include "persistence/PluginStateBlock.h"
#include "product/LumenorPlugin.h"

namespace {

struct Models {
    FreshModel loaded, copy;
};

Models& models() {
    static Models models;
    return models;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FreshModel& fresh = models().loaded;
    LumenorPlugin& plugin = fresh.reset();
    if (!plugin.loadHostState(FuzzBytes(data, size))) {
        fuzzRequire(savedHostState(plugin) == fresh.freshState(), "a refused state changed the instance");
        return 0;
    }
    requireValuesInRange(plugin);
    const std::vector<std::uint8_t> saved = savedHostState(plugin);
    LumenorPlugin& copy = models().copy.reset();
    fuzzRequire(copy.loadHostState(saved), "a saved state was refused");
    fuzzRequire(savedHostState(copy) == saved, "a saved state did not survive a load and a save");
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& seeds) {
    LumenorPlugin plugin;
    seeds.add("defaults.state", savedHostState(plugin));

    setVariedValues(plugin);
    plugin.setInstanceName("Lead synth filter");
    plugin.setCurrentPreset("Seed", {});
    plugin.settingsMap() = {{"AUTHOR", "Seed"}, {"TAGS", "Pad,Wide"}};
    plugin.setPerTrackIndex(3);
    seeds.add("varied.state", savedHostState(plugin));

    // A version-2 plug-in state block carries no settings block.
    std::vector<std::uint8_t> version2;
    BinaryMemoryWriter writer(version2);
    plugin.writeParameterSnapshot(writer);
    writer.writeChunkHeader(plugin.pluginInfo().code, 2);
    writer.writeString("Seed");
    writer.writeInt32(-1);
    writer.writeInt32(1);
    writer.writeString({});
    writer.writeInt32(0);
    seeds.add("version2.state", version2);
}
