// Reads settings from one registry key (or its Linux configuration file): missing values and values stored
// with another type read as the given defaults.
#pragma once

#include "platform/SettingSerializer.h"

#include <memory>

class SettingStore;

class RegistryReader final : public SettingSerializer {
public:
    // Main thread or any other; the reader belongs to the thread that uses it.
    RegistryReader(Root root, std::string_view subKey);
    ~RegistryReader() override;

    bool isWriter() const override { return false; }
    bool serializeBool(std::string_view name, bool value) override;
    std::int32_t serializeInt(std::string_view name, std::int32_t value) override;
    double serializeReal(std::string_view name, double value) override;
    std::string serializeString(std::string_view name, const std::string& value) override;
    std::vector<std::uint8_t> serializeBytes(std::string_view name,
                                             const std::vector<std::uint8_t>& value) override;

private:
    std::unique_ptr<SettingStore> m_store;
};
