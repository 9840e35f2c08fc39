// The factory presets as designs: each preset is a section of a design text naming its folder and name,
// its description and tags, and the controls that differ from a new instance, written as the user reads
// them ("Filter 1 Freq=800 Hz") and read with the parameters' own text parsing. The files of the factory
// tree are what the plug-in's text writer makes of them. Header-only, so that the generator and the test
// that compares its output with the committed files share one definition.
#pragma once

#include "parameters/AbstractPluginParameter.h"
#include "parameters/PresetParameterCollection.h"
#include "persistence/PresetSaving.h"
#include "persistence/PresetText.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorPresetLoading.h"
#include "product/LumenorSections.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <istream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace factorydesign {

inline constexpr char kAuthor[] = "Lumenor Factory";
inline constexpr char kDefaultPresetName[] = "Default Setting";
inline constexpr char kPresetFolder[] = "FactoryPresets";
inline constexpr char kSectionFolder[] = "ApplicationData/Component Presets";

struct Design {
    std::string path; // folder/name below the factory presets, without extension
    std::string description;
    std::string tags;
    std::vector<std::pair<std::string, std::string>> settings; // parameter name, display text
    std::string origin;                                        // the design file, for messages
};

inline std::string presetName(const Design& design) {
    return std::filesystem::path(design.path).filename().string();
}

// Every section of the text is one design; "Description" and "Tags" are its metadata, every other key a
// parameter. Comments (";") carry each design's intent.
inline bool readDesigns(std::istream& text, const std::string& origin, std::vector<Design>& designs,
                        std::string& error) {
    PresetTextReader reader(text);
    PresetTextReader::Line line;
    Design* current = nullptr;
    while (reader.next(line)) {
        if (line.kind == PresetTextReader::Line::Kind::Section) {
            designs.push_back(Design{line.name, {}, {}, {}, origin});
            current = &designs.back();
        } else if (!current) {
            error = origin + ": \"" + line.name + "\" comes before the first preset";
            return false;
        } else if (line.name == "Description") {
            current->description = line.value;
        } else if (line.name == "Tags") {
            current->tags = line.value;
        } else {
            current->settings.emplace_back(line.name, line.value);
        }
    }
    if (reader.error() != PresetTextReader::None) {
        error = origin + ": unreadable line (error " + std::to_string(int(reader.error())) + ")";
        return false;
    }
    return true;
}

// Every design file of the folder, in name order.
inline bool readDesignFolder(const std::filesystem::path& folder, std::vector<Design>& designs,
                             std::string& error) {
    std::vector<std::filesystem::path> files;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    if (failure || files.empty()) {
        error = "no design files in " + folder.string();
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream stream(file);
        if (!readDesigns(stream, file.filename().string(), designs, error)) return false;
    }
    return true;
}

inline void resetToDefaults(LumenorPlugin& plugin) {
    plugin.beginParameterBatch();
    for (int id = 0; id < plugin.parameterCount(); ++id) {
        AbstractPluginParameter& parameter = *plugin.parameter(id);
        parameter.setValue(parameter.defaultValue(), 0);
    }
    plugin.endParameterBatch();
}

// Defaults first, then the design's settings in their order; an unknown name or an unreadable text is an
// error, so a typo never ships as a silently ignored control.
inline bool applyDesign(LumenorPlugin& plugin, const Design& design, std::string& error) {
    resetToDefaults(plugin);
    const PresetParameterCollection& collection = plugin.parameterCollection();
    plugin.beginParameterBatch();
    bool applied = true;
    for (const auto& [name, text] : design.settings) {
        const int index = collection.indexOfName(name);
        float value = 0.0f;
        if (index < 0) {
            error = design.origin + ", " + design.path + ": no parameter \"" + name + "\"";
        } else if (!collection.parameter(index)->parseText(text, value)) {
            error = design.origin + ", " + design.path + ": " + name + " cannot be \"" + text + "\"";
        } else {
            collection.parameter(index)->setValue(value, 0);
            continue;
        }
        applied = false;
        break;
    }
    plugin.endParameterBatch();
    return applied;
}

// The text the plug-in writes for its current state under the design's name and metadata. Unless
// `complete`, lines of parameters at their defaults are left out: a text preset loads every parameter it
// does not name at its default, so the files show only what the design changes.
inline std::string presetText(LumenorPlugin& plugin, const Design& design, bool complete) {
    auto& settings = plugin.settingsMap();
    settings.clear();
    settings["AUTHOR"] = kAuthor;
    settings["DESCRIPTION"] = design.description;
    settings["TAGS"] = design.tags;
    plugin.setCurrentPreset(presetName(design), std::string());
    plugin.setPresetModified(false);

    std::ostringstream written;
    savePresetText(plugin.parameterCollection(), &plugin.presetInstance(), written, kLumenorPresetVersion,
                   true);
    if (complete) return written.str();

    std::set<std::string> atDefault;
    for (int id = 0; id < plugin.parameterCount(); ++id) {
        const AbstractPluginParameter& parameter = *plugin.parameter(id);
        if (parameter.value() == parameter.defaultValue()) atDefault.insert(parameter.name());
    }
    std::istringstream lines(written.str());
    std::string result, line, section;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.front() == '[') section = line;
        const std::size_t equals = line.find('=');
        const bool skip = section == "[Parameters]" && equals != std::string::npos &&
                          atDefault.count(line.substr(0, equals)) != 0;
        if (!skip) result += line + '\n';
    }
    return result;
}

// A section's built-in defaults as its text section preset, from the section's first instance (the
// names carry no instance prefix, so it loads into any of them).
inline std::string sectionDefaultText(LumenorPlugin& plugin, int row) {
    resetToDefaults(plugin);
    std::ostringstream written;
    savePresetText(*plugin.sectionCollection(row, 0), &plugin.presetInstance(), written,
                   LumenorPlugin::kSectionPresetVersion, false);
    return written.str();
}

// Every section ships a default section preset beside its designed ones.
inline bool hasSectionDefault(int row) {
    return row >= 0 && row < kLumenorSectionCount;
}

inline std::string sectionPresetPath(int row, const std::string& name) {
    const LumenorSectionDeclaration& section = kLumenorSections[static_cast<std::size_t>(row)];
    return std::string(kSectionFolder) + "/" + section.name + "/" + name + section.extension;
}

inline std::string sectionDefaultPath(int row) {
    return sectionPresetPath(row, "Default");
}

// A design whose path starts with "Component Presets/" and a section's folder name is a section preset of
// that section: the row, or -1 for a whole preset.
inline constexpr char kSectionDesignFolder[] = "Component Presets/";

inline int sectionRowOf(const Design& design) {
    const std::string prefix = kSectionDesignFolder;
    if (design.path.rfind(prefix, 0) != 0) return -1;
    const std::string folder = std::filesystem::path(design.path.substr(prefix.size())).parent_path().string();
    for (int row = 0; row < kLumenorSectionCount; ++row)
        if (folder == kLumenorSections[static_cast<std::size_t>(row)].name) return row;
    return -1;
}

// The section's values after the design, as a text section preset of the section's first instance.
inline std::string sectionPresetText(LumenorPlugin& plugin, int row) {
    std::ostringstream written;
    savePresetText(*plugin.sectionCollection(row, 0), &plugin.presetInstance(), written,
                   LumenorPlugin::kSectionPresetVersion, false);
    return written.str();
}

// Every file of the factory tree, by its path below the tree's root, and its text. A design without a
// description or tags, a name used twice, or a setting that does not apply is an error.
inline bool factoryFiles(LumenorPlugin& plugin, const std::vector<Design>& designs,
                         std::map<std::string, std::string>& files, std::string& error) {
    for (const Design& design : designs) {
        const int row = sectionRowOf(design);
        if (row < 0 && design.path.rfind(kSectionDesignFolder, 0) == 0) {
            error = design.origin + ", " + design.path + ": no section has this folder";
            return false;
        }
        const std::string name = presetName(design);
        const std::string path = row >= 0 ? sectionPresetPath(row, name)
                                          : std::string(kPresetFolder) + "/" + design.path + ".qvp";
        if (design.description.empty() || design.tags.empty()) {
            error = design.origin + ", " + design.path + ": description and tags are required";
            return false;
        }
        if (files.count(path) || (row >= 0 && name == "Default")) {
            error = design.origin + ", " + design.path + ": designed twice";
            return false;
        }
        if (!applyDesign(plugin, design, error)) return false;
        files[path] = row >= 0 ? sectionPresetText(plugin, row)
                               : presetText(plugin, design, design.path == kDefaultPresetName);
    }
    for (int row = 0; row < kLumenorSectionCount; ++row)
        if (hasSectionDefault(row)) files[sectionDefaultPath(row)] = sectionDefaultText(plugin, row);
    resetToDefaults(plugin);
    return true;
}

// The files below `root` that make up the factory tree (preset and section preset files), by relative
// path with "/" separators.
inline std::map<std::string, std::string> filesBelow(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    std::error_code failure;
    for (const char* top : {kPresetFolder, "ApplicationData"}) {
        const std::filesystem::path folder = root / top;
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, failure)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream stream(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << stream.rdbuf();
            files[entry.path().lexically_relative(root).generic_string()] = text.str();
        }
    }
    return files;
}

} // namespace factorydesign
