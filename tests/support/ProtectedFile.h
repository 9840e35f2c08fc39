// Makes one existing file impossible to replace for the helper's lifetime, as a locked-down folder or a file
// another program holds open is for a user: saves onto it must fail and leave its bytes alone. Root on Linux
// passes every permission check, so there the file is made immutable instead.
#pragma once

#include <string>

class ProtectedFile {
public:
    explicit ProtectedFile(std::string path);
    ~ProtectedFile();
    ProtectedFile(const ProtectedFile&) = delete;
    ProtectedFile& operator=(const ProtectedFile&) = delete;

    // False (with the reason in `problem`) when this system could not protect the file.
    bool active() const { return active_; }
    const std::string& problem() const { return problem_; }

private:
    std::string path_;
    bool active_ = false;
    int undo_ = 0;             // how the protection is lifted (POSIX)
    void* handle_ = nullptr;   // the open file that holds it (Windows)
    std::string problem_;
};
