// The product finds the manual through the machine's "HelpFileName" and, without it, in the user's data
// folder (the test program is no plug-in file, so nothing lies beside it).
#include "persistence/SettingLocations.h"
#include "persistence/SharedSettings.h"
#include "platform/Files.h"
#include "platform/StandardFolders.h"
#include "platform/posix/PosixSettingStore.h"
#include "product/HelpFile.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorShared.h"

#include "../../platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

namespace {

// Writes the machine's product key for the shared settings of the process and reads it back in; the key
// is removed and read again at the end, so later tests see the settings as before.
class MachineHelpFileName {
public:
    MachineHelpFileName(LumenorPlugin& model, const std::string& value) : model_(model) {
        path_ = settingsFilePath(SettingSerializer::Root::LocalMachine, SettingLocations::standard().productKey);
        EXPECT_TRUE(createFolder(folderPart(path_)));
        EXPECT_TRUE(writeFileAtomically(path_, "string HelpFileName = " + value + "\n"));
        model_.shared().settings().load();
    }
    ~MachineHelpFileName() {
        removeFile(path_);
        model_.shared().settings().load();
    }

private:
    LumenorPlugin& model_;
    std::string path_;
};

TEST(HelpTopics, TheMachinesValueOrTheManualInTheDataFolder) {
    LumenorPlugin model;
    const PlatformTestFolder folder;
    const std::string installed = folder.writeFile("Installed Manual.html", "<html></html>");
    const std::string userManual = joinPath(productDataFolder(), kManualFileName);
    ASSERT_TRUE(createFolder(productDataFolder()));
    ASSERT_TRUE(writeFileAtomically(userManual, "<html></html>"));
    {
        const MachineHelpFileName value(model, installed);
        EXPECT_EQ(model.shared().settings().helpFileName(), installed);
        EXPECT_EQ(model.helpFilePath(), installed);
    }
    EXPECT_EQ(model.shared().settings().helpFileName(), "");
    EXPECT_EQ(model.helpFilePath(), userManual);
    ASSERT_TRUE(removeFile(userManual));
    EXPECT_EQ(model.helpFilePath(), "");
    // Nothing installed: "Help Topics" does nothing and reports nothing.
    EXPECT_TRUE(model.openHelpTopics().succeeded());
}

} // namespace
