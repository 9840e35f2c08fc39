// Typed writes over the raw setting store.
#include "platform/RegistryWriter.h"

#include "platform/SettingStore.h"

#include <charconv>

RegistryWriter::RegistryWriter(Root root, std::string_view subKey)
    : m_store(openSettingStore(root, subKey, true)) {}

// The store's own destructor commits, so destroying the writer makes its writes durable.
RegistryWriter::~RegistryWriter() = default;

void RegistryWriter::commit() {
    m_store->commit();
}

bool RegistryWriter::serializeBool(std::string_view name, bool value) {
    // True is stored as 1 and false as 0. A reader treats any other nonzero value as true.
    m_store->write(name, {StoredSetting::Type::Dword, value ? 1u : 0u, {}});
    return value;
}

std::int32_t RegistryWriter::serializeInt(std::string_view name, std::int32_t value) {
    // Negative numbers keep their bits: -1 is stored as 0xFFFFFFFF.
    m_store->write(name, {StoredSetting::Type::Dword, static_cast<std::uint32_t>(value), {}});
    return value;
}

double RegistryWriter::serializeReal(std::string_view name, double value) {
    // "%.15g" without the locale's decimal separator.
    char text[32];
    // Fifteen significant digits in general format fit easily in 32 characters, even with a sign
    // and an exponent such as "e-308".
    const auto [end, error] = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 15);
    // If formatting fails, nothing is stored and the caller still gets back its value.
    if (error == std::errc()) m_store->write(name, {StoredSetting::Type::String, 0, std::string(text, end)});
    return value;
}

std::string RegistryWriter::serializeString(std::string_view name, const std::string& value) {
    m_store->write(name, {StoredSetting::Type::String, 0, value});
    return value;
}

std::vector<std::uint8_t> RegistryWriter::serializeBytes(std::string_view name,
                                                         const std::vector<std::uint8_t>& value) {
    // The bytes are carried in the string member unchanged; the reader turns them back into a byte
    // vector.
    m_store->write(name, {StoredSetting::Type::Binary, 0, std::string(value.begin(), value.end())});
    return value;
}
