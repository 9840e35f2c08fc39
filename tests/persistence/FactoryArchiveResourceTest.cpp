// The factory archive the build packs from the repository's text presets and embeds: it is found, its
// header words describe it, and it unpacks into one binary file per text preset that loads to the same
// values and settings as the text, with the metadata the preset discovery reads.
#include "persistence/BinaryFileReader.h"
#include "persistence/FactoryArchive.h"
#include "persistence/PresetMetadata.h"
#include "platform/Resources.h"
#include "product/LumenorPlugin.h"

#include "../platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Names = std::vector<std::string>;

// Building the path from a u8string makes std::filesystem take the bytes as UTF-8, whatever the
// platform's narrow encoding is.
std::filesystem::path fsPath(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// The files below `root`, relative, with "/" between names; names starting with "." are left out, as the
// packer leaves them out.
Names filesBelow(const std::string& root) {
    // The list is sorted and holds only regular files, so it can be compared directly with the
    // unpacked tree. A missing root gives an empty list.
    Names names;
    const std::filesystem::path base = fsPath(root);
    if (!std::filesystem::exists(base)) return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
        if (!entry.is_regular_file() || entry.path().filename().u8string().starts_with(u8".")) continue;
        const std::u8string relative = entry.path().lexically_relative(base).generic_u8string();
        names.emplace_back(relative.begin(), relative.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// joinPath may join with "/", so each "/" in the result, including those inside `relative`,
// becomes the native separator.
std::string nativeJoin(const std::string& folder, const std::string& relative) {
    std::string path = joinPath(folder, relative);
    for (char& c : path)
        if (c == '/') c = kPathSeparator;
    return path;
}

std::string contentOf(const std::string& path) {
    std::string bytes;
    // The result of readWholeFile is not checked, so a missing file just yields whatever the
    // string holds afterwards.
    readWholeFile(path, bytes);
    return bytes;
}

// Reads four bytes starting at `offset`, low byte first, building the value from the highest byte
// down. For example, 02 00 00 00 gives 2. Callers must make sure offset + 4 does not pass the end,
// as the size assertion does before the reads at 4 and 8.
std::int32_t int32At(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(value);
}

// The folder holding the repository's text presets, which the packed archive is compared against.
const std::string kSource = LUMENOR_FACTORY_SOURCE;

ErrorResult loadPresetInto(LumenorPlugin& plugin, const std::string& path) {
    BinaryFileReader reader(path);
    plugin.beginParameterBatch();
    // The result is kept so that endParameterBatch always runs, whether the load succeeded or not.
    ErrorResult result = plugin.loadPresetData(reader);
    plugin.endParameterBatch();
    return result;
}

std::vector<float> valuesOf(const ParameterCollection& collection) {
    std::vector<float> values;
    // Values are collected in index order, so two vectors compare parameter by parameter.
    for (int i = 0; i < collection.count(); ++i)
        values.push_back(collection.parameter(i)->value());
    return values;
}

TEST(FactoryArchiveResource, IsEmbeddedWithTheMagicAndItsHeaderWords) {
    const auto bytes = findResource(kFactoryArchiveResource);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(FactoryArchive(*bytes).hasMagic());
    const std::string header(reinterpret_cast<const char*>(bytes->data()), FactoryArchive::kHeaderSize);
    // The word at offset 8 must equal the archive's length less 28.
    EXPECT_EQ(int32At(header, 8), static_cast<std::int32_t>(bytes->size() - 28));
    const std::size_t files = filesBelow(kSource + kFactoryPresetsFolder).size() +
                              filesBelow(kSource + kApplicationDataFolder).size();
    // The word at offset 24 must equal the number of files in both source folders together.
    EXPECT_EQ(int32At(header, 24), static_cast<std::int32_t>(files));
}

TEST(FactoryArchiveResource, UnpacksOneBinaryPresetPerTextPresetWithTheSameValuesAndMetadata) {
    const Names sources = filesBelow(kSource + kFactoryPresetsFolder);
    PlatformTestFolder temp;
    const std::string unpacked = temp.path() + "Presets" + kPathSeparator;
    ASSERT_FALSE(sources.empty()) << "no factory presets in " << kSource;
    // With overwrite off, into a fresh folder. The unpacked relative names must then equal the
    // text preset names exactly.
    ASSERT_TRUE(FactoryArchive::embedded().extractFolder(kFactoryPresetsFolder, unpacked, false));
    ASSERT_EQ(filesBelow(unpacked), sources);

    // Both instances see the same sequence of values, so reusing them hides nothing.
    LumenorPlugin fromText;
    LumenorPlugin fromBinary;
    for (const std::string& name : sources) {
        SCOPED_TRACE(name);
        const std::string source = nativeJoin(kSource + kFactoryPresetsFolder, name);
        const std::string binary = nativeJoin(unpacked, name);
        const std::string bytes = contentOf(binary);
        ASSERT_GE(bytes.size(), 12u);
        // Each binary preset begins with the tag "QL2m", version 2 and the plugin's parameter
        // count.
        EXPECT_EQ(bytes.substr(0, 4), "QL2m");
        EXPECT_EQ(int32At(bytes, 4), 2);
        EXPECT_EQ(int32At(bytes, 8), fromBinary.parameterCount());

        ASSERT_TRUE(loadPresetInto(fromText, source).succeeded()) << source;
        ASSERT_TRUE(loadPresetInto(fromBinary, binary).succeeded());
        // Both instances must hold the same parameter values and the same settings after loading
        // the text and the binary forms.
        EXPECT_EQ(valuesOf(fromBinary.parameterCollection()), valuesOf(fromText.parameterCollection()));
        EXPECT_EQ(fromBinary.settingsMap(), fromText.settingsMap());

        // The metadata read from the binary must match what the text gives for author, description
        // and tags.
        const PresetMetadata expected = readPresetMetadata(source);
        const PresetMetadata metadata = readPresetMetadata(binary);
        EXPECT_EQ(metadata.author, expected.author);
        EXPECT_EQ(metadata.description, expected.description);
        EXPECT_EQ(metadata.tags, expected.tags);
    }
}

TEST(FactoryArchiveResource, UnpacksOneBinarySectionPresetPerTextSectionPreset) {
    const Names sources = filesBelow(kSource + kApplicationDataFolder);
    PlatformTestFolder temp;
    const std::string unpacked = temp.path() + "Data" + kPathSeparator;
    ASSERT_FALSE(sources.empty()) << "no factory section presets in " << kSource;
    ASSERT_TRUE(FactoryArchive::embedded().extractFolder(kApplicationDataFolder, unpacked, false));
    ASSERT_EQ(filesBelow(unpacked), sources);

    LumenorPlugin fromText;
    LumenorPlugin fromBinary;
    for (const std::string& name : sources) {
        SCOPED_TRACE(name);
        int row = -1;
        // No break is taken, so if several section extensions end the name, the last matching row
        // wins. A name with none leaves -1 and fails the assertion.
        for (int r = 0; r < kLumenorSectionCount; ++r)
            if (name.ends_with(kLumenorSections[static_cast<std::size_t>(r)].extension)) row = r;
        ASSERT_GE(row, 0);
        const std::string source = nativeJoin(kSource + kApplicationDataFolder, name);
        const std::string binary = nativeJoin(unpacked, name);
        const std::string bytes = contentOf(binary);
        const PresetParameterCollection& collection = *fromBinary.sectionCollection(row, 0);
        // The file must be exactly 12 header bytes plus four bytes for each parameter of the
        // section's collection.
        ASSERT_EQ(bytes.size(), 12u + 4u * static_cast<std::size_t>(collection.count()));
        EXPECT_EQ(bytes.substr(0, 4), "QL2m");
        // The version word is the plugin's section preset version, not the 2 used for full
        // presets.
        EXPECT_EQ(int32At(bytes, 4), LumenorPlugin::kSectionPresetVersion);

        // Slot 0 of the section is loaded from the text in one instance and from the binary in the
        // other, and their values are compared.
        ASSERT_TRUE(fromText.loadSectionPreset(row, 0, source).succeeded()) << source;
        ASSERT_TRUE(fromBinary.loadSectionPreset(row, 0, binary).succeeded());
        EXPECT_EQ(valuesOf(collection), valuesOf(*fromText.sectionCollection(row, 0)));
    }
}

} // namespace
