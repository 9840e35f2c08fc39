// The installer's help file name comes from the machine's configuration folder on Linux.
#include "persistence/DisplayPreferences.h"
#include "persistence/SharedSettings.h"
#include "platform/Files.h"
#include "platform/posix/PosixSettingStore.h"

#include "../SettingsTestLocations.h"

#include <gtest/gtest.h>

namespace {

// The help file name is read during load from the local-machine settings file of
// machineProductKey. Its value, with its inner spaces, is read to the end of the line.
TEST(SharedSettingsMachineKey, StartUpReadsTheHelpFileName) {
    TestSettingsKeys keys;
    const SettingLocations locations = testLocations(keys);
    const std::string path =
        settingsFilePath(SettingSerializer::Root::LocalMachine, locations.machineProductKey);
    ASSERT_TRUE(createFolder(folderPart(path)));
    ASSERT_TRUE(writeFileAtomically(path, "string HelpFileName = /opt/lumenor/Lumenor Manual.pdf\n"));
    DisplayPreferences display;
    SharedSettings settings(locations, "2.41", "presets", display);
    settings.load();
    EXPECT_EQ(settings.helpFileName(), "/opt/lumenor/Lumenor Manual.pdf");
}

} // namespace
