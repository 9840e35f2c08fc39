// The text form of one settings key on Linux: one value per line, each with its registry type, so that the
// same keys, types and defaults hold as in the Windows registry. Example:
//
//   # Settings of the key "Software\Quorvane\Lumenor\2.0". One value per line: <type> <name> = <value>
//   dword EnableMIDIProgramChanges = 0
//   string PresetFolder = /home/me/Documents/Quorvane/Presets/Lumenor/
//   binary WindowState = 00ff1a
//
// - Types: "dword" (decimal 0 to 4294967295; -2147483648 to -1 are accepted as their 32-bit patterns),
//   "string" (UTF-8 text), "binary" (two hexadecimal digits per byte, blanks between bytes allowed).
// - Names and strings are escaped: "\\" is a backslash, "\n", "\r" and "\t" those control characters and
//   "\xHH" any byte. The writer escapes every control byte, the backslash, "=" in names and blanks at
//   either end; every other byte (UTF-8 included) stays as it is, so any byte string round-trips.
// - Blanks around the type, name and value are ignored, as are empty lines and lines starting with "#" or
//   ";". Every line ends with a line feed: a last line without one may have been cut short and is left out.
//   A line that does not parse is skipped alone. Names compare ASCII case-insensitively, as registry
//   value names do; of repeated names the last line wins.
#pragma once

#include "platform/SettingStore.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class SettingsFile {
public:
    static SettingsFile parse(std::string_view text);

    // The file text: a comment naming `subKey`, then the values in the order they were first set.
    std::string format(std::string_view subKey) const;

    const StoredSetting* find(std::string_view name) const;
    // Replaces a value of the same name (taking the new name's spelling) or appends one.
    void set(std::string_view name, const StoredSetting& value);
    // Sets every value of `other`, in its order.
    void setAll(const SettingsFile& other);
    std::size_t size() const { return m_values.size(); }

private:
    struct NamedValue {
        std::string name;
        StoredSetting value;
    };

    std::vector<NamedValue> m_values;
    // Lower-cased name -> index into m_values; keeps big files from turning quadratic.
    std::map<std::string, std::size_t, std::less<>> m_index;
};
