// The shared settings: the defaults of a first start, ranges of stored values, the display choices of the
// shared and the maker key, the welcome hint of a new version, and writing on change.
#include "persistence/SharedSettings.h"

#include "persistence/DisplayPreferences.h"
#include "platform/RegistryReader.h"
#include "platform/RegistryWriter.h"

#include "../platform/PlatformTestFolder.h"
#include "SettingsTestLocations.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>

namespace {

using Root = SettingSerializer::Root;

// The running version passed to every SharedSettings here; loading stores it as "LastRunVersion".
const char kVersion[] = "2.41";
// The preset folder a first start gets. A later write stores it again (see the change test).
const char kDefaultPresets[] = "presets-default";

// Fixture bundles one test's settings keys, the locations laid out from them, and the
// DisplayPreferences that SharedSettings sets the editor scale and acceleration on.
struct Fixture {
    TestSettingsKeys keys;
    // This depends on keys being built first, which holds only because keys is declared above it.
    SettingLocations locations = testLocations(keys);
    DisplayPreferences display;

    // Builds and loads settings for a chosen running version; a test changes the version to
    // simulate an update.
    std::unique_ptr<SharedSettings> loaded(const std::string& version = kVersion) {
        auto settings = std::make_unique<SharedSettings>(locations, version, kDefaultPresets, display);
        settings->load();
        return settings;
    }
    // Writer and reader on the product key at CurrentUser, used to set stored values before a load
    // and to inspect what a load or a change wrote.
    RegistryWriter productWriter() const { return RegistryWriter(Root::CurrentUser, locations.productKey); }
    RegistryReader productReader() const { return RegistryReader(Root::CurrentUser, locations.productKey); }
};

// With nothing stored, every setting takes its default. The scale and acceleration are set to
// other values first, so that the check at the end proves load overwrote them from the defaults.
TEST(SharedSettings, AFirstStartGivesTheTableDefaultsAndTheWelcomeHint) {
    Fixture f;
    f.display.setEditorScale(2.0f);
    f.display.setGraphicsAcceleration(false);
    SharedSettings settings(f.locations, kVersion, kDefaultPresets, f.display);
    settings.load();
    EXPECT_FALSE(settings.enableMidiProgramChanges.value());
    EXPECT_EQ(settings.graphicsAcceleration.value(), 1);
    EXPECT_EQ(settings.retinaEnabled.value(), 1);
    EXPECT_TRUE(settings.showInteractiveHelp.value());
    EXPECT_TRUE(settings.showComponentDisplays.value());
    EXPECT_TRUE(settings.presetBrowserTypeToSearch.value());
    EXPECT_EQ(settings.presetFolder.value(), kDefaultPresets);
    EXPECT_EQ(settings.previousPresetFolder(), "");
    EXPECT_EQ(settings.helpFileName(), "");
    // Nothing stored is the first start of this version: the hint shows, and that start is recorded.
    EXPECT_TRUE(settings.showWelcomeHint.value());
    EXPECT_EQ(f.productReader().serializeString("LastRunVersion", ""), kVersion);
    EXPECT_TRUE(f.productReader().serializeBool("showWelcomeHint", false));
    // "RetinaEnabled" 1 follows the system's scale.
    EXPECT_EQ(f.display.editorScale(), 0.0f);
    EXPECT_TRUE(f.display.graphicsAcceleration());
}

// Both cases store a hint the user turned off and "2.41" as the last version. With "2.41" running
// the hint stays off; with "2.50" it is turned on. In both cases "LastRunVersion" becomes the
// running version, so a second start of that version keeps the stored choice.
TEST(SharedSettings, TheWelcomeHintIsForcedOnlyWhenTheVersionChanged) {
    struct Case {
        const char* running;
        bool hint;
    };
    const Case cases[] = {{"2.41", false}, {"2.50", true}};
    for (const Case& c : cases) {
        Fixture f;
        {
            RegistryWriter writer = f.productWriter();
            writer.serializeBool("showWelcomeHint", false);
            writer.serializeString("LastRunVersion", "2.41");
        }
        EXPECT_EQ(f.loaded(c.running)->showWelcomeHint.value(), c.hint) << c.running;
        EXPECT_EQ(f.productReader().serializeString("LastRunVersion", ""), c.running);
        // The next start of the same version keeps what the user chose.
        f.productWriter().serializeBool("showWelcomeHint", false);
        EXPECT_FALSE(f.loaded(c.running)->showWelcomeHint.value()) << c.running;
    }
}

// "RetinaEnabled" is read clamped to 0..300: 500 and INT_MAX read as 300, and -7 reads as 0. The
// scale follows the clamped value, with 0 mapping to 1.0. The other stored values, including
// acceleration 0 and a non-default folder, are taken as they are.
TEST(SharedSettings, StoredValuesAreReadIntoTheirRangesAndNotWrittenBack) {
    struct Case {
        int stored;
        int read;
        float scale;
    };
    const Case cases[] = {
        {500, 300, 3.0f}, {150, 150, 1.5f}, {0, 0, 1.0f}, {-7, 0, 1.0f}, {INT_MAX, 300, 3.0f}};
    for (const Case& c : cases) {
        Fixture f;
        {
            RegistryWriter writer = f.productWriter();
            writer.serializeInt("RetinaEnabled", c.stored);
            // Storing the running version makes this a later start of the same version instead of
            // a first start.
            writer.serializeString("LastRunVersion", kVersion);
            writer.serializeBool("EnableMIDIProgramChanges", true);
            writer.serializeInt("GraphicsAcceleration", 0);
            writer.serializeString("PresetFolder", "elsewhere");
        }
        const auto settings = f.loaded();
        EXPECT_EQ(settings->retinaEnabled.value(), c.read) << c.stored;
        EXPECT_EQ(f.display.editorScale(), c.scale) << c.stored;
        EXPECT_FALSE(f.display.graphicsAcceleration());
        EXPECT_TRUE(settings->enableMidiProgramChanges.value());
        EXPECT_EQ(settings->presetFolder.value(), "elsewhere");
        // The key still holds the raw stored number after the load, so clamping on read writes
        // nothing back.
        EXPECT_EQ(f.productReader().serializeInt("RetinaEnabled", 1), c.stored);
    }
}

// A value in the maker key decides the display setting in place of the product key, and only the
// display follows it. A maker "RetinaEnabled" of 150 gives 1.5, 1 follows the system (0.0), and 99
// gives 1.0 like any value below 100. A maker acceleration of 5 counts as on, and 0 as off.
// Without maker values the product's 200 gives a scale of 2.0. retinaEnabled itself stays 200 in
// every case.
TEST(SharedSettings, TheMakerKeyDecidesTheDisplayChoicesWhenPresent) {
    struct Case {
        std::optional<int> makerRetina;
        std::optional<int> makerAcceleration;
        float scale;
        bool acceleration;
    };
    // The product key holds "RetinaEnabled" 200 and "GraphicsAcceleration" 1.
    const Case cases[] = {
        {150, std::nullopt, 1.5f, true},
        {0, 0, 1.0f, false},
        {1, 5, 0.0f, true},
        {99, std::nullopt, 1.0f, true},
        {std::nullopt, 0, 2.0f, false},
        {std::nullopt, std::nullopt, 2.0f, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.productWriter().serializeInt("RetinaEnabled", 200);
        {
            // The writer lives in its own block so its values are in the maker key before load
            // reads them.
            RegistryWriter maker(Root::CurrentUser, f.locations.makerKey);
            if (c.makerRetina) maker.serializeInt("RetinaEnabled", *c.makerRetina);
            if (c.makerAcceleration) maker.serializeInt("GraphicsAcceleration", *c.makerAcceleration);
        }
        const auto settings = f.loaded();
        // value_or(-1) only labels the failure message when the case has no maker value.
        EXPECT_EQ(f.display.editorScale(), c.scale) << c.makerRetina.value_or(-1);
        EXPECT_EQ(f.display.graphicsAcceleration(), c.acceleration) << c.makerAcceleration.value_or(-1);
        EXPECT_EQ(settings->retinaEnabled.value(), 200);
    }
}

// One assign writes every setting at once, not just the changed one: a "PresetFolder" changed
// behind its back is overwritten with the loaded kDefaultPresets. Each change notifies the
// listeners once, with the settings object as the sender, and a new "RetinaEnabled" of 250 moves
// the editor scale to 2.5 at once.
TEST(SharedSettings, AChangeWritesEveryValueAtOnceAndTellsTheListeners) {
    Fixture f;
    auto settings = f.loaded();
    int notifications = 0;
    settings->changed.addHandler([&](void* sender) {
        EXPECT_EQ(sender, settings.get());
        ++notifications;
    });
    f.productWriter().serializeString("PresetFolder", "changed by another process");
    settings->showComponentDisplays.assign(false);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(f.productReader().serializeBool("ShowComponentDisplays", true));
    EXPECT_EQ(f.productReader().serializeString("PresetFolder", ""), kDefaultPresets);

    settings->retinaEnabled.assign(250);
    EXPECT_EQ(f.display.editorScale(), 2.5f);
    EXPECT_EQ(f.productReader().serializeInt("RetinaEnabled", 0), 250);
    EXPECT_EQ(notifications, 2);
}

// beginUpdate and endUpdate nest. Changes made inside are neither written nor announced until the
// outermost endUpdate, which writes both changes and notifies once.
TEST(SharedSettings, ChangesInsideAnUpdateBracketAreWrittenOnceWhenItCloses) {
    Fixture f;
    auto settings = f.loaded();
    int notifications = 0;
    settings->changed.addHandler([&](void*) { ++notifications; });
    settings->beginUpdate();
    settings->beginUpdate();
    settings->showInteractiveHelp.assign(false);
    settings->presetFolder.assign("new folder");
    settings->endUpdate();
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(f.productReader().serializeBool("showInteractiveHelp", true));
    settings->endUpdate();
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(f.productReader().serializeBool("showInteractiveHelp", true));
    EXPECT_EQ(f.productReader().serializeString("PresetFolder", ""), "new folder");
    // Assigning what is already there changes nothing and writes nothing.
    settings->showInteractiveHelp.assign(false);
    EXPECT_EQ(notifications, 1);
}

// The previous version's preset folder is read during load only. A later change of the previous
// key does not show, even after a write triggered here by assigning showWelcomeHint.
TEST(SharedSettings, StartUpReadsThePreviousPresetFolderOnce) {
    Fixture f;
    RegistryWriter(Root::CurrentUser, f.locations.previousProductKey).serializeString("PresetFolder", "old");
    auto settings = f.loaded();
    EXPECT_EQ(settings->previousPresetFolder(), "old");
    RegistryWriter(Root::CurrentUser, f.locations.previousProductKey)
        .serializeString("PresetFolder", "newer");
    settings->showWelcomeHint.assign(false);
    EXPECT_EQ(settings->previousPresetFolder(), "old");
}

// usablePresetFolder returns the stored folder with exactly one separator added at the end when
// that folder exists. A missing folder, an empty text or the path of a file gives the fallback
// instead. The fallback is returned with a separator although it was never created, so it is not
// checked for existence.
TEST(UsablePresetFolder, AMissingFolderFallsBackToTheDefault) {
    PlatformTestFolder folder;
    const std::string existing = folder.path() + "Presets";
    ASSERT_TRUE(createFolder(existing));
    const std::string fallback = folder.path() + "Default";
    struct Case {
        std::string stored;
        std::string expected;
    };
    const Case cases[] = {
        {existing, existing + kPathSeparator},
        {existing + kPathSeparator, existing + kPathSeparator},
        {folder.path() + "Deleted", fallback + kPathSeparator},
        {"", fallback + kPathSeparator},
        {folder.writeFile("file.qvp"), fallback + kPathSeparator},
    };
    for (const Case& c : cases)
        EXPECT_EQ(usablePresetFolder(c.stored, fallback), c.expected) << c.stored;
}

// A setting of 1 means the system's scale (0.0). Other values below 100 give 1.0, values from 100
// to 300 give value/100, and values above 300 give 3.0, with both int extremes handled.
TEST(DisplayPreferences, RetinaSettingsMapToScales) {
    struct Case {
        int value;
        float scale;
    };
    const Case cases[] = {{1, 0.0f},   {0, 1.0f},   {-1, 1.0f},  {INT_MIN, 1.0f}, {99, 1.0f},
                          {100, 1.0f}, {150, 1.5f}, {300, 3.0f}, {301, 3.0f},     {INT_MAX, 3.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(DisplayPreferences::scaleOfRetinaSetting(c.value), c.scale) << c.value;
}

} // namespace
