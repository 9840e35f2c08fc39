// The names under which a text preset stores a collection's parameters. A section preset (one XLFO, one
// EG, ...) drops the common prefix of its parameter names, so that one saved from XLFO 3 loads into XLFO 1:
// "XLFO 3 Frequency" is stored as "Frequency" and "Num Active XLFO 3 Steps" as "Num Active Steps".
#pragma once

#include <string>
#include <string_view>

class ParameterCollection;
class PresetParameterCollection;

inline constexpr char kNumActivePrefix[] = "Num Active ";

// The name of the set owning the collection's first parameter and a blank, when every parameter name of
// the collection starts with it or with "Num Active " followed by it; otherwise (a whole preset) empty.
std::string commonPresetNamePrefix(const ParameterCollection& collection);

// The name a text preset stores for `name` under `prefix`.
std::string storedPresetName(std::string_view name, std::string_view prefix);

// The position of the parameter a text preset names `storedName` under `prefix`: prefix + name first, then
// for a name starting with "Num Active " (and a non-empty prefix) "Num Active " + prefix + the rest; -1.
int indexOfStoredPresetName(const PresetParameterCollection& collection, std::string_view storedName,
                            std::string_view prefix);

// The signature a collection is stored under: its own, or `pluginCode` when it names none.
std::string presetSignature(const PresetParameterCollection& collection, std::string_view pluginCode);
