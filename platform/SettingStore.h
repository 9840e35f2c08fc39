// The raw store under the settings serializers: named values with the registry's three types in one key.
// Windows keeps them in the registry; Linux in one text file per key (see PosixSettingStore.cpp).
#pragma once

#include "platform/SettingSerializer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct StoredSetting {
    // The registry types the settings use (REG_DWORD, REG_SZ, REG_BINARY).
    enum class Type {
        Dword,
        String,
        Binary,
    };

    Type type = Type::Dword;
    std::uint32_t dword = 0;
    // String: UTF-8 text; Binary: the bytes.
    std::string bytes;
};

class SettingStore {
public:
    virtual ~SettingStore() = default;

    // False when the value is missing or cannot be read; `value` is then unspecified.
    virtual bool read(std::string_view name, StoredSetting& value) = 0;

    // Stores the value or silently does not (settings are preferences: a failed write costs nothing but
    // the preference). A store may keep writes until commit.
    virtual void write(std::string_view name, const StoredSetting& value) = 0;

    // Makes the writes so far durable. Called by the destructor of every writable store too.
    virtual void commit() {}
};

// Main thread or any other; one store per thread. `subKey` is in registry notation
// ("Software\Quorvane\Lumenor\2.0"). A store opened for reading reads the key as it was at opening (Linux)
// or live (Windows); a missing key reads as empty. A store opened for writing creates the key when it first
// writes. Never null. Defined by the platform realisation.
std::unique_ptr<SettingStore> openSettingStore(SettingSerializer::Root root, std::string_view subKey,
                                               bool forWriting);
