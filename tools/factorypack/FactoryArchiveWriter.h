// Packing a folder tree into the factory archive layout that FactoryArchive reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct ArchiveFolder {
    std::string name;
    std::vector<ArchiveFolder> folders;
    std::vector<ArchiveFile> files;
};

// `topLevel` holds the archive's top-level folders and files. Each file is deflated at the highest level;
// within a folder its subfolders come first, then its files, each group in the order given. False, with
// `error` set, when a name cannot be stored (too long, or one the reader refuses) or a size does not fit.
bool writeFactoryArchive(const ArchiveFolder& topLevel, std::vector<std::uint8_t>& archive,
                         std::string& error);

// Files of the whole tree.
int countArchiveFiles(const ArchiveFolder& folder);
