// The factory-preset archive ("QS/ISB/3": nested folder records and zlib-compressed files), unpacked into the
// user's folders on request. Checked beyond memory safety: whatever the bytes, both folders unpack without
// writing anything outside their destination, and every file written is one the archive's limits allow.
#include "fuzz/FuzzSupport.h"
#include "persistence/FactoryArchive.h"
#include "tests/persistence/FactoryArchiveBytes.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A folder of this process's own, emptied for every input and removed at exit: the destinations lie inside
// it, so anything else appearing in it came from a name that climbed out of its destination.
class Sandbox {
public:
    Sandbox()
        : path_(fs::temp_directory_path() /
                ("lumenor-fuzz-archive-" + std::to_string(std::random_device{}()))) {}
    ~Sandbox() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& empty() {
        std::error_code error;
        fs::remove_all(path_, error);
        fs::create_directories(path_, error);
        return path_;
    }

private:
    fs::path path_;
};

bool inside(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Sandbox sandbox;
    const fs::path& root = sandbox.empty();
    const fs::path presets = root / "presets";
    const fs::path applicationData = root / "data";

    const FactoryArchive archive(FuzzBytes(data, size));
    archive.extractFolder(kFactoryPresetsFolder, (presets / "").string(), true);
    archive.extractFolder(kApplicationDataFolder, (applicationData / "").string(), false);

    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        fuzzRequire(inside(path, presets) || inside(path, applicationData),
                    "unpacking wrote outside its destination");
        if (it->is_regular_file())
            fuzzRequire(it->file_size() <= FactoryArchive::kLargestFileSize, "an unpacked file is too large");
    }
    fuzzRequire(!error, "the unpacked folders could not be listed");
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& seeds) {
    using namespace factory_archive_test;
    seeds.add(
        "factory.bin",
        archive({folder(kFactoryPresetsFolder,
                        {folder("_1 Pads", {file("Slow Sweep.qvp", "[Preset]\nSignature=QL2m\nVersion=2\n"),
                                            file("Empty.qvp", "")}),
                         file("Default Setting.qvp", std::string(2848, '\x01'))}),
                 folder(kApplicationDataFolder,
                        {folder("Component Presets", {folder("Filters", {file("Low.filters", "x")})}),
                         file("InterfaceDefaults.qvd", "QVBS")})}));
    seeds.add("refused-names.bin", archive({folder(kFactoryPresetsFolder,
                                                   {file("..", "up"), file("a\\b", "separator"),
                                                    file("CON.txt", "device"), file("trailing.", "dot")})}));
}
