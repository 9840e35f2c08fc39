// One folder of a preset folder tree: its display name and sort position, its subfolders and the preset
// files it holds, both sorted for the preset menu.
#pragma once

#include "persistence/PresetEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IntervalTimer;

class PresetFolder {
public:
    // Folders without a "_N" prefix sort after every prefixed one below this key.
    static constexpr int kUnprefixedSortKey = 10000;

    // `extension` is the file type listed, with its dot (".qvp"); a missing dot is added.
    explicit PresetFolder(std::string extension);
    virtual ~PresetFolder();
    PresetFolder(const PresetFolder&) = delete;
    PresetFolder& operator=(const PresetFolder&) = delete;

    // The folder's name without its sort prefix ("_2 Pads" shows as "Pads").
    const std::string& displayName() const { return displayName_; }
    int sortKey() const { return sortKey_; }
    // Ends with the platform's separator; empty before the first scan.
    const std::string& path() const { return path_; }
    const std::string& extension() const { return extension_; }
    // By sort key, then by display name ignoring letter case.
    const std::vector<std::unique_ptr<PresetFolder>>& subfolders() const { return subfolders_; }
    // By name ignoring letter case.
    const std::vector<PresetEntry>& presets() const { return presets_; }

    // Main thread. Rebuilds this folder and everything below it from `path`. A folder is filled only while
    // `clock` shows less than `deadline` milliseconds when the scan reaches it; later ones stay empty, so a
    // slow or huge tree cannot stall the caller. An empty path lists nothing.
    void scanFolder(const std::string& path, const IntervalTimer& clock, std::uint32_t deadline);

    // Appends the presets in browsing order: every subfolder completely, then the folder's own presets.
    void collectPresets(std::vector<PresetEntry*>& list);

    // For roots shown under a name of their own; the next scan names the folder after its path again.
    void setDisplayName(std::string name) { displayName_ = std::move(name); }

private:
    // Guards against folder links that lead back up the tree.
    static constexpr int kMaximumDepth = 64;

    void scanFolder(const std::string& path, const IntervalTimer& clock, std::uint32_t deadline, int depth);
    void listSubfolders(const IntervalTimer& clock, std::uint32_t deadline, int depth);
    void listPresets();

    std::string extension_;
    std::string path_;
    std::string displayName_;
    int sortKey_ = kUnprefixedSortKey;
    std::vector<std::unique_ptr<PresetFolder>> subfolders_;
    std::vector<PresetEntry> presets_;
};
