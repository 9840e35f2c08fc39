// A plug-in instance reads and writes per-user settings and folders; while a factory tool runs they point
// into a temporary folder of its own, removed when the isolation ends, so building never touches the
// builder's files.
#pragma once

#include <memory>
#include <string>

class UserFolderIsolation {
public:
    // Defined by the platform realisation; false (with `error` set) when no temporary folder can be made.
    static std::unique_ptr<UserFolderIsolation> create(std::string& error);
    virtual ~UserFolderIsolation() = default;
};
