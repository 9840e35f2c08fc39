// Entries, names and alias signatures of hand-built preset mappings.
#include "persistence/CustomPresetLoader.h"

#include "parameters/AbstractPluginParameter.h"

namespace {
// Every value a load sets carries only the exact-change flag, without the extra origin bit that a
// snapshot restore adds.
constexpr int kLoadChangeFlags = AbstractPluginParameter::kExactChangeFlag;
}

int CustomPresetLoader::addParameter(AbstractPluginParameter& parameter) {
    const int index = static_cast<int>(entries_.size());
    entries_.push_back({&parameter, nullptr, 0.0f});
    // emplace leaves an existing key alone, so when a later parameter's name or alias repeats an
    // earlier one, lookups by that name keep reaching the earlier entry.
    indexByName_.emplace(parameter.name(), index);
    for (const std::string& alias : parameter.aliases())
        indexByName_.emplace(alias, index);
    return index;
}

// Held entries go into no name map, so only setByIndex reaches them; setByName reports their names
// as unknown.
int CustomPresetLoader::addHeld(float& variable) {
    variable = 0.0f;
    const int index = static_cast<int>(entries_.size());
    entries_.push_back({nullptr, &variable, 0.0f});
    return index;
}

void CustomPresetLoader::addAliasSignature(std::string signature, std::int32_t version) {
    aliasSignatures_.push_back({std::move(signature), version});
}

int CustomPresetLoader::valueCount() const {
    return static_cast<int>(entries_.size());
}

bool CustomPresetLoader::acceptsSignature(const std::string& signature, std::int32_t version) const {
    // An alias signature matches only when both its text and its version equal the preset's, so
    // the same signature with another version is refused.
    if (PresetLoader::acceptsSignature(signature, version)) return true;
    for (const AliasSignature& alias : aliasSignatures_)
        if (alias.signature == signature && alias.version == version) return true;
    return false;
}

void CustomPresetLoader::setDefault(int index) {
    if (AbstractPluginParameter* parameter = entryParameter(index))
        parameter->setValue(parameter->defaultValue(), kLoadChangeFlags);
}

int CustomPresetLoader::setByName(const std::string& name, float value) {
    const auto found = indexByName_.find(name);
    if (found == indexByName_.end()) {
        // An unknown name touches no entry and answers -1.
        reportError(-1, "Unknown parameter: " + name);
        return -1;
    }
    setByIndex(found->second, value);
    return found->second;
}

void CustomPresetLoader::setByIndex(int index, float value) {
    // An out-of-range index is dropped silently, with no error reported.
    if (index < 0 || index >= valueCount()) return;
    Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (entry.parameter) entry.parameter->setValue(value, kLoadChangeFlags);
    if (entry.held) *entry.held = value;
    // The value is recorded for entryValue even when a parameter clamps or changes what it
    // actually takes.
    entry.value = value;
}

float CustomPresetLoader::entryValue(int index) const {
    return index >= 0 && index < valueCount() ? entries_[static_cast<std::size_t>(index)].value : 0.0f;
}

AbstractPluginParameter* CustomPresetLoader::entryParameter(int index) const {
    return index >= 0 && index < valueCount() ? entries_[static_cast<std::size_t>(index)].parameter : nullptr;
}
