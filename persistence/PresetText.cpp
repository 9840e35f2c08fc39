// Reading and writing the INI-style text of text presets.
#include "persistence/PresetText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view trimRight(std::string_view text) {
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The escapes a value may hold; any other character after a backslash leaves the backslash in place.
bool unescaped(char c, char& result) {
    switch (c) {
    case '"':
        result = '"';
        return true;
    case '\\':
        result = '\\';
        return true;
    case 'n':
        result = '\n';
        return true;
    case 'r':
        result = '\r';
        return true;
    default:
        return false;
    }
}

} // namespace

std::string decodePresetTextValue(std::string_view text, bool& trailingCharacters) {
    trailingCharacters = false;
    text = trimLeft(text);
    // A quote only counts when it comes first after the leading blanks.
    const bool quoted = !text.empty() && text.front() == '"';
    // A quoted value keeps its trailing blanks up to the closing quote; an unquoted one loses
    // them.
    if (quoted)
        text.remove_prefix(1);
    else
        text = trimRight(text);

    std::string value;
    value.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // An escape is tested before the closing quote, so `"a\"b"` reads as a"b. A backslash at
        // the very end stays literal.
        if (c == '\\' && i + 1 < text.size()) {
            char replacement = 0;
            if (unescaped(text[i + 1], replacement)) {
                value.push_back(replacement);
                i += 2;
                continue;
            }
        } else if (quoted && c == '"') {
            // The closing quote: only blanks may follow it.
            trailingCharacters = !trimLeft(text.substr(i + 1)).empty();
            return value;
        }
        value.push_back(c);
        ++i;
    }
    // An opening quote without its partner takes the rest of the line.
    return value;
}

bool parsePresetTextLine(std::string_view text, PresetTextReader::Line& line,
                         PresetTextReader::Error& error) {
    error = PresetTextReader::None;
    // Texts edited on Windows end their lines with CR LF.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    text = trimLeft(text);
    // Only a ';' at the start of the line marks a comment; a ';' inside a value is kept.
    if (text.empty() || text.front() == ';') return false;

    if (text.front() == '[') {
        // The first ']' closes the name, so "[A]]" fails with TrailingCharacters.
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            error = PresetTextReader::UnclosedSection;
            return true;
        }
        // For "[]", close is 1 and the name is empty, which gives EmptySectionName.
        const std::string_view name = trimRight(trimLeft(text.substr(1, close - 1)));
        if (name.empty()) {
            error = PresetTextReader::EmptySectionName;
            return true;
        }
        if (!trimLeft(text.substr(close + 1)).empty()) {
            error = PresetTextReader::TrailingCharacters;
            return true;
        }
        line.kind = PresetTextReader::Line::Kind::Section;
        line.name.assign(name);
        line.value.clear();
        return true;
    }

    // The line splits at the first '=', so "a=b=c" gives key "a" and value "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        error = PresetTextReader::NotSectionOrKey;
        return true;
    }
    const std::string_view key = trimRight(text.substr(0, equals));
    if (key.empty()) {
        error = PresetTextReader::EmptyKey;
        return true;
    }
    bool trailing = false;
    std::string value = decodePresetTextValue(text.substr(equals + 1), trailing);
    if (trailing) {
        error = PresetTextReader::TrailingCharacters;
        return true;
    }
    line.kind = PresetTextReader::Line::Kind::Key;
    line.name.assign(key);
    line.value = std::move(value);
    return true;
}

PresetTextReader::PresetTextReader(std::istream& stream) : stream_(stream) {}

PresetTextReader::~PresetTextReader() {
    // A position of -1 means the stream could not report where the line began, so there is no
    // seek.
    if (error_ != None || !justReadSection_ || lineStart_ < 0) return;
    // Clears eof or fail left by getline; without this the seek would not take effect.
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(lineStart_));
}

bool PresetTextReader::next(Line& line) {
    // Reset first, so a later key line or the end of the text does not make the destructor seek
    // back.
    justReadSection_ = false;
    std::string text;
    while (error_ == None && stream_.good()) {
        // Recorded before getline so that the destructor can return to the beginning of a section
        // line.
        const std::int64_t start = static_cast<std::int64_t>(stream_.tellg());
        if (!std::getline(stream_, text)) break;
        Error lineError = None;
        if (!parsePresetTextLine(text, line, lineError)) continue;
        if (lineError != None) {
            // The error is kept, so every later call answers false.
            error_ = lineError;
            break;
        }
        lineStart_ = start;
        justReadSection_ = line.kind == Line::Kind::Section;
        return true;
    }
    return false;
}

std::string encodePresetTextValue(std::string_view value) {
    std::string text;
    text.reserve(value.size() + 2);
    bool needsQuotes = false;
    for (const char c : value) {
        switch (c) {
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        default:
            // Only blanks force quotes, because an unquoted value would lose its leading and
            // trailing blanks. A value with just a quote or a backslash is escaped but left
            // unquoted.
            needsQuotes = needsQuotes || isBlank(c);
            text.push_back(c);
        }
    }
    if (needsQuotes) return '"' + text + '"';
    return text;
}

void writePresetTextSection(std::ostream& stream, std::string_view name) {
    stream << '[' << name << "]\n";
}

void writePresetTextKey(std::ostream& stream, std::string_view key, std::string_view value) {
    stream << key << '=' << encodePresetTextValue(value) << '\n';
}

std::string formatPresetTextNumber(double value) {
    char buffer[64];
    // 15 significant digits in the general format: 0.5 gives "0.5" and 1e20 gives "1e+20". On
    // failure the result is "0".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

double parsePresetTextNumber(std::string_view text) {
    // strtod passes over leading white space and accepts a plus sign, which from_chars does not.
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // strtod rejects "+-1", so this returns 0.
        if (!text.empty() && text.front() == '-') return 0.0;
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // Out of range is a number all the same: strtod answers the infinity or zero it rounds to.
    if (result.ec == std::errc::result_out_of_range) {
        // A partly parsed out-of-range number still counts as holding trailing characters.
        if (result.ptr != end) return 0.0;
        const bool negative = text.front() == '-';
        // from_chars leaves the value alone here; the magnitude of the exponent tells which way it went.
        const std::size_t exponent = text.find_first_of("eE");
        // A '-' after the exponent mark means underflow: "1e-400" gives 0 and "-1e400" gives
        // -infinity.
        const bool tiny =
            exponent != std::string_view::npos && exponent + 1 < text.size() && text[exponent + 1] == '-';
        if (tiny) return negative ? -0.0 : 0.0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    // "1.5x" and "" both give 0.
    if (result.ec != std::errc() || result.ptr != end) return 0.0;
    return value;
}
