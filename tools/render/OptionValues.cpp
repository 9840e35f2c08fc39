// Reading assignments, ramps and notes from their option texts.
#include "tools/render/OptionValues.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Only spaces and tabs count as blanks; an all-blank text becomes empty.
std::string_view trimmed(std::string_view text) {
    const char* blanks = " \t";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Splits at the first '=': the name cannot be checked yet, and no parameter name holds one.
bool splitAssignment(std::string_view text, std::string& name, std::string_view& value) {
    // Splitting at the first '=' lets the value hold more: "A=B=C" gives name "A" and value "B=C".
    size_t equals = text.find('=');
    if (equals == std::string_view::npos) return false;
    name = trimmed(text.substr(0, equals));
    value = trimmed(text.substr(equals + 1));
    // An empty value still succeeds here; each caller checks it.
    return !name.empty();
}

std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // Every separator ends a field, so "a::b" gives three fields with an empty middle one, and a
    // trailing ':' gives an empty last field.
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        fields.push_back(trimmed(text.substr(start, at - start)));
    fields.push_back(trimmed(text.substr(start)));
    return fields;
}

} // namespace

std::optional<double> parseDecimal(std::string_view text) {
    text = trimmed(text);
    // from_chars does not take a leading '+', so one is removed; "++1" still fails.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    // stop != end rejects trailing text such as "1.5s", and isfinite rejects the "inf" and "nan"
    // that from_chars accepts.
    if (text.empty() || failure != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string parseAssignment(std::string_view text, ParameterAssignment& assignment) {
    std::string_view value;
    if (!splitAssignment(text, assignment.name, value) || value.empty())
        return "--set takes \"NAME=VALUE\", e.g. --set \"Filter 1 Freq=800 Hz\"; got '" + std::string(text) +
               "'";
    assignment.text = value;
    return {};
}

std::string parseRamp(std::string_view text, ParameterRamp& ramp) {
    std::string_view range;
    size_t dots = std::string_view::npos;
    // The range splits at the first "..", so "1...2" gives from "1" and to ".2".
    if (splitAssignment(text, ramp.name, range)) dots = range.find("..");
    if (dots == std::string_view::npos || trimmed(range.substr(0, dots)).empty() ||
        trimmed(range.substr(dots + 2)).empty())
        return "--ramp takes \"NAME=FROM..TO\", e.g. --ramp \"Filter 1 Freq=200 Hz..5 kHz\"; got '" +
               std::string(text) + "'";
    ramp.fromText = trimmed(range.substr(0, dots));
    ramp.toText = trimmed(range.substr(dots + 2));
    return {};
}

std::string parseNote(std::string_view text, NoteSpec& note) {
    const std::string problem =
        "--note takes TIME:KEY:VELOCITY:LENGTH (seconds, key 0-127, velocity 1-127 or "
        "0.0-1.0, seconds), e.g. --note 0.5:60:100:1; ";
    std::vector<std::string_view> fields = splitFields(text, ':');
    if (fields.size() != 4) return problem + "got '" + std::string(text) + "'";
    std::optional<double> seconds = parseDecimal(fields[0]), key = parseDecimal(fields[1]),
                          velocity = parseDecimal(fields[2]), length = parseDecimal(fields[3]);
    if (!seconds || *seconds < 0.0) return problem + "the time must be 0 or more";
    // "60.0" is accepted as key 60, while 60.5 is rejected.
    if (!key || *key != std::floor(*key) || *key < 0.0 || *key > 127.0)
        return problem + "the key must be a whole number from 0 to 127";
    if (!length || !(*length > 0.0)) return problem + "the length must be above 0";
    // The spelling picks the scale: a '.', 'e' or 'E' means 0 to 1, so "1" is 1/127 while "1.0" is
    // full velocity, and "1e2" is rejected as above 1.
    bool normalised = fields[2].find_first_of(".eE") != std::string_view::npos;
    if (!velocity || (normalised && (*velocity < 0.0 || *velocity > 1.0)) ||
        (!normalised && (*velocity < 1.0 || *velocity > 127.0)))
        return problem + "the velocity must be a whole number from 1 to 127, or from 0.0 to 1.0";
    note.seconds = *seconds;
    note.key = int(*key);
    // A whole-number velocity of 100 becomes about 0.787.
    note.velocity = normalised ? *velocity : *velocity / 127.0;
    note.lengthSeconds = *length;
    return {};
}
