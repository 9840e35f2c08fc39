// One preset file of a scanned preset folder tree, with the MIDI program number the manager gives it.
#pragma once

#include <cstdint>
#include <string>

class PresetEntry {
public:
    PresetEntry(std::string path, std::string name, std::int64_t modificationTime);

    // Full file path.
    const std::string& path() const { return path_; }
    // File name without folder and extension.
    const std::string& name() const { return name_; }
    // Seconds since 1970-01-01 UTC.
    std::int64_t modificationTime() const { return modificationTime_; }

    int bank() const { return bank_; }
    int program() const { return program_; }
    // "(" bank "/" program ") " name, as the preset menu shows it.
    const std::string& displayText() const { return displayText_; }
    void setProgramNumber(int bank, int program);

private:
    std::string path_;
    std::string name_;
    std::int64_t modificationTime_;
    int bank_ = 0;
    int program_ = 0;
    std::string displayText_;
};
