// The whole presets of a factory tree in browsing order: by folder, then by name.
#pragma once

#include <string>
#include <vector>

namespace library {

struct LibraryPreset {
    std::string path;         // the file
    std::string relativePath; // below FactoryPresets, with "/"
    std::string folder;       // below FactoryPresets, with "/"; empty for the top level
    std::string name;         // the file name without extension
};

// `factoryRoot` holds FactoryPresets (and ApplicationData).
std::vector<LibraryPreset> factoryPresets(const std::string& factoryRoot);

} // namespace library
