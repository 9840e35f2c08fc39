// The plug-in state block that follows the parameter snapshot in the host's state: the instance's preset
// identity, its number and name among the open instances, and its settings map.
//   tag = plug-in code | int32 version 3 | string preset name | int32 instance number | int32 automatic
//   name | string instance name | int32 modified (version >= 2) | settings block "CuSV" (version >= 3)
#pragma once

#include "persistence/ICustomSettingsTarget.h"

#include <cstdint>
#include <span>
#include <string>

class BinaryDataReader;
class BinaryDataWriter;

inline constexpr std::int32_t kPluginStateVersion = 3;

struct PluginStateRecord {
    std::int32_t version = kPluginStateVersion;
    std::string presetName;
    std::int32_t instanceNumber = -1;
    bool automaticName = true;
    std::string instanceName;
    bool modified = false;
};

// Main thread. The settings block carries the per-track index. True when the stream is still good.
bool writePluginStateBlock(BinaryDataWriter& writer, const std::string& code, const PluginStateRecord& record,
                           ICustomSettingsTarget& settings);

// Main thread. False when the tag is not `code` or the block ends early. Blocks before version 3 carry no
// settings: the map is then cleared (and settingsChanged called).
bool readPluginStateBlock(BinaryDataReader& reader, const std::string& code, PluginStateRecord& record,
                          ICustomSettingsTarget& settings);

// Whether `bytes` hold a complete host state for this plug-in (a parameter snapshot block, then a plug-in
// state block under `code`), checked without changing anything, so a damaged state never half-applies.
bool isCompleteHostState(std::span<const std::uint8_t> bytes, const std::string& code);
