// Writing presets: the binary layout, values rewritten in place, the text form with and without the
// instance's name and settings, preset files, and the names of section presets.
#include "persistence/PresetSaving.h"
#include "persistence/CollectionPresetLoader.h"
#include "persistence/PresetLoading.h"
#include "persistence/PresetNames.h"
#include "platform/Files.h"

#include "tests/persistence/PresetTestRig.h"
#include "tests/platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using preset_test::presetBytes;
using preset_test::PresetRig;

std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A failed read marks the test failed but still returns the bytes of an empty string.
Bytes fileBytes(const std::string& path) {
    std::string content;
    EXPECT_TRUE(readWholeFile(path, content));
    return textBytes(content);
}

TEST(PresetSaving, TheBinaryLayoutHoldsSignatureVersionCountAndValues) {
    PresetRig rig;
    rig.setValues({1.0f, -2.5f, 0.0f, 10.0f});
    const Bytes bytes = writtenBytes([&](BinaryDataWriter& writer) {
        EXPECT_TRUE(savePresetBinary(rig.collection(), "QL2m", writer, 2));
    });
    EXPECT_EQ(bytes, presetBytes("QL2m", 2, {1.0f, -2.5f, 0.0f, 10.0f}));

    // Once the collection has its own signature, that signature is written instead of the one
    // passed in.
    rig.collection().setSignature("QAbc");
    const Bytes own = writtenBytes([&](BinaryDataWriter& writer) {
        EXPECT_TRUE(savePresetBinary(rig.collection(), "QL2m", writer, 1));
    });
    EXPECT_EQ(own, presetBytes("QAbc", 1, {1.0f, -2.5f, 0.0f, 10.0f})) << "a collection's own signature";
}

TEST(PresetSaving, APartialSaveRewritesOnlyTheRangeInPlace) {
    PresetRig rig;
    rig.setValues({1, 2, 3, 4});
    const Bytes original = presetBytes("QL2m", 2, {1, 2, 3, 4}, textBytes("tail"));
    rig.setValues({5, 6, 7, 8});

    std::stringstream stream(asText(original));
    // Version 2, start 1, count 2 means the values at indices 1 and 2 become 6 and 7. Indices 0
    // and 3 keep 1 and 4, and the tail is left as it was.
    EXPECT_TRUE(rewritePresetValues(rig.collection(), "QL2m", stream, 2, 1, 2));
    EXPECT_EQ(textBytes(stream.str()), presetBytes("QL2m", 2, {1, 6, 7, 4}, textBytes("tail")));

    // Another signature, another version, a range beyond the stored values: nothing is written.
    for (const Bytes& other : {presetBytes("QXyz", 2, {1, 2, 3, 4}), presetBytes("QL2m", 1, {1, 2, 3, 4}),
                               presetBytes("QL2m", 2, {1, 2}), prefix(original, 10)}) {
        std::stringstream refused(asText(other));
        EXPECT_FALSE(rewritePresetValues(rig.collection(), "QL2m", refused, 2, 1, 2));
        EXPECT_EQ(textBytes(refused.str()), other);
    }
    std::stringstream negative(asText(original));
    EXPECT_FALSE(rewritePresetValues(rig.collection(), "QL2m", negative, 2, -1, 2));
}

TEST(PresetSaving, PresetFilesWholeAndPartial) {
    PlatformTestFolder folder;
    const std::string path = folder.path() + "Interface.qvd";
    PresetRig rig;
    rig.setValues({1, 2, 3, 4});

    // A partial save of a missing file writes the whole file.
    EXPECT_TRUE(savePresetFile(rig.collection(), "QL2m", path, 2, 2, 1));
    EXPECT_EQ(fileBytes(path), presetBytes("QL2m", 2, {1, 2, 3, 4}));

    rig.setValues({5, 6, 7, 8});
    // Start 3, count 1 replaces only the last value with 8.
    EXPECT_TRUE(savePresetFile(rig.collection(), "QL2m", path, 2, 3, 1));
    EXPECT_EQ(fileBytes(path), presetBytes("QL2m", 2, {1, 2, 3, 8})) << "only value 3 changed in place";

    // The stored version is 2, so asking for version 3 writes nothing.
    EXPECT_FALSE(savePresetFile(rig.collection(), "QL2m", path, 3, 0, 1)) << "another version";
    EXPECT_EQ(fileBytes(path), presetBytes("QL2m", 2, {1, 2, 3, 8}));

    // Without a range, the whole file is written again with all current values.
    EXPECT_TRUE(savePresetFile(rig.collection(), "QL2m", path, 2));
    EXPECT_EQ(fileBytes(path), presetBytes("QL2m", 2, {5, 6, 7, 8}));

    // The parent folder does not exist, so the save fails.
    EXPECT_FALSE(
        savePresetFile(rig.collection(), "QL2m", folder.path() + "missing" + kPathSeparator + "x.qvp", 2));
}

TEST(PresetSaving, AFailedWholeSaveKeepsTheOldFile) {
    PlatformTestFolder folder;
    PresetRig rig;
    rig.setValues({1, 2, 3, 4});
    // A folder standing where the file should go: the replacement cannot happen.
    const std::string blocked = folder.path() + "Blocked.qvp";
    ASSERT_TRUE(createFolder(blocked));
    const std::string inside =
        folder.writeFile(std::string("Blocked.qvp") + kPathSeparator + "old.qvp", "old");
    // The save fails and the folder and its contents survive.
    EXPECT_FALSE(savePresetFile(rig.collection(), "QL2m", blocked, 2));
    std::string kept;
    EXPECT_TRUE(readWholeFile(inside, kept));
    EXPECT_EQ(kept, "old");
    EXPECT_TRUE(folderExists(blocked));
}

TEST(PresetSaving, TheTextFormOfAPartialCollectionHoldsOnlyValues) {
    PresetRig rig(3);
    rig.setValues({0.5f, -1.0f, 2.0f});
    rig.instance.presetName = "Ignored";
    rig.instance.settings = {{"AUTHOR", "Ann"}, {"X", "1"}};
    FakePresetInstance bigger(10);
    bigger.settings = rig.instance.settings;
    std::ostringstream out;
    // The collection has 3 parameters but this instance was built with 10. Even with the last flag
    // true, only signature, version and values are written. Values use their shortest form: 0.5,
    // -1, 2.
    ASSERT_TRUE(savePresetText(rig.collection(), &bigger, out, 1, true));
    EXPECT_EQ(out.str(), "[Preset]\nSignature=QL2m\nVersion=1\n\n[Parameters]\nParam 0=0.5\nParam 1=-1\n"
                         "Param 2=2\n");

    // Appended after an empty line; the whole instance adds name, flag, header settings and the rest.
    rig.instance.modified = false;
    ASSERT_TRUE(savePresetText(rig.collection(), &rig.instance, out, 2, true));
    // The second save appends after an empty line. AUTHOR goes into the header as "Author",
    // modified = false gives "Modified=0", and the other key X lands in [Settings].
    EXPECT_EQ(out.str().substr(out.str().find("\n\n[Preset]")),
              "\n\n[Preset]\nSignature=QL2m\nVersion=2\nName=Ignored\nModified=0\nAuthor=Ann\n\n"
              "[Parameters]\nParam 0=0.5\nParam 1=-1\nParam 2=2\n\n[Settings]\nX=1\n");

    // Without name and flag, and without other settings no "Settings" section.
    rig.instance.settings = {{"AUTHOR", "Ann"}, {"TAGS", ""}};
    std::ostringstream plain;
    // With the flag false, Name and Modified are left out. The empty TAGS value is not written,
    // and with no other keys there is no [Settings] section.
    ASSERT_TRUE(savePresetText(rig.collection(), &rig.instance, plain, 2, false));
    EXPECT_EQ(plain.str(), "[Preset]\nSignature=QL2m\nVersion=2\nAuthor=Ann\n\n[Parameters]\nParam 0=0.5\n"
                           "Param 1=-1\nParam 2=2\n");
}

TEST(PresetNames, SectionNamesDropTheirPrefix) {
    EXPECT_EQ(storedPresetName("XLFO 3 Frequency", "XLFO 3 "), "Frequency");
    // The prefix is removed where it occurs, even in the middle: "Num Active XLFO 3 Steps" becomes
    // "Num Active Steps".
    EXPECT_EQ(storedPresetName("Num Active XLFO 3 Steps", "XLFO 3 "), "Num Active Steps");
    EXPECT_EQ(storedPresetName("XLFO 3 Step 2 Value", "XLFO 3 "), "Step 2 Value");
    EXPECT_EQ(storedPresetName("Input Gain", ""), "Input Gain");

    PresetRig rig;
    // All four names begin with "Param ", yet the result is empty, as it is for an empty
    // collection.
    EXPECT_EQ(commonPresetNamePrefix(rig.collection()), "")
        << "the root's name is no prefix of its parameters";
    PresetParameterCollection empty;
    EXPECT_EQ(commonPresetNamePrefix(empty), "");
}

} // namespace
