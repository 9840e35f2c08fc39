// The preset folder tree as the preset menu, program changes and preset stepping see it: the main tree
// rooted at the preset folder, then optionally the previous major version's preset folder, flattened into
// one numbered browsing order. One manager per listed file type.
#pragma once

#include "persistence/PresetFolder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class IntervalTimer;

inline constexpr char kPresetExtension[] = ".qvp";
inline constexpr char kDefaultPresetName[] = "Default Setting";
inline constexpr char kPreviousVersionFolderName[] = "V1 Preset Folder";

// Main thread only.
class PresetManager : public PresetFolder {
public:
    // A scan lists no more folders once this much time has passed.
    static constexpr std::uint32_t kScanBudgetMilliseconds = 2500;
    static constexpr int kProgramsPerBank = 128;

    enum class Scope { MainTree, WholeList };
    // Stored by callers as 0, 1, 2.
    enum class Direction { Previous = 0, Same = 1, Next = 2 };

    // `clock` measures the scan budget; null uses the system's.
    explicit PresetManager(std::string extension = kPresetExtension,
                           std::unique_ptr<IntervalTimer> clock = nullptr);
    ~PresetManager() override;

    // The previous major version's preset folder, listed after the main tree as "V1 Preset Folder" from the
    // next scan on; empty for none.
    void setPreviousVersionFolder(std::string path) { previousVersionFolder_ = std::move(path); }

    // Rebuilds the tree from `root` and renumbers every preset. Never fails: a missing folder lists nothing.
    void scan(std::string root);
    void rescan() { scan(path()); }

    // Every preset in browsing order: the main tree (each folder's subfolders before its own presets), then
    // the extra roots.
    const std::vector<PresetEntry*>& flatList() const { return flatList_; }
    // The first entries of the flat list that belong to the main tree.
    std::size_t mainTreeCount() const { return mainTreeCount_; }
    const std::vector<std::unique_ptr<PresetFolder>>& extraRoots() const { return extraRoots_; }

    // The first preset in browsing order named exactly `name` (byte-wise); null when there is none.
    const PresetEntry* findByName(std::string_view name, Scope scope) const;
    // Same: the preset at `path`. Previous and Next step from it through the whole list, wrapping, except
    // that from inside the main tree they wrap inside the main tree. A path not listed steps to the main
    // tree's last (Previous) or first (Next) preset. Null when nothing fits.
    const PresetEntry* findByPath(std::string_view path, Direction direction) const;
    // What a MIDI program change selects: entry bank x 128 + program; null outside the list.
    const PresetEntry* findByProgram(int bank, int program) const;

    // The preset folder + `name` + extension; empty before a root was scanned.
    std::string presetPath(std::string_view name) const;
    // Where "Save As Default" writes.
    std::string defaultPresetPath() const { return presetPath(kDefaultPresetName); }
    // What an instance loads at start-up: the first "Default Setting" of the main tree in browsing order.
    const PresetEntry* startUpPreset() const { return findByName(kDefaultPresetName, Scope::MainTree); }

private:
    std::unique_ptr<IntervalTimer> clock_;
    std::string previousVersionFolder_;
    std::vector<std::unique_ptr<PresetFolder>> extraRoots_;
    std::vector<PresetEntry*> flatList_;
    std::size_t mainTreeCount_ = 0;
};
