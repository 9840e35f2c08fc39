// Preset entries and their program-number display text.
#include "persistence/PresetEntry.h"

#include <utility>

// Numbers the entry 0/0 at once, so displayText is already "(0/0) " plus the name before any scan
// gives it a number.
PresetEntry::PresetEntry(std::string path, std::string name, std::int64_t modificationTime)
    : path_(std::move(path)), name_(std::move(name)), modificationTime_(modificationTime) {
    setProgramNumber(0, 0);
}

void PresetEntry::setProgramNumber(int bank, int program) {
    bank_ = bank;
    program_ = program;
    // Bank 1, program 5 and the name "Lead" give "(1/5) Lead".
    std::string text(1, '(');
    text += std::to_string(bank);
    text += '/';
    text += std::to_string(program);
    text += ") ";
    text += name_;
    displayText_ = std::move(text);
}
