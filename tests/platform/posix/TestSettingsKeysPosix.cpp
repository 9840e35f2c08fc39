// Test settings keys on Linux: the configuration folders of both roots move to a temporary folder.
#include "../TestSettingsKeys.h"

#include "../PlatformTestFolder.h"

#include <cstdlib>
#include <optional>

// The XDG variables are restored in the destructor body, before this folder member is destroyed,
// so they never point at a removed folder while the object lives.
struct TestSettingsKeys::State {
    PlatformTestFolder folder;
    std::optional<std::string> savedConfigHome;
    std::optional<std::string> savedConfigDirs;
};

namespace {

// An unset variable gives nullopt, which keeps it apart from one that is set to an empty string.
std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Puts back the saved value, or unsets the variable if it was unset before.
void restore(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

TestSettingsKeys::TestSettingsKeys() : m_state(std::make_unique<State>()) {
    m_state->savedConfigHome = environmentValue("XDG_CONFIG_HOME");
    m_state->savedConfigDirs = environmentValue("XDG_CONFIG_DIRS");
    // Both roots get their own sub-folder of the one temporary folder.
    setenv("XDG_CONFIG_HOME", (m_state->folder.path() + "user").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (m_state->folder.path() + "machine").c_str(), 1);
}

TestSettingsKeys::~TestSettingsKeys() {
    restore("XDG_CONFIG_HOME", m_state->savedConfigHome);
    restore("XDG_CONFIG_DIRS", m_state->savedConfigDirs);
}

// Every object uses the same fixed root name; each object's own temporary folder keeps tests
// apart.
std::string TestSettingsKeys::key(std::string_view path) const {
    std::string result = "Software\\LumenorTest";
    if (!path.empty()) result += "\\" + std::string(path);
    return result;
}
