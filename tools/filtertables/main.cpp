// lumenor-filtertables: writes the ten filter characteristic files, as designed, into a folder
// (resources/filters in the source tree is where the shipped ones live).
#include "tools/filtertables/FilterTableDesign.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

// Exits with 2 on a wrong argument count and with 1 when the folder cannot be created or a file
// cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumenor-filtertables FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    // The error_code form reports failure instead of throwing, and a folder that already exists
    // counts as success.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "lumenor-filtertables: cannot create %s: %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    for (int index = 0; index < filtertables::kCharacteristicCount; ++index) {
        const filtertables::CharacteristicFile file = filtertables::characteristicFile(index);
        const std::filesystem::path path = folder / file.fileName;
        // Truncation replaces any earlier file of the same name, so running again rewrites every
        // characteristic.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
        // Closing before the check lets a failure while flushing the stream's buffer show in the
        // stream state too.
        out.close();
        if (!out) {
            std::fprintf(stderr, "lumenor-filtertables: cannot write %s\n", path.string().c_str());
            return 1;
        }
        // Each written path goes to standard output, one per line.
        std::printf("%s\n", path.string().c_str());
    }
    return 0;
}
