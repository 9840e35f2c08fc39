// lumenor-factorypack <factory content folder> <archive file>
// Packs the factory presets and section presets kept as text in the repository into the archive that the
// plug-in embeds and unpacks into the user's folders.
#include "platform/Files.h"
#include "tools/factorypack/FactoryArchiveWriter.h"
#include "tools/factorypack/FactoryPresetConverter.h"
#include "tools/factorypack/FactoryTreeReader.h"
#include "tools/factorypack/UserFolderIsolation.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

int pack(const std::string& root, const std::string& output) {
    std::string error;
    // Created before the converter, so the plug-in it builds sees only the temporary folders; it
    // lives until pack returns.
    const std::unique_ptr<UserFolderIsolation> isolation = UserFolderIsolation::create(error);
    if (!isolation) {
        std::fprintf(stderr, "lumenor-factorypack: %s\n", error.c_str());
        return 1;
    }
    ArchiveFolder topLevel;
    std::vector<std::uint8_t> archive;
    {
        FactoryPresetConverter converter;
        FactoryTreeReader reader(converter);
        if (!reader.read(joinPath(root, ""), topLevel, error)) {
            std::fprintf(stderr, "lumenor-factorypack: %s\n", error.c_str());
            return 1;
        }
    }
    if (!writeFactoryArchive(topLevel, archive, error)) {
        std::fprintf(stderr, "lumenor-factorypack: %s\n", error.c_str());
        return 1;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(archive.data()), archive.size());
    // The output's folder is created first.
    if (!createFolder(folderPart(output)) || !writeFileAtomically(output, bytes)) {
        std::fprintf(stderr, "lumenor-factorypack: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumenor-factorypack <factory content folder> <archive file>\n");
        return 2;
    }
    // Any std::exception thrown while packing becomes a message and exit code 1.
    try {
        return pack(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumenor-factorypack: %s\n", e.what());
        return 1;
    }
}
