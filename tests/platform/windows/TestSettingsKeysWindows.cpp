// Test settings keys on Windows: a unique sub-key of the current user, deleted with everything below it.
#include "../TestSettingsKeys.h"

#include "platform/NamedMemoryBlock.h"
#include "platform/windows/WindowsText.h"

#include <atomic>
#include <windows.h>

struct TestSettingsKeys::State {
    std::string root;
};

TestSettingsKeys::TestSettingsKeys() : m_state(std::make_unique<State>()) {
    static std::atomic<int> counter{0};
    m_state->root = "Software\\LumenorTest-" + std::to_string(currentProcessId()) + "-" +
                    std::to_string(counter.fetch_add(1));
    RegDeleteTreeW(HKEY_CURRENT_USER, toWide(m_state->root).c_str());
}

TestSettingsKeys::~TestSettingsKeys() {
    RegDeleteTreeW(HKEY_CURRENT_USER, toWide(m_state->root).c_str());
}

std::string TestSettingsKeys::key(std::string_view path) const {
    std::string result = m_state->root;
    if (!path.empty()) result += "\\" + std::string(path);
    return result;
}
