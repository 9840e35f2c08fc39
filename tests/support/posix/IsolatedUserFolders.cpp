// The test suite and the fuzz targets never see the user's own settings, presets or folders: before any
// test or input runs, the folders the product derives its locations from point into a fresh temporary
// folder, removed at exit.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class IsolatedUserFolders {
public:
    IsolatedUserFolders() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/lumenor-tests-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder_ = pattern;
        setenv("HOME", folder_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (folder_ + "/machine").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
    }
    ~IsolatedUserFolders() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::string folder_;
};

const IsolatedUserFolders isolated;

} // namespace
