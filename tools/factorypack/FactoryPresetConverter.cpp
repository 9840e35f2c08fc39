/*
 * Loads each text preset into one LumenorPlugin instance kept for the converter's lifetime, then
 * serialises that instance's state into `bytes`. Every call reuses the same instance, so each
 * load's result comes out through the plug-in's own savePresetBinary path.
 */
#include "tools/factorypack/FactoryPresetConverter.h"

#include "persistence/BinaryFileReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "persistence/PresetSaving.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorPresetLoading.h"

FactoryPresetConverter::FactoryPresetConverter() : plugin_(std::make_unique<LumenorPlugin>()) {}

FactoryPresetConverter::~FactoryPresetConverter() = default;

bool FactoryPresetConverter::convertPreset(const std::string& path, std::vector<std::uint8_t>& bytes,
                                           std::string& error) {
    BinaryFileReader reader(path);
    if (!reader.isOpen()) {
        error = "cannot be opened";
        return false;
    }
    // Loaded as preset data rather than as a preset file, so that the interface parameters take the
    // file's values too and every stored value comes from the text.
    plugin_->beginParameterBatch();
    // The batch is closed before the result is checked, so it ends even when loading fails.
    const ErrorResult result = plugin_->loadPresetData(reader);
    plugin_->endParameterBatch();
    if (!result.succeeded()) {
        error = result.errorMessage();
        return false;
    }
    // Emptied first, so the result holds only what the writer puts in.
    bytes.clear();
    BinaryMemoryWriter writer(bytes);
    if (!savePresetBinary(plugin_->parameterCollection(), plugin_->pluginInfo().code, writer,
                          kLumenorPresetVersion) ||
        !plugin_->writeSettingsBlock(writer, true)) {
        error = "cannot be written";
        return false;
    }
    return true;
}

bool FactoryPresetConverter::convertSectionPreset(int row, const std::string& path,
                                                  std::vector<std::uint8_t>& bytes, std::string& error) {
    // Loaded into slot 0 of section `row`, the same slot that sectionCollection(row, 0) then
    // writes out.
    const ErrorResult result = plugin_->loadSectionPreset(row, 0, path);
    if (!result.succeeded()) {
        error = result.errorMessage();
        return false;
    }
    bytes.clear();
    BinaryMemoryWriter writer(bytes);
    if (!savePresetBinary(*plugin_->sectionCollection(row, 0), plugin_->pluginInfo().code, writer,
                          LumenorPlugin::kSectionPresetVersion)) {
        error = "cannot be written";
        return false;
    }
    return true;
}
