// The load algorithm common to every preset loader: the binary preset layout
//   signature (4 bytes) | int32 version | int32 N | N x float32 value | optional "CuSV" settings block
// and the text form (an INI-style text whose "Preset" section gives signature, version, name, modified
// flag, author, description and tags, followed by the "Parameters" and "Settings" sections), which the
// binary path recognises by its first 8 bytes.
#pragma once

#include "persistence/ErrorResult.h"

#include <cstdint>
#include <string_view>

class BinaryDataReader;
class PresetLoader;

// Main thread. Reads one preset from the reader's current position into `loader`.
// `expectedVersion` -1 and an empty `expectedSignature` let the loader decide (its slots 6 and 5).
// The result is the loader's first error, -1 with one of the messages:
//   "Incorrect file permissions or corrupt preset file."    nothing could be read
//   "Unknown preset signature (likely intended for another Quorvane plug-in): " + the 4 signature bytes
//   "Preset version not supported: " + version
//   "Invalid file format."                                   the stream ended early; a text reader error
//   "Invalid preset header."                                 a text that does not start with the preset
//   section "Unknown parameter: " + name                             a text names an unknown parameter (the
//   rest loads)
// Values are applied as they are read, so a load failing half-way has changed the parameters it reached.
ErrorResult loadPreset(PresetLoader& loader, BinaryDataReader& reader, std::int32_t expectedVersion = -1,
                       std::string_view expectedSignature = {});

// Version numbers of a first 8 bytes at or above this are text ("[Preset]" reads as "set]").
inline constexpr std::uint32_t kTextPresetVersionThreshold = 0x10000;
