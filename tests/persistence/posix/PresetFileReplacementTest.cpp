// Whole preset saves replace the file in one step: a save that fails half-way (here: the process may not
// write files that large) leaves the previous preset intact, and a save that succeeds never writes into
// the old file (a second name of the old file keeps the old bytes).
#include "persistence/PresetSaving.h"
#include "platform/Files.h"

#include "tests/persistence/PresetTestRig.h"
#include "tests/platform/PlatformTestFolder.h"
#include "tests/support/posix/FileSizeLimit.h"

#include <gtest/gtest.h>


namespace {

using preset_test::presetBytes;
using preset_test::PresetRig;

std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST(PresetFileReplacement, AWholeSaveFailingHalfWayKeepsTheOldFile) {
    PlatformTestFolder folder;
    PresetRig rig(300);
    const std::string path = folder.path() + "Keep.qvp";
    rig.setValues(std::vector<float>(300, 1.0f));
    ASSERT_TRUE(savePresetFile(rig.collection(), "QL2m", path, 2));
    const std::string old = asText(presetBytes("QL2m", 2, std::vector<float>(300, 1.0f)));

    rig.setValues(std::vector<float>(300, 2.0f));
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(savePresetFile(rig.collection(), "QL2m", path, 2));
    }
    std::string kept;
    ASSERT_TRUE(readWholeFile(path, kept));
    EXPECT_EQ(kept, old);
}

TEST(PresetFileReplacement, AWholeSaveNeverWritesIntoTheOldFile) {
    PlatformTestFolder folder;
    PresetRig rig;
    const std::string path = folder.path() + "Linked.qvp";
    const std::string second = folder.path() + "Second name.qvp";
    rig.setValues({1, 2, 3, 4});
    ASSERT_TRUE(savePresetFile(rig.collection(), "QL2m", path, 2));
    ASSERT_EQ(link(path.c_str(), second.c_str()), 0);

    rig.setValues({5, 6, 7, 8});
    ASSERT_TRUE(savePresetFile(rig.collection(), "QL2m", path, 2));
    std::string content;
    ASSERT_TRUE(readWholeFile(path, content));
    EXPECT_EQ(content, asText(presetBytes("QL2m", 2, {5, 6, 7, 8})));
    ASSERT_TRUE(readWholeFile(second, content));
    EXPECT_EQ(content, asText(presetBytes("QL2m", 2, {1, 2, 3, 4})));
}

} // namespace
