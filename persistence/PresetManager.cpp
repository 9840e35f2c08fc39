// Scanning the preset tree within its time budget, the flat browsing order and its program numbers.
#include "persistence/PresetManager.h"

#include "platform/Files.h"
#include "platform/IntervalTimer.h"

#include <utility>

namespace {

// "a/b//" gives "a/b", so a folder written with or without separators at its end compares equal; a
// path of separators only becomes empty.
std::string_view withoutTrailingSeparators(std::string_view path) {
    while (!path.empty() && isPathSeparator(path.back()))
        path.remove_suffix(1);
    return path;
}

} // namespace

// A null clock is replaced by the platform timer, so clock_ is never null.
PresetManager::PresetManager(std::string extension, std::unique_ptr<IntervalTimer> clock)
    : PresetFolder(std::move(extension)), clock_(clock ? std::move(clock) : createIntervalTimer()) {}

PresetManager::~PresetManager() = default;

void PresetManager::scan(std::string root) {
    // Reset first, so the budget counts from the start of this scan.
    clock_->reset();
    // One budget for everything listed, so the extra root cannot double the wait.
    const std::uint32_t deadline = kScanBudgetMilliseconds;
    scanFolder(root, *clock_, deadline);

    extraRoots_.clear();
    // The same folder twice would list every preset twice.
    if (!previousVersionFolder_.empty() &&
        withoutTrailingSeparators(previousVersionFolder_) != withoutTrailingSeparators(path())) {
        auto folder = std::make_unique<PresetFolder>(extension());
        folder->scanFolder(previousVersionFolder_, *clock_, deadline);
        // Named after scanning, because scanFolder sets the display name from the path.
        folder->setDisplayName(kPreviousVersionFolderName);
        extraRoots_.push_back(std::move(folder));
    }

    flatList_.clear();
    collectPresets(flatList_);
    // The boundary between the main tree and the extra root: entries before it come from the main
    // tree, the rest from the previous-version folder.
    mainTreeCount_ = flatList_.size();
    for (const auto& folder : extraRoots_)
        folder->collectPresets(flatList_);
    // Numbering runs on across both trees; with 128 programs per bank, index 130 would become bank
    // 1, program 2.
    for (std::size_t i = 0; i < flatList_.size(); ++i)
        flatList_[i]->setProgramNumber(static_cast<int>(i / kProgramsPerBank),
                                       static_cast<int>(i % kProgramsPerBank));
}

// For a name found more than once, the first in browsing order wins; MainTree never looks past the
// boundary.
const PresetEntry* PresetManager::findByName(std::string_view name, Scope scope) const {
    const std::size_t end = scope == Scope::MainTree ? mainTreeCount_ : flatList_.size();
    for (std::size_t i = 0; i < end; ++i)
        if (flatList_[i]->name() == name) return flatList_[i];
    return nullptr;
}

const PresetEntry* PresetManager::findByPath(std::string_view path, Direction direction) const {
    const std::size_t count = flatList_.size();
    if (count == 0) return nullptr;
    std::size_t index = 0;
    while (index < count && flatList_[index]->path() != path)
        ++index;
    // For a path not in the list, Next gives the first entry and Previous gives the last entry of
    // the main tree, or the last overall when the main tree is empty.
    if (index == count) {
        if (direction == Direction::Same) return nullptr;
        if (direction == Direction::Next) return flatList_.front();
        return mainTreeCount_ > 0 ? flatList_[mainTreeCount_ - 1] : flatList_.back();
    }
    if (direction == Direction::Same) return flatList_[index];

    std::size_t result = direction == Direction::Next ? (index + 1) % count : (index + count - 1) % count;
    // Stepping from the main tree wraps within it: with 3 main entries and 2 extra, Next from
    // index 2 gives 0 and Previous from 0 gives 2. Stepping from an extra entry wraps over the
    // whole list, so Next from index 4 gives 0.
    if (index < mainTreeCount_ && result >= mainTreeCount_)
        result = direction == Direction::Next ? 0 : mainTreeCount_ - 1;
    return flatList_[result];
}

const PresetEntry* PresetManager::findByProgram(int bank, int program) const {
    // Negative numbers, a program beyond the bank, or an index past the list all give null.
    if (bank < 0 || program < 0 || program >= kProgramsPerBank) return nullptr;
    const std::size_t index =
        static_cast<std::size_t>(bank) * kProgramsPerBank + static_cast<std::size_t>(program);
    return index < flatList_.size() ? flatList_[index] : nullptr;
}

std::string PresetManager::presetPath(std::string_view name) const {
    // Empty before the first scan. A root of "/p/", name "A" and extension ".qvp" give "/p/A.qvp",
    // since the root ends with its separator.
    if (path().empty()) return {};
    return path() + std::string(name) + extension();
}
