// Reads the factory content folder into the archive's tree, converting every preset on the way:
//   FactoryPresets/**/<name>.qvp           text presets -> binary presets
//   ApplicationData/**/<name>.<section>    text section presets -> binary section presets
// Names starting with "." (such as .gitkeep) are left out; any other file is an error, so that a stray
// file never ships unnoticed.
#pragma once

#include "tools/factorypack/FactoryArchiveWriter.h"

#include <string>

class FactoryPresetConverter;

class FactoryTreeReader {
public:
    explicit FactoryTreeReader(FactoryPresetConverter& converter) : converter_(converter) {}

    // `root` is the content folder. The top level holds the two folders that exist there, in name order;
    // every folder lists its subfolders and files in byte-wise name order. False, with `error` naming the
    // file, when anything cannot be read or converted.
    bool read(const std::string& root, ArchiveFolder& topLevel, std::string& error);

private:
    enum class Content { Presets, SectionPresets };

    bool readFolder(const std::string& path, Content content, ArchiveFolder& folder, std::string& error);
    bool convertFile(const std::string& path, const std::string& name, Content content, ArchiveFile& file,
                     std::string& error);

    FactoryPresetConverter& converter_;
};
