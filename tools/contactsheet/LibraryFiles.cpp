/*
 * Lists every regular file ending in .qvp anywhere below factoryRoot/FactoryPresets, recording its
 * full path, its path and folder relative to that directory with forward slashes, and its stem,
 * then sorts the list by folder and then by name.
 */
#include "tools/contactsheet/LibraryFiles.h"

#include <algorithm>
#include <filesystem>

namespace library {

std::vector<LibraryPreset> factoryPresets(const std::string& factoryRoot) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(factoryRoot) / "FactoryPresets";
    std::vector<LibraryPreset> presets;
    std::error_code failure;
    // The error_code form does not throw when the root cannot be opened; the loop then sees no
    // entries and the list comes back empty, and failure is never read.
    for (const auto& entry : fs::recursive_directory_iterator(root, failure)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".qvp") continue;
        LibraryPreset preset;
        preset.path = entry.path().string();
        preset.relativePath = entry.path().lexically_relative(root).generic_string();
        const fs::path folder = entry.path().parent_path().lexically_relative(root);
        // A file directly in FactoryPresets has the relative parent ".", which becomes the empty
        // folder, so top-level presets sort ahead of every named folder.
        preset.folder = folder == "." ? std::string() : folder.generic_string();
        preset.name = entry.path().stem().string();
        presets.push_back(std::move(preset));
    }
    std::sort(presets.begin(), presets.end(), [](const LibraryPreset& a, const LibraryPreset& b) {
        return a.folder != b.folder ? a.folder < b.folder : a.name < b.name;
    });
    return presets;
}

} // namespace library
