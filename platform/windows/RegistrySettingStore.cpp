// Setting keys in the Windows registry. Text is UTF-16 there and UTF-8 everywhere else.
#include "platform/SettingStore.h"

#include "platform/windows/WindowsText.h"

#include <cstring>
#include <windows.h>

namespace {

// Values above this size read as missing: settings are small, and the size comes from outside.
constexpr DWORD kMaximumValueBytes = DWORD(16) << 20;

HKEY rootKey(SettingSerializer::Root root) {
    return root == SettingSerializer::Root::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

class RegistrySettingStore final : public SettingStore {
public:
    // A reading store opens the key once, with query rights only. A missing key leaves m_key null,
    // so every read returns false. A writing store opens the key on its first write.
    RegistrySettingStore(SettingSerializer::Root root, std::string_view subKey, bool forWriting)
        : m_root(rootKey(root)), m_subKey(toWide(subKey)), m_forWriting(forWriting) {
        if (!forWriting &&
            RegOpenKeyExW(m_root, m_subKey.c_str(), 0, KEY_QUERY_VALUE, &m_key) != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~RegistrySettingStore() override {
        if (m_key) RegCloseKey(m_key);
    }

    bool read(std::string_view name, StoredSetting& value) override {
        if (!m_key) return false;
        const std::wstring valueName = toWide(name);
        // The value may grow between the size query and the read: ask again a few times.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD type = 0;
            DWORD size = 0;
            if (RegQueryValueExW(m_key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
                size > kMaximumValueBytes)
                return false;
            std::string data(size, '\0');
            const LONG result = RegQueryValueExW(m_key, valueName.c_str(), nullptr, &type,
                                                 reinterpret_cast<BYTE*>(data.data()), &size);
            if (result == ERROR_MORE_DATA) continue;
            // Guards against a reported size larger than the buffer before the resize.
            if (result != ERROR_SUCCESS || size > data.size()) return false;
            data.resize(size);
            return decode(type, data, value);
        }
        return false;
    }

    void write(std::string_view name, const StoredSetting& value) override {
        // A store opened for reading ignores writes, as does a key that cannot be created.
        if (!m_forWriting || !openForWriting()) return;
        const std::wstring valueName = toWide(name);
        switch (value.type) {
        case StoredSetting::Type::Dword: {
            const DWORD number = value.dword;
            // decode reads REG_DWORD data back as little-endian bytes.
            RegSetValueExW(m_key, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                           sizeof(number));
            break;
        }
        case StoredSetting::Type::String: {
            // The size counts the terminator, so a string holding zero characters still reads back whole.
            const std::wstring text = toWide(value.bytes);
            // For example, three UTF-16 units plus the terminator give 8 bytes. Text over the
            // limit is not written, since reads would treat it as missing.
            if ((text.size() + 1) * sizeof(wchar_t) > kMaximumValueBytes) return;
            RegSetValueExW(m_key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
            break;
        }
        case StoredSetting::Type::Binary:
            if (value.bytes.size() > kMaximumValueBytes) return;
            RegSetValueExW(m_key, valueName.c_str(), 0, REG_BINARY,
                           reinterpret_cast<const BYTE*>(value.bytes.data()),
                           static_cast<DWORD>(value.bytes.size()));
            break;
        }
    }

private:
    bool openForWriting() {
        // Creates the whole key path when missing. The handle is opened once with set rights only
        // and reused by later writes.
        if (!m_key && RegCreateKeyExW(m_root, m_subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_SET_VALUE, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
            m_key = nullptr;
        return m_key != nullptr;
    }

    static bool decode(DWORD type, const std::string& data, StoredSetting& value) {
        switch (type) {
        case REG_DWORD:
            if (data.size() != sizeof(DWORD)) return false;
            value.type = StoredSetting::Type::Dword;
            // Bytes 01 00 00 00 give 1.
            value.dword = static_cast<std::uint32_t>(static_cast<unsigned char>(data[0])) |
                          static_cast<std::uint32_t>(static_cast<unsigned char>(data[1])) << 8 |
                          static_cast<std::uint32_t>(static_cast<unsigned char>(data[2])) << 16 |
                          static_cast<std::uint32_t>(static_cast<unsigned char>(data[3])) << 24;
            return true;
        case REG_SZ: {
            // Stored text need not be terminated, and may end in an odd byte; one terminator is dropped.
            std::wstring text(data.size() / sizeof(wchar_t), L'\0');
            if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
            if (!text.empty() && text.back() == L'\0') text.pop_back();
            value.type = StoredSetting::Type::String;
            value.bytes = toUtf8(text);
            return true;
        }
        case REG_BINARY:
            value.type = StoredSetting::Type::Binary;
            value.bytes = data;
            return true;
        // Other registry types, such as REG_EXPAND_SZ or REG_QWORD, read as missing.
        default:
            return false;
        }
    }

    HKEY m_root;
    std::wstring m_subKey;
    bool m_forWriting;
    HKEY m_key = nullptr;
};

} // namespace

std::unique_ptr<SettingStore> openSettingStore(SettingSerializer::Root root, std::string_view subKey,
                                               bool forWriting) {
    return std::make_unique<RegistrySettingStore>(root, subKey, forWriting);
}
