// Writes settings into one registry key (or its Linux configuration file), creating the key when needed.
// Failed writes are ignored: every operation returns the value it was given.
#pragma once

#include "platform/SettingSerializer.h"

#include <memory>

class SettingStore;

class RegistryWriter final : public SettingSerializer {
public:
    // Main thread or any other; the writer belongs to the thread that uses it.
    RegistryWriter(Root root, std::string_view subKey);
    // Commits what was written (on Linux the whole set in one file replacement).
    ~RegistryWriter() override;

    bool isWriter() const override { return true; }
    bool serializeBool(std::string_view name, bool value) override;
    std::int32_t serializeInt(std::string_view name, std::int32_t value) override;
    double serializeReal(std::string_view name, double value) override;
    std::string serializeString(std::string_view name, const std::string& value) override;
    std::vector<std::uint8_t> serializeBytes(std::string_view name,
                                             const std::vector<std::uint8_t>& value) override;

    // Makes the values written so far visible to readers now rather than at destruction.
    void commit();

private:
    std::unique_ptr<SettingStore> m_store;
};
