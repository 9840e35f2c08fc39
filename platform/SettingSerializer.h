// One routine serves loading and saving: every setting hands its name and current value to a serializer and
// takes back what it returns. A reader returns the stored value (or the given one as the default when the
// value is missing or stored with another type); a writer stores the given value and returns it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SettingSerializer {
public:
    // The registry root a serializer is bound to. Linux keeps the same keys in configuration files: the
    // current user's under XDG_CONFIG_HOME, the machine's (read only) under the first folder of
    // XDG_CONFIG_DIRS.
    enum class Root {
        CurrentUser,
        LocalMachine,
    };

    virtual ~SettingSerializer() = default;

    virtual bool isWriter() const = 0;

    // Stored as a 32-bit DWORD 0 or 1; any other number reads as true.
    virtual bool serializeBool(std::string_view name, bool value) = 0;
    // Stored as a 32-bit DWORD.
    virtual std::int32_t serializeInt(std::string_view name, std::int32_t value) = 0;
    // Stored as text ("%.15g" in the C locale); text that is not a number reads as the default.
    virtual double serializeReal(std::string_view name, double value) = 0;
    // UTF-8 in memory, stored as a string (UTF-16 in the Windows registry).
    virtual std::string serializeString(std::string_view name, const std::string& value) = 0;
    // Stored as a binary block.
    virtual std::vector<std::uint8_t> serializeBytes(std::string_view name,
                                                     const std::vector<std::uint8_t>& value) = 0;
};
