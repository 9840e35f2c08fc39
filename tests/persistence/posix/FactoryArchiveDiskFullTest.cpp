// "Restore Factory Presets" on a disk that fills up: a factory file that cannot be written completely never
// leaves the user's preset of that name truncated.
#include "persistence/FactoryArchive.h"
#include "platform/Files.h"

#include "tests/persistence/FactoryArchiveBytes.h"
#include "tests/platform/PlatformTestFolder.h"
#include "tests/support/posix/FileSizeLimit.h"

#include <gtest/gtest.h>

namespace {

using namespace factory_archive_test;

TEST(FactoryArchiveDiskFull, ARestoreThatCannotWriteAFileKeepsTheUsersBytes) {
    PlatformTestFolder temp;
    const std::string data = temp.path() + "Data" + kPathSeparator;
    const std::string presets = temp.path() + "Presets" + kPathSeparator;
    const Bytes bytes = archive({folder("FactoryPresets", {file("Lead.qvp", std::string(5000, 'L'))})});
    ASSERT_TRUE(createFolder(presets));
    ASSERT_TRUE(writeFileAtomically(presets + "Lead.qvp", "the user's own lead"));
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(restoreFactoryPresets(FactoryArchive(bytes), data, presets, true));
    }
    std::string kept;
    ASSERT_TRUE(readWholeFile(presets + "Lead.qvp", kept));
    EXPECT_EQ(kept, "the user's own lead");
}

} // namespace
