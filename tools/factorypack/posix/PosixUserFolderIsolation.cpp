// The XDG folders and HOME, which the posix realisation derives every user location from.
#include "tools/factorypack/UserFolderIsolation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The constructor overwrites HOME and the XDG variables for the rest of the process, pointing them
// into the temporary folder, and never restores them. The destructor removes the whole folder,
// ignoring errors.
class PosixUserFolderIsolation : public UserFolderIsolation {
public:
    explicit PosixUserFolderIsolation(std::string folder) : folder_(std::move(folder)) {
        setenv("HOME", folder_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (folder_ + "/machine").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
    }
    ~PosixUserFolderIsolation() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

} // namespace

std::unique_ptr<UserFolderIsolation> UserFolderIsolation::create(std::string& error) {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used only when it is an absolute path. mkdtemp replaces the XXXXXX in place, so
    // afterwards the pattern holds the created folder's path.
    std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/lumenor-factorypack-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error = "cannot create a temporary folder in " + pattern;
        return nullptr;
    }
    return std::make_unique<PosixUserFolderIsolation>(pattern);
}
