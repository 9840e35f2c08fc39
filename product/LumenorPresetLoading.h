// Loading a preset file of this product, whatever its generation: the current format ("QL2m" version 2),
// then version 1, then the first-generation format ("QLum" version 0, then version 1). Saving always
// writes the current format.
#pragma once

#include "persistence/ErrorResult.h"

#include <cstdint>
#include <string>

class BinaryDataReader;
class IPresetInstance;
class LumenorPlugin;

// The preset version this product writes.
inline constexpr std::int32_t kLumenorPresetVersion = 2;

// Main thread. `instance` is the plug-in's preset interface (the model realises it): it brackets each
// attempt with its batch and receives the settings and, for a text preset, the name. Every attempt starts
// where the reader stands; the first that succeeds ends the chain. When all fail, the result is the
// error of the first (current-format) attempt. A failed attempt may already have changed parameters; the
// next one sets every parameter it covers again.
ErrorResult loadLumenorPreset(LumenorPlugin& plugin, IPresetInstance& instance, BinaryDataReader& reader);

// Main thread. The same from a file; a file that cannot be opened gives "Incorrect file permissions or
// corrupt preset file.".
ErrorResult loadLumenorPresetFile(LumenorPlugin& plugin, IPresetInstance& instance, const std::string& path);

// Main thread. The whole instance in the current format, replacing the file in one step.
bool saveLumenorPresetFile(const LumenorPlugin& plugin, const std::string& path);
