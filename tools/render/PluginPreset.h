// --preset and --save-preset at the plug-in's boundary: a preset file is handed to the plug-in's
// preset-load extension (the plug-in reads binary and text presets itself), and the values its params
// extension reports are written as a current-format binary preset.
#pragma once

#include "tools/claphost/PluginInstance.h"
#include "tools/claphost/PluginModule.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The product's current binary preset: signature, version, value count, then the values.
inline constexpr char kPresetSignature[4] = {'Q', 'L', '2', 'm'};
inline constexpr int32_t kPresetVersion = 2;

// The file --preset names: the path itself when it names a file, otherwise the same relative path below one
// of the preset folders the module's preset-discovery provider declares, so that a factory preset can be
// named by its place in the factory tree ("_Best of/Liquid Sweep.qvp"). Nothing, with an error saying where
// it looked, when neither holds it. Main thread, after an instance exists (the plug-in unpacks its factory
// presets when it starts).
std::optional<std::string> findPresetFile(const claphost::PluginModule& module, const std::string& path,
                                          std::string& error);

// Loads the file through the preset-load extension. False with an error carrying the message the plug-in
// reported to the host, or saying that it has no such extension. Main thread.
bool loadPluginPreset(claphost::PluginInstance& instance, const std::string& path, std::string& error);

// Every parameter's current value, in parameter index order; nothing, with an error, when the plug-in has no
// params extension or does not answer for one of them. Main thread.
std::optional<std::vector<float>> currentParameterValues(const claphost::PluginInstance& instance,
                                                         std::string& error);

// The binary preset of these values, little-endian.
std::vector<uint8_t> binaryPresetBytes(std::span<const float> values);
