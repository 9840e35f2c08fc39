/*
 * Walks the content folder depth first into an ArchiveFolder tree that mirrors it. read accepts
 * only the two known top-level folders, and readFolder takes subfolders before files. convertFile
 * then turns each file into binary bytes through the shared converter, choosing the conversion by
 * the top-level folder above it. The first problem stops the walk and is reported with its path;
 * topLevel may then hold the folders read so far.
 */
#include "tools/factorypack/FactoryTreeReader.h"

#include "persistence/FactoryArchive.h"
#include "platform/FileEnumerator.h"
#include "platform/Files.h"
#include "product/LumenorSections.h"
#include "tools/factorypack/FactoryPresetConverter.h"

#include <algorithm>
#include <vector>

namespace {

// Sorted so the archive's order does not depend on the enumerator's order; std::string compares
// byte by byte.
std::vector<std::string> entryNames(const std::string& folder, FileEnumerator::Kind kind) {
    std::vector<std::string> names;
    const auto enumerator = createFileEnumerator(joinPath(folder, "*"), kind);
    while (enumerator->next()) {
        const std::string& name = enumerator->name();
        if (!name.empty() && name.front() != '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Only ASCII letters are lowered, so ".QVP" is taken as ".qvp".
std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

// The extension keeps its dot and starts at the last one: "a.b.QVP" gives ".qvp", and a name with
// no dot gives an empty string.
std::string extensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lowerCase(name.substr(dot));
}

// The first row whose extension matches wins; -1 when none does.
int sectionRow(const std::string& extension) {
    for (int row = 0; row < kLumenorSectionCount; ++row)
        if (extension == kLumenorSections[static_cast<std::size_t>(row)].extension) return row;
    return -1;
}

} // namespace

bool FactoryTreeReader::read(const std::string& root, ArchiveFolder& topLevel, std::string& error) {
    topLevel = ArchiveFolder{};
    if (!folderExists(root)) {
        error = root + ": no such folder";
        return false;
    }
    for (const std::string& name : entryNames(root, FileEnumerator::Kind::Folders)) {
        Content content;
        // The content kind is chosen once here and passed down to every nested folder.
        if (name == kApplicationDataFolder)
            content = Content::SectionPresets;
        else if (name == kFactoryPresetsFolder)
            content = Content::Presets;
        else {
            error = joinPath(root, name) + ": unexpected folder";
            return false;
        }
        ArchiveFolder folder{name, {}, {}};
        if (!readFolder(joinPath(root, name), content, folder, error)) return false;
        topLevel.folders.push_back(std::move(folder));
    }
    // The body returns on the first name, so any file at the top level is an error.
    for (const std::string& name : entryNames(root, FileEnumerator::Kind::Files)) {
        error = joinPath(root, name) + ": unexpected file";
        return false;
    }
    return true;
}

bool FactoryTreeReader::readFolder(const std::string& path, Content content, ArchiveFolder& folder,
                                   std::string& error) {
    for (const std::string& name : entryNames(path, FileEnumerator::Kind::Folders)) {
        ArchiveFolder child{name, {}, {}};
        if (!readFolder(joinPath(path, name), content, child, error)) return false;
        folder.folders.push_back(std::move(child));
    }
    for (const std::string& name : entryNames(path, FileEnumerator::Kind::Files)) {
        ArchiveFile file{name, {}};
        // The file keeps its name as found; only the extension check is case-blind.
        if (!convertFile(joinPath(path, name), name, content, file, error)) return false;
        folder.files.push_back(std::move(file));
    }
    return true;
}

bool FactoryTreeReader::convertFile(const std::string& path, const std::string& name, Content content,
                                    ArchiveFile& file, std::string& error) {
    const std::string extension = extensionOf(name);
    std::string problem;
    bool converted = false;
    if (content == Content::Presets) {
        if (extension != ".qvp") {
            error = path + ": not a preset (.qvp)";
            return false;
        }
        converted = converter_.convertPreset(path, file.bytes, problem);
    } else {
        const int row = sectionRow(extension);
        if (row < 0) {
            error = path + ": not a section preset";
            return false;
        }
        converted = converter_.convertSectionPreset(row, path, file.bytes, problem);
    }
    // The converter's message is prefixed with the file's path.
    if (!converted) error = path + ": " + problem;
    return converted;
}
