// Typed reads over the raw setting store.
#include "platform/RegistryReader.h"

#include "platform/SettingStore.h"

#include <charconv>

RegistryReader::RegistryReader(Root root, std::string_view subKey)
    : m_store(openSettingStore(root, subKey, false)) {}

RegistryReader::~RegistryReader() = default;

bool RegistryReader::serializeBool(std::string_view name, bool value) {
    StoredSetting stored;
    // A value stored with another type, such as a string, reads as the default. Any nonzero DWORD
    // reads as true.
    if (!m_store->read(name, stored) || stored.type != StoredSetting::Type::Dword) return value;
    return stored.dword != 0;
}

std::int32_t RegistryReader::serializeInt(std::string_view name, std::int32_t value) {
    StoredSetting stored;
    if (!m_store->read(name, stored) || stored.type != StoredSetting::Type::Dword) return value;
    // A DWORD holds the integer's two's-complement bits.
    return static_cast<std::int32_t>(stored.dword);
}

double RegistryReader::serializeReal(std::string_view name, double value) {
    StoredSetting stored;
    if (!m_store->read(name, stored) || stored.type != StoredSetting::Type::String) return value;
    // from_chars ignores the locale, so a host that switched to a decimal comma changes nothing.
    double parsed = 0.0;
    const char* begin = stored.bytes.data();
    const char* end = begin + stored.bytes.size();
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    // The whole text must be a number. "1.5x" stops early and " 1.5" fails, since from_chars skips
    // no leading spaces, so both give the default.
    return error == std::errc() && stop == end ? parsed : value;
}

std::string RegistryReader::serializeString(std::string_view name, const std::string& value) {
    StoredSetting stored;
    if (!m_store->read(name, stored) || stored.type != StoredSetting::Type::String) return value;
    // The stored text is moved out of the local object, not copied.
    return std::move(stored.bytes);
}

std::vector<std::uint8_t> RegistryReader::serializeBytes(std::string_view name,
                                                         const std::vector<std::uint8_t>& value) {
    StoredSetting stored;
    if (!m_store->read(name, stored) || stored.type != StoredSetting::Type::Binary) return value;
    // The stored bytes are copied into a byte vector.
    return std::vector<std::uint8_t>(stored.bytes.begin(), stored.bytes.end());
}
