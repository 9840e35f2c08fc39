// What only the registry shows: the value types and UTF-16 text actually stored, and registry values
// written by others (unterminated or odd-sized strings, types the settings do not use).
#include "platform/RegistryReader.h"
#include "platform/RegistryWriter.h"
#include "platform/windows/WindowsText.h"

#include "../TestSettingsKeys.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using Root = SettingSerializer::Root;

// The defaults, REG_NONE and no data, are what a key or value that cannot be found leaves.
struct RawValue {
    DWORD type = REG_NONE;
    std::string data;
};

// The value's exact type and bytes, as RegQueryValueExW gives them.
RawValue rawValue(const std::string& key, const wchar_t* name) {
    RawValue value;
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, toWide(key).c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return value;
    // The first query passes a null buffer to learn the size. The second fills the buffer, and the
    // data is trimmed to the size that call reports. A key that cannot be opened returns the
    // defaults.
    DWORD size = 0;
    if (RegQueryValueExW(handle, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        RegQueryValueExW(handle, name, nullptr, &value.type, reinterpret_cast<BYTE*>(value.data.data()),
                         &size);
        value.data.resize(size);
    }
    RegCloseKey(handle);
    return value;
}

std::string wideBytes(const std::wstring& text) {
    // The raw UTF-16 bytes, which include a terminator only if the wstring holds one.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// Stores bytes of any type and length without going through the writer, so the values are like
// those other programs store.
void setRawValue(const std::string& key, const wchar_t* name, DWORD type, const std::string& data) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, toWide(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &handle, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(handle, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(handle);
}

TEST(RegistrySettingStore, StoresDwordsUtf16StringsAndBinaryBlocks) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Types");
    {
        RegistryWriter writer(Root::CurrentUser, key);
        writer.serializeBool("Flag", true);
        writer.serializeInt("Negative", -2);
        writer.serializeReal("Real", 0.1);
        writer.serializeString("Text", "Gr\xC3\xBC\xC3\x9F"
                                       "e");
        writer.serializeBytes("Block", {0x00, 0xAB});
    }
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::string data;
    };
    // Bools and ints are REG_DWORD in little-endian order, so -2 is FE FF FF FF. Reals and text
    // are REG_SZ in UTF-16 with the terminating zero counted in the data, which is why the lengths
    // 4 and 6 include it. Bytes are REG_BINARY.
    const Case cases[] = {
        {L"Flag", REG_DWORD, std::string("\x01\x00\x00\x00", 4)},
        {L"Negative", REG_DWORD, std::string("\xFE\xFF\xFF\xFF", 4)},
        {L"Real", REG_SZ, wideBytes(std::wstring(L"0.1", 4))},
        {L"Text", REG_SZ, wideBytes(std::wstring(L"Gr\u00FC\u00DFe", 6))},
        {L"Block", REG_BINARY, std::string("\x00\xAB", 2)},
    };
    for (const Case& c : cases) {
        const RawValue value = rawValue(key, c.name);
        EXPECT_EQ(value.type, c.type) << toUtf8(c.name);
        EXPECT_EQ(value.data, c.data) << toUtf8(c.name);
    }
}

TEST(RegistrySettingStore, ReadsStringsOthersStoredWithoutTerminatorAndRejectsOtherTypes) {
    TestSettingsKeys keys;
    const std::string key = keys.key("Foreign");
    setRawValue(key, L"Unterminated", REG_SZ, wideBytes(L"abc"));
    setRawValue(key, L"OddSize", REG_SZ, wideBytes(L"ab") + "x");
    setRawValue(key, L"Empty", REG_SZ, "");
    setRawValue(key, L"Expandable", REG_EXPAND_SZ, wideBytes(std::wstring(L"%TEMP%", 7)));
    setRawValue(key, L"Quad", REG_QWORD, std::string(8, '\x01'));
    setRawValue(key, L"ShortDword", REG_DWORD, std::string(2, '\x01'));
    RegistryReader reader(Root::CurrentUser, key);
    // Data without a terminator reads in full, a trailing odd byte is dropped, and empty data
    // reads as an empty string.
    EXPECT_EQ(reader.serializeString("Unterminated", "-"), "abc");
    EXPECT_EQ(reader.serializeString("OddSize", "-"), "ab");
    EXPECT_EQ(reader.serializeString("Empty", "-"), "");
    // REG_EXPAND_SZ, REG_QWORD and a dword of only two bytes are rejected, so the defaults come
    // back.
    EXPECT_EQ(reader.serializeString("Expandable", "-"), "-");
    EXPECT_EQ(reader.serializeInt("Quad", -1), -1);
    EXPECT_EQ(reader.serializeInt("ShortDword", -1), -1);
}

} // namespace
