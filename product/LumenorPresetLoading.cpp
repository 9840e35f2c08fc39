// The product's chain of preset loaders.
#include "product/LumenorPresetLoading.h"

#include "persistence/BinaryDataReader.h"
#include "persistence/BinaryFileReader.h"
#include "persistence/CollectionPresetLoader.h"
#include "persistence/PresetLoading.h"
#include "persistence/PresetSaving.h"
#include "product/LumenorPlugin.h"
#include "product/V1PresetLoader.h"
#include "product/VersionPresetLoader.h"

// Every attempt reads from the position recorded here, and when all of them fail the result is the
// current-format error rather than the error of the last older format tried.
ErrorResult loadLumenorPreset(LumenorPlugin& plugin, IPresetInstance& instance, BinaryDataReader& reader) {
    // A negative start means the reader cannot be rewound; then the current format is the only
    // attempt and no older format is tried.
    const std::int64_t start = reader.position();

    CollectionPresetLoader current(plugin.parameterCollection(), &instance,
                                   CollectionPresetLoader::Settings::Load);
    const ErrorResult first = loadPreset(current, reader, kLumenorPresetVersion);
    if (first.succeeded()) return first;

    // Each older format is tried from the start again.
    const auto tryFromStart = [&](PresetLoader& loader, std::int32_t version) {
        // A failed attempt can leave the reader marked as failed, so the mark is cleared before
        // rewinding and parsing again.
        reader.clearFailure();
        if (start < 0 || !reader.setPosition(start)) return false;
        return loadPreset(loader, reader, version).succeeded();
    };
    VersionPresetLoader version1(plugin, instance);
    // The order of the fallbacks matters: version 1 of this generation, then the first
    // generation's version 0, then its version 1. The first success ends the chain, and its result
    // is built from that loader.
    if (tryFromStart(version1, VersionPresetLoader::kVersion)) return ErrorResult(version1);
    V1PresetLoader firstGeneration0(plugin, instance, 0);
    if (tryFromStart(firstGeneration0, 0)) return ErrorResult(firstGeneration0);
    V1PresetLoader firstGeneration1(plugin, instance, 1);
    if (tryFromStart(firstGeneration1, 1)) return ErrorResult(firstGeneration1);
    return first;
}

ErrorResult loadLumenorPresetFile(LumenorPlugin& plugin, IPresetInstance& instance, const std::string& path) {
    BinaryFileReader reader(path);
    return loadLumenorPreset(plugin, instance, reader);
}

bool saveLumenorPresetFile(const LumenorPlugin& plugin, const std::string& path) {
    return savePresetFile(plugin.parameterCollection(), plugin.pluginInfo().code, path,
                          kLumenorPresetVersion);
}
