// Preset files as the preset folder, the clipboard and the preset discovery meet them: any bytes go through
// the metadata reader and the product's load chain (current, version-1 and first-generation binary forms, and
// the text form). Checked beyond memory safety: a load answers success or -1 with a message; every parameter
// stays finite and within its range, even after a load that failed half-way; and what a load left behind,
// saved in the current binary and text forms, loads into a fresh instance as the same values.
#include "fuzz/FuzzSupport.h"
#include "fuzz/PluginChecks.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "persistence/CustomSettingsBlock.h"
#include "persistence/PresetMetadata.h"
#include "persistence/PresetSaving.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorPresetLoading.h"

#include <array>
#include <sstream>

namespace {

ErrorResult load(LumenorPlugin& plugin, PluginPresetInstance& instance, FuzzBytes bytes) {
    BinaryMemoryReader reader(bytes);
    return loadLumenorPreset(plugin, instance, reader);
}

void requireMetadataReadable(FuzzBytes bytes) {
    BinaryMemoryReader reader(bytes);
    for (const std::string& tag : readPresetMetadata(reader).tags)
        fuzzRequire(!tag.empty() && tag.find(',') == std::string::npos, "a tag is empty or holds a comma");
}

struct Models {
    FreshModel loaded, binaryCopy, textCopy;
};

Models& models() {
    static Models models;
    return models;
}

void requireSavedFormsLoadBack(LumenorPlugin& loaded, PluginPresetInstance& loadedInstance) {
    std::vector<std::uint8_t> binary;
    BinaryMemoryWriter writer(binary);
    fuzzRequire(savePresetBinary(loaded.parameterCollection(), loadedInstance.pluginCode(), writer,
                                 kLumenorPresetVersion),
                "the binary save failed");
    LumenorPlugin& fromBinary = models().binaryCopy.reset();
    PluginPresetInstance fromBinaryInstance(fromBinary);
    fuzzRequire(load(fromBinary, fromBinaryInstance, binary).succeeded(),
                "the saved binary preset did not load");
    requireSameValues(loaded, fromBinary, "the binary form changed a value");

    std::ostringstream text;
    fuzzRequire(
        savePresetText(loaded.parameterCollection(), &loadedInstance, text, kLumenorPresetVersion, true),
        "the text save failed");
    LumenorPlugin& fromText = models().textCopy.reset();
    PluginPresetInstance fromTextInstance(fromText);
    const ErrorResult result = load(fromText, fromTextInstance, asBytes(text.str()));
    fuzzRequire(result.succeeded(), "the saved text preset did not load");
    requireSameValues(loaded, fromText, "the text form changed a value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzBytes bytes(data, size);
    requireMetadataReadable(bytes);

    LumenorPlugin& plugin = models().loaded.reset();
    PluginPresetInstance instance(plugin);
    const ErrorResult result = load(plugin, instance, bytes);
    fuzzRequire(result.succeeded() ||
                    (result.errorCode() == ErrorResult::kFailure && !result.errorMessage().empty()),
                "a load answered neither success nor -1 with a message");
    fuzzRequire(instance.batchDepth == 0, "a load left a batch open");
    requireValuesInRange(plugin);
    if (result.succeeded()) requireSavedFormsLoadBack(plugin, instance);
    return 0;
}

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes storedPreset(std::string_view signature, std::int32_t version, const std::vector<float>& values) {
    Bytes bytes;
    BinaryMemoryWriter writer(bytes);
    writer.writeBytes(signature.data(), signature.size());
    writer.writeInt32(version);
    writer.writeInt32(static_cast<std::int32_t>(values.size()));
    for (const float value : values)
        writer.writeFloat(value);
    return bytes;
}

// A first-generation preset: both filters on, LFO 1 and the envelope modulating, keyboard tracking (read in
// version 1 only).
std::vector<float> firstGenerationValues(int count) {
    std::array<float, 59> values{};
    values[2] = 0.8f; // mix
    for (const int filter : {4, 20}) {
        values[filter] = 1.0f;      // enabled
        values[filter + 3] = 2.0f;  // slope
        values[filter + 4] = 0.5f;  // frequency
        values[filter + 5] = 0.3f;  // peak
        values[filter + 6] = -0.4f; // pan
        values[filter + 7] = 0.6f;  // amount: envelope on frequency
        values[filter + 8] = -0.3f; // amount: LFO 1 on frequency
        values[filter + 11] = 0.2f; // amount: LFO 1 on peak
    }
    for (const int lfo : {36, 41}) {
        values[lfo] = 0.6f;     // rate
        values[lfo + 1] = 0.2f; // balance
        values[lfo + 3] = 3.0f; // sync division
        values[lfo + 4] = 2.0f; // sync type
    }
    values[46] = 0.3f; // envelope threshold, attack, decay, sustain, release
    values[47] = 0.1f;
    values[48] = 0.2f;
    values[49] = 0.6f;
    values[50] = 0.3f;
    values[53] = 1.0f; // trigger mode
    values[56] = 1.0f; // keyboard tracking of filter 1
    return {values.begin(), values.begin() + count};
}

} // namespace

void writeFuzzSeeds(FuzzSeeds& seeds) {
    LumenorPlugin plugin;
    const PresetParameterCollection& collection = plugin.parameterCollection();
    PluginPresetInstance instance(plugin);

    Bytes defaults;
    BinaryMemoryWriter defaultsWriter(defaults);
    savePresetBinary(collection, instance.pluginCode(), defaultsWriter, kLumenorPresetVersion);
    seeds.add("current-defaults.qvp", defaults);

    setVariedValues(plugin);
    const std::vector<float> values = collection.values();
    Bytes varied;
    BinaryMemoryWriter variedWriter(varied);
    savePresetBinary(collection, instance.pluginCode(), variedWriter, kLumenorPresetVersion);
    instance.settings = {{"AUTHOR", "Seed"}, {"DESCRIPTION", "Every value elsewhere"}, {"TAGS", "Pad,Wide"}};
    writeCustomSettingsBlock(instance, variedWriter, true);
    seeds.add("current-settings.qvp", varied);

    std::ostringstream text;
    instance.presetName = "Seed";
    savePresetText(collection, &instance, text, kLumenorPresetVersion, true);
    seeds.add("current-text.txt", text.str());

    seeds.add("factory-666.qvp",
              storedPreset("QL2m", kLumenorPresetVersion, {values.begin(), values.begin() + 666}));
    seeds.add("version1.qvp", storedPreset("QL2m", 1, {values.begin(), values.begin() + 660}));
    seeds.add("first-generation-v0.qvp", storedPreset("QLum", 0, firstGenerationValues(53)));
    seeds.add("first-generation-v1.qvp", storedPreset("QLum", 1, firstGenerationValues(59)));
}
