// Where the Linux setting store keeps a registry key: one text file (see SettingsFile.h) per key path under
// the configuration folder of the root, with the leading "Software" left out:
//   current user "Software\Quorvane\Lumenor\2.0" -> $XDG_CONFIG_HOME/Quorvane/Lumenor/2.0.conf
//   (XDG_CONFIG_HOME unset or not absolute: ~/.config); local machine: the first absolute folder of
//   $XDG_CONFIG_DIRS (default /etc/xdg), never written.
#pragma once

#include "platform/SettingSerializer.h"

#include <cstddef>
#include <string>
#include <string_view>

// Files above this size read as empty.
inline constexpr std::size_t kMaximumSettingsFileBytes = std::size_t(16) << 20;

// Any thread. Empty when the key names no usable file: an empty, "." or ".." component, a "/" or a zero
// byte in one, or no configuration folder.
std::string settingsFilePath(SettingSerializer::Root root, std::string_view subKey);
