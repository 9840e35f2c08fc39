// The author, description and tags of a preset file, read without loading it (for the CLAP preset
// discovery, which runs without a plug-in instance).
#pragma once

#include <string>
#include <vector>

struct PresetMetadata {
    std::string author;
    std::string description;
    // The stored tags text split at ","; empty pieces are left out.
    std::vector<std::string> tags;
};

// Any thread (it touches nothing but the file). A binary preset gives the "AUTHOR", "DESCRIPTION" and
// "TAGS" entries of the settings block after its values, a text preset the header keys "Author",
// "Description" and "Tags". A file that cannot be read, or holds neither, gives empty metadata.
PresetMetadata readPresetMetadata(const std::string& path);

// The same from a stream positioned at the start of a preset.
class BinaryDataReader;
PresetMetadata readPresetMetadata(BinaryDataReader& reader);

std::vector<std::string> splitPresetTags(const std::string& tags);
