// Parsing and writing the settings text form.
#include "platform/posix/SettingsFile.h"

#include <charconv>
#include <optional>

namespace {

// Lower-case digits, used both by \x escapes and by binary values.
const char kHexDigits[] = "0123456789abcdef";

// Changes only ASCII letters, so names that differ only in the case of non-ASCII letters stay
// distinct.
std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// For example, byte 0x1B becomes "\x1b".
void appendHexEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 15];
}

// Blanks at either end are escaped too: the reader trims unescaped ones.
std::string escape(std::string_view text, bool isName) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A one-character text counts as being at both ends.
        const bool atEnd = i == 0 || i + 1 == text.size();
        if (byte == '\\')
            out += "\\\\";
        else if (byte == '\n')
            out += "\\n";
        else if (byte == '\r')
            out += "\\r";
        else if (byte == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7F || (isName && byte == '=') || (atEnd && byte == ' '))
            appendHexEscape(out, byte);
        else
            out += static_cast<char>(byte);
    }
    return out;
}

// Gives nullopt for a lone trailing backslash, an unknown escape or a bad \x, so parse drops the
// whole line.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // Two characters must follow the "x": for "\x4" at the end, size - i is 2 and the text
            // is rejected.
            if (text.size() - i < 3) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// A leading "-" is read as a 32-bit signed number, then taken as its bit pattern: "-1" gives
// 4294967295, and "-2147483649" is out of range. Empty text, a "+" or a trailing character fails.
std::optional<std::uint32_t> parseDword(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (!text.empty() && text.front() == '-') {
        std::int32_t value = 0;
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || stop != end) return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }
    std::uint32_t value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// For example, "00 ff1a" gives three bytes, while "0 0" and an odd count of digits fail; empty
// text gives empty bytes.
std::optional<std::string> parseHex(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 2);
    int high = -1;
    for (const char c : text) {
        if (isBlank(c)) {
            if (high >= 0) return std::nullopt; // a blank inside a byte
            continue;
        }
        const int digit = hexValue(c);
        if (digit < 0) return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    if (high >= 0) return std::nullopt;
    return bytes;
}

std::optional<StoredSetting::Type> parseType(std::string_view word) {
    if (word == "dword") return StoredSetting::Type::Dword;
    if (word == "string") return StoredSetting::Type::String;
    if (word == "binary") return StoredSetting::Type::Binary;
    return std::nullopt;
}

const char* typeWord(StoredSetting::Type type) {
    switch (type) {
    case StoredSetting::Type::Dword:
        return "dword";
    case StoredSetting::Type::String:
        return "string";
    case StoredSetting::Type::Binary:
        return "binary";
    }
    // Reached only for values outside the three enumerators.
    return "binary";
}

} // namespace

SettingsFile SettingsFile::parse(std::string_view text) {
    SettingsFile file;
    // A last line without its line end may have been cut short: it is left out.
    for (std::size_t lineEnd = text.find('\n'); lineEnd != std::string_view::npos;
         lineEnd = text.find('\n')) {
        std::string_view line = text.substr(0, lineEnd);
        text.remove_prefix(lineEnd + 1);
        // Lines ending in CR LF parse the same as LF lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trimBlanks(line);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;

        // The type word runs to the first blank, so "dword=5" reads as the type "dword=5" and the
        // line is skipped.
        std::size_t typeEnd = 0;
        while (typeEnd < line.size() && !isBlank(line[typeEnd]))
            ++typeEnd;
        const std::optional<StoredSetting::Type> type = parseType(line.substr(0, typeEnd));
        const std::size_t equals = line.find('=', typeEnd);
        if (!type || equals == std::string_view::npos) continue;
        // Blanks are trimmed before unescaping, so blanks the writer escaped at the ends ("\x20")
        // survive.
        const std::optional<std::string> name = unescape(trimBlanks(line.substr(typeEnd, equals - typeEnd)));
        if (!name || name->empty()) continue;
        const std::string_view valueText = trimBlanks(line.substr(equals + 1));

        StoredSetting value;
        value.type = *type;
        if (*type == StoredSetting::Type::Dword) {
            const std::optional<std::uint32_t> number = parseDword(valueText);
            if (!number) continue;
            value.dword = *number;
        } else {
            std::optional<std::string> bytes =
                *type == StoredSetting::Type::String ? unescape(valueText) : parseHex(valueText);
            if (!bytes) continue;
            value.bytes = std::move(*bytes);
        }
        // A later line with the same name replaces the earlier value but keeps its position.
        file.set(*name, value);
    }
    return file;
}

std::string SettingsFile::format(std::string_view subKey) const {
    // The comment shows the key as written; only a line break in it must not end the comment.
    std::string key(subKey);
    for (char& c : key) {
        // Control bytes and DEL become "?", so a line feed in the key cannot end the comment line
        // early.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    std::string text = "# Settings of the key \"" + key + "\". One value per line: <type> <name> = <value>\n";
    for (const NamedValue& entry : m_values) {
        text += typeWord(entry.value.type);
        text += ' ';
        text += escape(entry.name, true);
        text += " = ";
        switch (entry.value.type) {
        case StoredSetting::Type::Dword:
            // Written unsigned, so a value read from "-1" is written back as 4294967295.
            text += std::to_string(entry.value.dword);
            break;
        case StoredSetting::Type::String:
            text += escape(entry.value.bytes, false);
            break;
        case StoredSetting::Type::Binary:
            for (const char c : entry.value.bytes) {
                const auto byte = static_cast<unsigned char>(c);
                text += kHexDigits[byte >> 4];
                text += kHexDigits[byte & 15];
            }
            break;
        }
        text += '\n';
    }
    return text;
}

const StoredSetting* SettingsFile::find(std::string_view name) const {
    const auto found = m_index.find(lowerAscii(name));
    return found == m_index.end() ? nullptr : &m_values[found->second].value;
}

void SettingsFile::set(std::string_view name, const StoredSetting& value) {
    // The index gets m_values.size() only when the name is new, and that is exactly the slot the
    // push_back fills.
    const auto [found, added] = m_index.try_emplace(lowerAscii(name), m_values.size());
    if (added)
        m_values.push_back({std::string(name), value});
    else
        m_values[found->second] = {std::string(name), value};
}

void SettingsFile::setAll(const SettingsFile& other) {
    // Names already in this file keep their places; new names are appended in `other`'s order.
    for (const NamedValue& entry : other.m_values)
        set(entry.name, entry.value);
}
