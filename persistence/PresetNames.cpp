// Common prefixes of section preset names.
#include "persistence/PresetNames.h"

#include "parameters/AbstractPluginParameter.h"
#include "parameters/GenericParameterOwner.h"
#include "parameters/PresetParameterCollection.h"

namespace {

bool startsWith(std::string_view text, std::string_view start) {
    // substr clamps its length, so a text shorter than `start` simply compares unequal.
    return text.substr(0, start.size()) == start;
}

} // namespace

std::string commonPresetNamePrefix(const ParameterCollection& collection) {
    const AbstractPluginParameter* first = collection.parameter(0);
    // With no first parameter or no owner, the prefix is empty and every name is stored in full.
    if (first == nullptr || first->owner() == nullptr) return {};
    // An owner named "XLFO 3" gives "XLFO 3 " here and "Num Active XLFO 3 " below.
    const std::string prefix = first->owner()->name() + " ";
    const std::string numActivePrefix = kNumActivePrefix + prefix;
    // A single name matching neither form makes the whole collection use full names.
    for (int i = 0; i < collection.count(); ++i) {
        const std::string& name = collection.parameter(i)->name();
        if (!startsWith(name, prefix) && !startsWith(name, numActivePrefix)) return {};
    }
    return prefix;
}

std::string storedPresetName(std::string_view name, std::string_view prefix) {
    if (prefix.empty()) return std::string(name);
    const std::string numActivePrefix = kNumActivePrefix + std::string(prefix);
    // "Num Active XLFO 3 Steps" under "XLFO 3 " becomes "Num Active Steps": the part after the
    // prefix stays behind "Num Active ".
    if (startsWith(name, numActivePrefix))
        return kNumActivePrefix + std::string(name.substr(numActivePrefix.size()));
    if (startsWith(name, prefix)) return std::string(name.substr(prefix.size()));
    // A name that carries neither prefix is stored unchanged.
    return std::string(name);
}

int indexOfStoredPresetName(const PresetParameterCollection& collection, std::string_view storedName,
                            std::string_view prefix) {
    const int index = collection.indexOfName(std::string(prefix) + std::string(storedName));
    // The second lookup only runs for a stored "Num Active " name under a non-empty prefix. For
    // example, "Num Active Steps" under "XLFO 1 " first tries "XLFO 1 Num Active Steps" and then
    // "Num Active XLFO 1 Steps".
    if (index >= 0 || prefix.empty() || !startsWith(storedName, kNumActivePrefix)) return index;
    const std::string_view rest = storedName.substr(std::string_view(kNumActivePrefix).size());
    return collection.indexOfName(kNumActivePrefix + std::string(prefix) + std::string(rest));
}

std::string presetSignature(const PresetParameterCollection& collection, std::string_view pluginCode) {
    // An empty collection signature falls back to the plug-in code.
    return collection.signature().empty() ? std::string(pluginCode) : collection.signature();
}
