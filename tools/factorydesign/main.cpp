// lumenor-factorydesign: writes the factory preset tree (resources/factory) from the designs in
// tools/factorydesign/designs, or with --check reports where the tree differs from them.
#include "tools/factorydesign/FactoryDesign.h"
#include "tools/factorypack/UserFolderIsolation.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: lumenor-factorydesign DESIGN-FOLDER FACTORY-FOLDER [--check]\n"
                 "  writes every preset of the designs into FACTORY-FOLDER (FactoryPresets and\n"
                 "  ApplicationData); --check writes nothing and lists the files that differ\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Accepts exactly two paths, optionally followed by "--check" as the third argument; any other
    // argument list prints the usage and exits with 2.
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--check")) return usage();
    const std::filesystem::path designFolder = argv[1];
    const std::filesystem::path root = argv[2];
    const bool check = argc == 4;

    // An instance reads the user's settings and preset folders; the designs must not depend on them.
    std::string error;
    // Declared before the plug-in, so it is destroyed after it; the posix realisation removes its
    // temporary folder in its destructor.
    const std::unique_ptr<UserFolderIsolation> isolation = UserFolderIsolation::create(error);
    if (!isolation) {
        std::cerr << error << '\n';
        return 1;
    }
    std::vector<factorydesign::Design> designs;
    std::map<std::string, std::string> files;
    LumenorPlugin plugin;
    if (!factorydesign::readDesignFolder(designFolder, designs, error) ||
        !factorydesign::factoryFiles(plugin, designs, files, error)) {
        std::cerr << error << '\n';
        return 1;
    }

    int problems = 0;
    const std::map<std::string, std::string> present = factorydesign::filesBelow(root);
    // Files on disk that no design produces are only reported, never deleted, in both modes, and
    // each counts as a problem, so even a writing run then exits with 1.
    for (const auto& [path, text] : present)
        if (!files.count(path)) {
            std::cerr << "not designed (remove it or add its design): " << path << '\n';
            ++problems;
        }
    for (const auto& [path, text] : files) {
        const auto found = present.find(path);
        // Files whose content already matches are not rewritten.
        if (found != present.end() && found->second == text) continue;
        if (check) {
            std::cerr << (found == present.end() ? "missing: " : "differs: ") << path << '\n';
            ++problems;
            continue;
        }
        const std::filesystem::path file = root / path;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode writes the text byte for byte with no newline translation, which keeps a
        // later run's comparison with the tree exact.
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream << text;
        // A stream that failed to open already has its failbit set, so this one test also reports
        // files that could not be opened.
        if (!stream.flush()) {
            std::cerr << "cannot write " << file.string() << '\n';
            ++problems;
        }
    }
    std::cout << files.size() << " files, " << problems << " problems\n";
    // Exit 0 only when no file is undesigned, missing, differing or unwritable.
    return problems == 0 ? 0 : 1;
}
