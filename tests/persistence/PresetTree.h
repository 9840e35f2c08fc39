// Builds preset folder trees for the preset manager's tests and reads back what a scan listed.
#pragma once

#include "persistence/PresetFolder.h"
#include "platform/Files.h"
#include "platform/IntervalTimer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// `relative` uses "/" between folders; the result uses the platform's separator.
inline std::string nativePath(const std::string& root, std::string relative) {
    std::replace(relative.begin(), relative.end(), '/', kPathSeparator);
    return joinPath(root, relative);
}

// Creates the file and the folders above it; returns its full path.
inline std::string writeTreeFile(const std::string& root, const std::string& relative,
                                 const std::string& content = "x") {
    const std::string path = nativePath(root, relative);
    createFolder(folderPart(path));
    openFileStream(path, FileMode::Write | FileMode::Truncate) << content;
    return path;
}

inline std::vector<std::string> presetNames(const std::vector<PresetEntry*>& list) {
    std::vector<std::string> names;
    for (const PresetEntry* entry : list)
        names.push_back(entry->name());
    return names;
}

inline std::vector<std::string> presetNames(PresetFolder& folder) {
    std::vector<PresetEntry*> list;
    folder.collectPresets(list);
    return presetNames(list);
}

inline std::vector<std::string> subfolderNames(const PresetFolder& folder) {
    std::vector<std::string> names;
    for (const auto& subfolder : folder.subfolders())
        names.push_back(subfolder->displayName());
    return names;
}

// A clock that moves on by `step` milliseconds each time it is read, so a scan sees time pass per folder.
class SteppingClock : public IntervalTimer {
public:
    explicit SteppingClock(std::uint32_t step) : step_(step) {}
    std::uint32_t elapsedMilliseconds() const override {
        const std::uint32_t now = now_;
        now_ += step_;
        return now;
    }
    void reset() override { now_ = 0; }

private:
    std::uint32_t step_;
    mutable std::uint32_t now_ = 0;
};
