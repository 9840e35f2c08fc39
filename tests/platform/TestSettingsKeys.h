// Settings keys that belong to one test and never touch the user's own settings: they lie below a unique
// test root that is removed afterwards (Windows: a registry sub-key of the current user; Linux: the
// configuration folders point at a temporary folder while the object lives).
#pragma once

#include <memory>
#include <string>
#include <string_view>

class TestSettingsKeys {
public:
    TestSettingsKeys();
    ~TestSettingsKeys();
    TestSettingsKeys(const TestSettingsKeys&) = delete;
    TestSettingsKeys& operator=(const TestSettingsKeys&) = delete;

    // "Software\<test root>" followed by "\" + `path` when `path` is not empty.
    std::string key(std::string_view path = {}) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
