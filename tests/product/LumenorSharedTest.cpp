// The factory content the shared object unpacks by itself: at the first start of a version and into a
// preset tree without a single preset, never over the user's files.
#include "product/LumenorShared.h"
#include "persistence/DisplayPreferences.h"
#include "persistence/SettingLocations.h"
#include "persistence/SharedSettings.h"
#include "platform/Files.h"
#include "platform/StandardFolders.h"

#include "tests/platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

namespace {

std::string contents(const std::string& path) {
    std::string bytes;
    readWholeFile(path, bytes);
    return bytes;
}

TEST(LumenorShared, AFirstStartOfAVersionRestoresTheFactoryContentAndLaterRestoresKeepEditedFiles) {
    // The tree holds a preset already, so only the version decides; the environment may have started
    // the product's own version before.
    PlatformTestFolder folder;
    const std::string mine = joinPath(folder.path(), "Mine.qvp");
    ASSERT_TRUE(writeFileAtomically(mine, "QL2m"));
    auto settings = std::make_unique<SharedSettings>(SettingLocations::standard(), "0.0.0 (never released)",
                                                     defaultPresetFolder(), DisplayPreferences::process());
    settings->load();
    ASSERT_TRUE(settings->newVersionStarted());
    settings->presetFolder.assign(folder.path());
    LumenorShared shared(std::move(settings));
    // The product's own version is stored again for whatever runs next in this environment.
    SharedSettings::createForProduct()->load();

    EXPECT_EQ(contents(mine), "QL2m");
    const std::string preset = joinPath(joinPath(folder.path(), "_Best of"), "Liquid Sweep.qvp");
    ASSERT_TRUE(fileExists(preset));
    EXPECT_NE(shared.presets().startUpPreset(), nullptr);
    for (int row = 0; row < kLumenorSectionCount; ++row) {
        if (std::string_view(kLumenorSections[static_cast<std::size_t>(row)].name) == "Slots") continue;
        EXPECT_NE(shared.sectionPresets(row).findByName("Default", PresetManager::Scope::MainTree), nullptr)
            << kLumenorSections[static_cast<std::size_t>(row)].name;
    }

    const std::string factory = contents(preset);
    ASSERT_FALSE(factory.empty());
    ASSERT_TRUE(writeFileAtomically(preset, "edited by the user"));
    for (int time = 0; time < 2; ++time) {
        EXPECT_TRUE(shared.restoreFactoryPresets(false));
        EXPECT_EQ(contents(preset), "edited by the user");
    }
    EXPECT_TRUE(shared.restoreFactoryPresets(true));
    EXPECT_EQ(contents(preset), factory);
}

TEST(LumenorShared, OnlyAPresetTreeWithoutPresetsIsFilledAtStartUp) {
    // The version has started once before, so only the tree's content decides.
    SharedSettings::createForProduct()->load();
    struct Case {
        bool userPreset;
        bool restored;
    };
    for (const Case& test : {Case{false, true}, Case{true, false}}) {
        PlatformTestFolder folder;
        if (test.userPreset) {
            ASSERT_TRUE(writeFileAtomically(joinPath(folder.path(), "Mine.qvp"), "QL2m"));
        }
        std::unique_ptr<SharedSettings> settings = SharedSettings::createForProduct();
        settings->load();
        ASSERT_FALSE(settings->newVersionStarted());
        settings->presetFolder.assign(folder.path());
        LumenorShared shared(std::move(settings));
        EXPECT_EQ(shared.presets().path(), folder.path());
        EXPECT_EQ(fileExists(joinPath(joinPath(folder.path(), "_Best of"), "Liquid Sweep.qvp")),
                  test.restored);
        EXPECT_EQ(shared.presets().flatList().size() > 1, test.restored);
    }
}

} // namespace
