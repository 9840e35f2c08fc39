// Reading author, description and tags of preset files without loading them.
#include "persistence/PresetMetadata.h"

#include "tests/persistence/PresetTestRig.h"
#include "tests/platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

namespace {

using preset_test::presetBytes;
using preset_test::settingsBlockBytes;

// Copies the bytes one for one into a string, so zero bytes and bytes above 0x7f survive into the
// written file.
std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(PresetMetadata, BinaryPresetsGiveTheirSettingsBlockEntries) {
    PlatformTestFolder folder;
    // The settings block follows the values. OTHER is ignored. The empty item between the two
    // commas of TAGS is dropped.
    const Bytes bytes = presetBytes("QL2m", 2, {1, 2, 3},
                                    settingsBlockBytes({{"AUTHOR", "Ann Example"},
                                                        {"DESCRIPTION", "Dark, slow"},
                                                        {"OTHER", "x"},
                                                        {"TAGS", "Pad,Dark,,Slow"}}));
    const PresetMetadata metadata = readPresetMetadata(folder.writeFile("a.qvp", asText(bytes)));
    EXPECT_EQ(metadata.author, "Ann Example");
    EXPECT_EQ(metadata.description, "Dark, slow");
    EXPECT_EQ(metadata.tags, (std::vector<std::string>{"Pad", "Dark", "Slow"}));
}

TEST(PresetMetadata, TextPresetsGiveTheirHeader) {
    PlatformTestFolder folder;
    // Quotes around a value are removed. Only the [Preset] section counts, so the Author line
    // under [Parameters] is ignored.
    const std::string text = "[Preset]\nSignature=QL2m\nVersion=2\nName=X\nAuthor=\"Bo B\"\n"
                             "Description=Bright\nTags=Bass,Lead\n\n[Parameters]\nAuthor=not this\n";
    const PresetMetadata metadata = readPresetMetadata(folder.writeFile("b.qvp", text));
    EXPECT_EQ(metadata.author, "Bo B");
    EXPECT_EQ(metadata.description, "Bright");
    EXPECT_EQ(metadata.tags, (std::vector<std::string>{"Bass", "Lead"}));
}

TEST(PresetMetadata, AnythingUnreadableGivesNothing) {
    PlatformTestFolder folder;
    const Bytes block = settingsBlockBytes({{"AUTHOR", "Ann"}, {"TAGS", "a"}});
    // Besides missing files, a folder and an empty file, these cases cover several broken files.
    // "plain" has no settings block. "cut" loses the block's last byte. "short" keeps 14 bytes:
    // the 12 of signature, version and count plus 2 bytes of the first value. "count" claims
    // 0x7fffffff values. "pairs" follows "CuSV" with 1 and then 0x7fffffff. The text files have no
    // [Preset] section, or a header line without "=", which voids even the Author read before it.
    const std::vector<std::string> files = {
        folder.path() + "missing.qvp",
        folder.path(), // a folder
        folder.writeFile("empty.qvp", ""),
        folder.writeFile("plain.qvp", asText(presetBytes("QL2m", 2, {1, 2}))),
        folder.writeFile("cut.qvp", asText(presetBytes("QL2m", 2, {1, 2}, prefix(block, block.size() - 1)))),
        folder.writeFile("short.qvp", asText(prefix(presetBytes("QL2m", 2, {1, 2}, block), 14))),
        folder.writeFile("count.qvp", asText(joinBytes({textBytes("QL2m"), Bytes{2, 0, 0, 0},
                                                        Bytes{0xff, 0xff, 0xff, 0x7f}, block}))),
        folder.writeFile("pairs.qvp", asText(joinBytes({presetBytes("QL2m", 2, {}), textBytes("CuSV"),
                                                        Bytes{1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}}))),
        folder.writeFile("text.qvp", "[Other]\nAuthor=x\n"),
        folder.writeFile("broken.qvp", "[Preset]\nAuthor=x\nno equals\n"),
    };
    for (const std::string& file : files) {
        const PresetMetadata metadata = readPresetMetadata(file);
        EXPECT_EQ(metadata.author, "") << file;
        EXPECT_EQ(metadata.description, "") << file;
        EXPECT_TRUE(metadata.tags.empty()) << file;
    }
}

TEST(PresetMetadata, TagsSplitAtCommas) {
    EXPECT_EQ(splitPresetTags("Bass,Lead"), (std::vector<std::string>{"Bass", "Lead"}));
    EXPECT_EQ(splitPresetTags("One"), (std::vector<std::string>{"One"}));
    EXPECT_EQ(splitPresetTags(""), (std::vector<std::string>{}));
    EXPECT_EQ(splitPresetTags(",a,,b,"), (std::vector<std::string>{"a", "b"}));
    // Items are not trimmed, so " Spaced" keeps its leading space.
    EXPECT_EQ(splitPresetTags("Two Words, Spaced"), (std::vector<std::string>{"Two Words", " Spaced"}));
}

} // namespace
