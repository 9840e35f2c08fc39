// Reading single entries of the resource database text; no wildcard matching, the two entries we read are
// always written out in full.
#include "gui/x11/X11Resources.h"

#include <cstdlib>

namespace gui::x11 {

namespace {

std::string_view trimmed(std::string_view s) {
    // Leading spaces and tabs and trailing spaces, tabs and carriage returns are cut: " Xft.dpi\t"
    // gives "Xft.dpi"; a blank string gives empty.
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") + 1 - first);
}

std::optional<double> positiveNumber(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod reads a leading number and ignores the rest, so "144abc" gives 144. No number, zero,
    // negatives, NaN (through the !(value > 0.0) form) and values above 1e6 all give nothing.
    if (end == text.c_str() || !(value > 0.0) || value > 1e6) return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> resourceValue(std::string_view database, std::string_view name) {
    std::optional<std::string> found;
    while (!database.empty()) {
        const auto end = database.find('\n');
        const std::string_view line = database.substr(0, end);
        // The last line needs no newline; scanning goes on after a match, so a later entry
        // overrides an earlier one.
        database = end == std::string_view::npos ? std::string_view{} : database.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != name) continue;
        found = std::string(trimmed(line.substr(colon + 1)));
    }
    return found;
}

std::optional<float> scaleFromResources(std::string_view database) {
    const auto dpi = resourceValue(database, "Xft.dpi");
    if (!dpi) return std::nullopt;
    const auto value = positiveNumber(*dpi);
    if (!value) return std::nullopt;
    // For example, 144 dpi gives 1.5 and 96 dpi gives 1.0.
    return float(*value / 96.0);
}

double doubleClickTimeFromResources(std::string_view database) {
    const auto ms = resourceValue(database, "*multiClickTime");
    const auto value = ms ? positiveNumber(*ms) : std::nullopt;
    // For example, 250 gives 0.25 s; a missing or non-positive value gives 0.4.
    return value ? *value / 1000.0 : 0.4;
}

std::optional<float> scaleFromEnvironment() {
    for (const char* name : {"GDK_SCALE", "QT_SCALE_FACTOR"}) {
        const char* text = std::getenv(name);
        if (!text) continue;
        // A variable that is set but not a positive number, such as GDK_SCALE=0, falls through to
        // the next one.
        if (const auto value = positiveNumber(text)) return float(*value);
    }
    return std::nullopt;
}

} // namespace gui::x11
