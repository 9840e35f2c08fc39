// Setting keys as text files. Processes and threads may write one key at the same time: a writer takes an
// advisory lock on the file, reads it, merges its own values in and replaces the whole file in one step, so
// no writer loses the values others stored under other names and no reader sees half a file.
#include "platform/posix/PosixSettingStore.h"

#include "platform/Files.h"
#include "platform/SettingStore.h"
#include "platform/posix/SettingsFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

std::string absoluteFolder(std::string_view path) {
    if (path.empty() || path.front() != '/') return {};
    std::string folder(path);
    if (folder.back() != '/') folder += '/';
    return folder;
}

std::string userConfigurationFolder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return absoluteFolder(config);
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable && variable[0] == '/') {
        home = variable;
    } else {
        // getpwuid_r: other threads may look users up at the same time.
        passwd entry{};
        passwd* user = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof(buffer), &user) == 0 && user && user->pw_dir)
            home = user->pw_dir;
    }
    home = absoluteFolder(home);
    return home.empty() ? std::string() : home + ".config/";
}

std::string machineConfigurationFolder() {
    if (const char* dirs = std::getenv("XDG_CONFIG_DIRS")) {
        std::string_view list(dirs);
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            const std::string folder = absoluteFolder(list.substr(0, colon));
            if (!folder.empty()) return folder;
            list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
        }
    }
    return "/etc/xdg/";
}

// Locks the file at `path` (creating it empty when missing) and keeps the lock while it lives. A writer may
// have replaced the file between our open and our lock; the lock must then be taken again on the new file.
class LockedSettingsFile {
public:
    explicit LockedSettingsFile(const std::string& path) {
        for (int attempt = 0; attempt < 1000 && m_file < 0; ++attempt) {
            const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (file < 0) return;
            int locked = 0;
            do {
                locked = flock(file, LOCK_EX);
            } while (locked != 0 && errno == EINTR);
            struct stat opened {};
            struct stat current {};
            if (locked == 0 && fstat(file, &opened) == 0 && stat(path.c_str(), &current) == 0 &&
                opened.st_dev == current.st_dev && opened.st_ino == current.st_ino) {
                m_file = file;
            } else {
                close(file);
                if (locked != 0) return;
            }
        }
    }
    ~LockedSettingsFile() {
        if (m_file >= 0) close(m_file);
    }
    LockedSettingsFile(const LockedSettingsFile&) = delete;
    LockedSettingsFile& operator=(const LockedSettingsFile&) = delete;

    bool isLocked() const { return m_file >= 0; }

private:
    int m_file = -1;
};

SettingsFile readSettingsFile(const std::string& path) {
    std::string text;
    if (path.empty() || !readWholeFile(path, text, kMaximumSettingsFileBytes)) return {};
    return SettingsFile::parse(text);
}

class PosixSettingStore final : public SettingStore {
public:
    PosixSettingStore(SettingSerializer::Root root, std::string_view subKey, bool forWriting)
        : m_subKey(subKey), m_path(settingsFilePath(root, subKey)),
          m_writable(forWriting && root == SettingSerializer::Root::CurrentUser && !m_path.empty()) {
        if (!forWriting) m_content = readSettingsFile(m_path);
    }
    ~PosixSettingStore() override { commit(); }

    bool read(std::string_view name, StoredSetting& value) override {
        const StoredSetting* found = m_content.find(name);
        if (!found) return false;
        value = *found;
        return true;
    }

    void write(std::string_view name, const StoredSetting& value) override {
        if (m_writable) m_pending.set(name, value);
    }

    void commit() override {
        if (m_pending.size() == 0) return;
        SettingsFile pending = std::move(m_pending);
        m_pending = {};
        if (!createFolder(folderPart(m_path))) return;
        const LockedSettingsFile lock(m_path);
        if (!lock.isLocked()) return;
        SettingsFile merged = readSettingsFile(m_path);
        merged.setAll(pending);
        writeFileAtomically(m_path, merged.format(m_subKey));
    }

private:
    std::string m_subKey;
    std::string m_path;
    bool m_writable;
    SettingsFile m_content;
    SettingsFile m_pending;
};

} // namespace

std::string settingsFilePath(SettingSerializer::Root root, std::string_view subKey) {
    std::vector<std::string_view> components;
    for (std::size_t start = 0;;) {
        const std::size_t separator = subKey.find('\\', start);
        components.push_back(subKey.substr(start, separator - start));
        if (separator == std::string_view::npos) break;
        start = separator + 1;
    }
    // The configuration folder already holds software settings only.
    if (components.size() > 1 && lowerAscii(components.front()) == "software")
        components.erase(components.begin());

    std::string path = root == SettingSerializer::Root::CurrentUser ? userConfigurationFolder()
                                                                    : machineConfigurationFolder();
    if (path.empty()) return {};
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string_view component = components[i];
        if (component.empty() || component == "." || component == ".." ||
            component.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
            return {};
        path += component;
        path += i + 1 < components.size() ? "/" : ".conf";
    }
    return path;
}

std::unique_ptr<SettingStore> openSettingStore(SettingSerializer::Root root, std::string_view subKey,
                                               bool forWriting) {
    return std::make_unique<PosixSettingStore>(root, subKey, forWriting);
}
