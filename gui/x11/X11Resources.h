// Settings the X resource database carries for every client (the RESOURCE_MANAGER text "name:\tvalue"
// per line): the desktop's font DPI, which sets the editor's scale, and the double-click time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gui::x11 {

// The value of the entry named exactly `name`, trimmed; the last one wins, as in the server's database.
std::optional<std::string> resourceValue(std::string_view database, std::string_view name);

// Xft.dpi / 96, nothing when the entry is missing or no positive number.
std::optional<float> scaleFromResources(std::string_view database);

// "*multiClickTime" (milliseconds, the X toolkit's own setting) in seconds, else 0.4.
double doubleClickTimeFromResources(std::string_view database);

// The scale the environment asks for: GDK_SCALE, else QT_SCALE_FACTOR; nothing when neither is a positive
// number.
std::optional<float> scaleFromEnvironment();

} // namespace gui::x11
