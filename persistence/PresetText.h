// The INI-style text of text presets (the clipboard form of a preset): section lines "[Name]" and key lines
// "Key=Value", with quoting and escapes that the reader and the writer agree on.
//   - leading spaces/tabs are ignored; empty lines and lines starting with ";" are skipped;
//   - a value starting with a double quote runs to the next unescaped quote (only spaces/tabs may follow);
//     otherwise to the end of the line without trailing spaces/tabs;
//   - escapes (quoted or not): \" \\ \n \r; a backslash before any other character stays a backslash.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

class PresetTextReader {
public:
    // The reader's state; once it is not None the reader answers nothing more.
    enum Error : int {
        None = 0,
        EmptyKey = 1,           // a key line whose key is empty
        EmptySectionName = 2,   // "[ ]"
        NotSectionOrKey = 3,    // a non-empty line that is neither a section nor holds an equals sign
        UnclosedSection = 4,    // "[" without "]"
        TrailingCharacters = 5, // something other than spaces/tabs after "]" or after a closing quote
    };

    struct Line {
        enum class Kind { Section, Key };
        Kind kind = Kind::Key;
        // The section name (trimmed) or the key (without trailing spaces/tabs).
        std::string name;
        // The key line's value, unescaped; empty for a section.
        std::string value;
    };

    // The stream is not owned and must outlive the reader.
    explicit PresetTextReader(std::istream& stream);
    // When the last line handed out was a section line and no error occurred, the stream moves back to
    // the start of that line, so the caller's stream stands at the section this reader did not consume.
    ~PresetTextReader();
    PresetTextReader(const PresetTextReader&) = delete;
    PresetTextReader& operator=(const PresetTextReader&) = delete;

    // The next section or key line; false at the end of the text or once an error is set.
    bool next(Line& line);
    Error error() const { return error_; }

private:
    std::istream& stream_;
    Error error_ = None;
    bool justReadSection_ = false;
    std::int64_t lineStart_ = -1;
};

// Parses one line as the reader does (without leading spaces/tabs already removed or not). Answers false
// for a skipped line (empty or comment), true with `line` filled, or true with `error` set.
bool parsePresetTextLine(std::string_view text, PresetTextReader::Line& line, PresetTextReader::Error& error);

// The value as a key line stores it: line feed, carriage return, double quote and backslash escaped, and
// the whole value in double quotes when it holds a space or a tab.
std::string encodePresetTextValue(std::string_view value);
// The unescaped value of a key line's value text as the reader returns it (for tests and tools).
std::string decodePresetTextValue(std::string_view text, bool& trailingCharacters);

void writePresetTextSection(std::ostream& stream, std::string_view name);
void writePresetTextKey(std::ostream& stream, std::string_view key, std::string_view value);

// Numbers in preset texts, independent of the process's locale: "%.15g" and "%d".
std::string formatPresetTextNumber(double value);
// As strtod over the whole text: 0 when the text holds no number or characters remain after it.
double parsePresetTextNumber(std::string_view text);
