// Loading presets through the plug-in and writing its values as a binary preset.
#include "tools/render/PluginPreset.h"

#include "tools/claphost/PresetIndexer.h"

#include <bit>
#include <climits>
#include <filesystem>
#include <iterator>

namespace {

// Least significant byte first: 0x01020304 is appended as 04 03 02 01.
void appendLittleEndian(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

} // namespace

std::optional<std::string> findPresetFile(const claphost::PluginModule& module, const std::string& path,
                                          std::string& error) {
    std::error_code failure;
    // The error_code forms of is_regular_file do not throw, so a path that cannot be examined
    // counts as no file and the preset folders are searched.
    if (std::filesystem::is_regular_file(path, failure)) return path;
    std::string indexError;
    // When the indexer cannot be created or initialised, no folder is searched and the error says
    // that the plug-in declares none; indexError itself is not reported.
    std::unique_ptr<claphost::PresetIndexer> indexer = claphost::PresetIndexer::create(module, indexError);
    std::string searched;
    if (indexer && indexer->init()) {
        for (const claphost::PresetIndexer::Location& location : indexer->locations()) {
            // Only file locations with a path can hold the relative path.
            if (location.kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || !location.location) continue;
            const std::filesystem::path candidate = std::filesystem::path(*location.location) / path;
            if (std::filesystem::is_regular_file(candidate, failure)) return candidate.string();
            // The quoted folders accumulate as ` "a", "b"` to follow "preset folder" in the error.
            searched += (searched.empty() ? " " : ", ") + quoted(*location.location);
        }
    }
    error = "no preset file " + quoted(path) +
            (searched.empty() ? ", and the plug-in declares no preset folder to look in"
                              : ", neither here nor in the plug-in's preset folder" + searched);
    return std::nullopt;
}

bool loadPluginPreset(claphost::PluginInstance& instance, const std::string& path, std::string& error) {
    // The count before the call marks where this load's reports begin.
    const size_t reportsBefore = instance.host().presetReports().size();
    // No value means the plug-in lacks the extension; false means it refused the file.
    const std::optional<bool> loaded =
        instance.loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_FILE, path, nullptr);
    if (!loaded) {
        error = "the plug-in has no preset-load extension, so --preset " + quoted(path) + " cannot reach it";
        return false;
    }
    if (*loaded) return true;
    // Only this call's reports count; the plug-in may have reported earlier loads of its own.
    const std::vector<claphost::Host::PresetReport> reports = instance.host().presetReports();
    std::string reason;
    for (size_t i = reportsBefore; i < reports.size(); ++i)
        if (!reports[i].loaded && !reports[i].message.empty()) reason = reports[i].message;
    error = "cannot load preset " + quoted(path) + ": " +
            (reason.empty() ? "the plug-in gave no reason" : reason);
    return false;
}

std::optional<std::vector<float>> currentParameterValues(const claphost::PluginInstance& instance,
                                                         std::string& error) {
    if (!instance.extension(CLAP_EXT_PARAMS)) {
        error = "the plug-in has no parameters extension, so --save-preset cannot read its values";
        return std::nullopt;
    }
    const uint32_t count = instance.paramCount();
    if (count > uint32_t(INT32_MAX)) {
        error = "the plug-in reports more parameters than a preset can hold";
        return std::nullopt;
    }
    std::vector<float> values;
    values.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        const std::optional<clap_param_info_t> info = instance.paramInfo(index);
        // A missing info or value stops the whole read, so each value stays at its parameter's
        // index.
        const std::optional<double> value = info ? instance.paramValue(info->id) : std::nullopt;
        if (!value) {
            error = "the plug-in gives no value for its parameter at index " + std::to_string(index);
            return std::nullopt;
        }
        // The plug-in keeps single-precision values, so this narrowing gives back its own number.
        values.push_back(float(*value));
    }
    return values;
}

std::vector<uint8_t> binaryPresetBytes(std::span<const float> values) {
    // Layout: the signature's 4 bytes, version, count, then 4 bytes per value; 3 values make 24
    // bytes.
    std::vector<uint8_t> bytes(std::begin(kPresetSignature), std::end(kPresetSignature));
    bytes.reserve(12 + 4 * values.size());
    appendLittleEndian(bytes, uint32_t(kPresetVersion));
    appendLittleEndian(bytes, uint32_t(values.size()));
    for (float value : values)
        appendLittleEndian(bytes, std::bit_cast<uint32_t>(value));
    return bytes;
}
