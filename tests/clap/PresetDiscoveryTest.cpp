// Preset discovery as a host's preset browser meets it: the provider of the module's preset-discovery
// factory declares the preset folder and the file type, reports each preset's metadata and favourite flag,
// and every preset it reports loads through the preset-load extension.
#include "ClapTestSupport.h"
#include "ProcessRig.h"
#include "persistence/BinaryMemoryWriter.h"
#include "persistence/PresetSaving.h"
#include "platform/Files.h"
#include "platform/RegistryReader.h"
#include "platform/RegistryWriter.h"
#include "platform/StandardFolders.h"
#include "product/LumenorPlugin.h"
#include "tests/platform/PlatformTestFolder.h"
#include "tools/claphost/PresetIndexer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using claphost::PresetIndexer;

// Writes the product's "PresetFolder" string under the current user's registry key. The test
// setting and its restore both write through here, so whichever wrote last is the folder that the
// plug-in and the indexer find.
void storePresetFolder(const std::string& folder) {
    RegistryWriter writer(SettingSerializer::Root::CurrentUser, productRegistryKey());
    writer.serializeString("PresetFolder", folder);
}

// Points the product's "PresetFolder" at a folder of the test's own for its lifetime.
class PresetFolderSetting {
public:
    // The folder is stored when the object is built, so the setting must be declared before the
    // module is loaded or the indexer is created.
    explicit PresetFolderSetting(const std::string& folder) { storePresetFolder(folder); }
    // The destructor writes the default folder, not the value that was there before. After each
    // test that uses this class, the default folder is what stays stored.
    ~PresetFolderSetting() { storePresetFolder(defaultPresetFolder()); }
};

// ASSERT_TRUE in a void helper returns only from this function. A failed write records a failure
// naming the path, and the caller (the Library constructor) goes on building the rest.
void writeFile(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(writeFileAtomically(path, bytes)) << path;
}

// A binary preset whose settings block carries the metadata.
std::string binaryPreset(LumenorPlugin& plugin) {
    // The parameters are saved first and the settings block second, so the author, description and
    // tags travel in the same bytes as the sound. Here the settings block is read from the
    // plug-in's settings map.
    std::vector<std::uint8_t> bytes;
    BinaryMemoryWriter writer(bytes);
    EXPECT_TRUE(savePresetBinary(plugin.parameterCollection(), "QL2m", writer, 2));
    EXPECT_TRUE(plugin.writeSettingsBlock(writer, true));
    // The bytes are copied into a std::string so that writeFile can take them.
    return std::string(bytes.begin(), bytes.end());
}

struct Library {
    PlatformTestFolder folder;
    std::string binaryPath, textPath, damagedPath;

    Library() {
        LumenorPlugin plugin;
        plugin.settingsMap() = {
            {"AUTHOR", "Tester"}, {"DESCRIPTION", "Warm low-pass"}, {"TAGS", "Warm,Wide"}};
        EXPECT_TRUE(createFolder(joinPath(folder.path(), "Bass")));
        binaryPath = joinPath(joinPath(folder.path(), "Bass"), "Test.qvp");
        writeFile(binaryPath, binaryPreset(plugin));
        // Assigning replaces the whole map, so DESCRIPTION is gone for the text preset; the test
        // checks only creators and features for it.
        plugin.settingsMap() = {{"AUTHOR", "Someone Else"}, {"TAGS", "Sweep"}};
        std::ostringstream text;
        EXPECT_TRUE(savePresetText(plugin.parameterCollection(), &plugin.presetInstance(), text, 2, true));
        textPath = joinPath(folder.path(), "Sweep.qvp");
        writeFile(textPath, text.str());
        damagedPath = joinPath(folder.path(), "Damaged.qvp");
        // The file holds only the tag that binaryPreset passes to savePresetBinary, with nothing
        // after it, so reading its metadata fails.
        writeFile(damagedPath, "QL2m");
        // After a comment line and a blank line come paths relative to the folder. "Bass/Test.qvp"
        // names the binary preset. "sweep.qvp" differs from Sweep.qvp only in letter case, and the
        // test below expects that to count as a different file.
        writeFile(joinPath(folder.path(), "Favorites.txt"), "# favourites\n\nBass/Test.qvp\nsweep.qvp\n");
        writeFile(joinPath(folder.path(), "Notes.txt"), "not a preset");
    }
};

TEST(PresetDiscovery, DeclaresTheFolderAndReportsEachPresetsMetadata) {
    Library library;
    // Declared after the library, so destruction runs in reverse: the default folder is written
    // back before the test folder goes away.
    PresetFolderSetting setting(library.folder.path());
    const auto module = claptest::loadPlugin();
    ASSERT_TRUE(module);
    std::string error;
    const auto indexer = PresetIndexer::create(*module, error);
    ASSERT_TRUE(indexer) << error;
    EXPECT_STREQ(indexer->descriptor()->id, module->descriptor(0)->id)
        << "hosts match the provider to the plug-in by id";
    ASSERT_TRUE(indexer->init());

    ASSERT_EQ(indexer->locations().size(), 1u);
    const PresetIndexer::Location& location = indexer->locations()[0];
    EXPECT_EQ(location.flags,
              CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT | CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
    EXPECT_EQ(location.name, "Lumenor Preset Folder");
    EXPECT_EQ(location.kind, CLAP_PRESET_DISCOVERY_LOCATION_FILE);
    EXPECT_EQ(location.location, std::optional<std::string>(library.folder.path()));
    ASSERT_EQ(indexer->fileTypes().size(), 1u);
    EXPECT_EQ(indexer->fileTypes()[0].name, "Quorvane Preset");
    EXPECT_EQ(indexer->fileTypes()[0].description, "Preset for a Quorvane plugin");
    EXPECT_EQ(indexer->fileTypes()[0].extension, "qvp");
    // The three files are Bass/Test.qvp, Sweep.qvp and Damaged.qvp. The crawl therefore descends
    // into subfolders and reports only the "qvp" extension.
    EXPECT_EQ(indexer->crawl().size(), 3u) << "three .qvp files, the text files left out";

    std::vector<PresetIndexer::Preset> presets;
    ASSERT_TRUE(indexer->metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, library.binaryPath, presets));
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, "Test");
    EXPECT_EQ(presets[0].loadKey, library.binaryPath);
    // In CLAP's flag bits, 11 is factory (1) plus user (2) plus favourite (8): the location's two
    // flags with the favourite bit added.
    EXPECT_EQ(presets[0].flags, std::optional<uint32_t>(11u)) << "listed in Favorites.txt";
    EXPECT_EQ(presets[0].creators, std::vector<std::string>{"Tester"});
    EXPECT_EQ(presets[0].description, "Warm low-pass");
    EXPECT_EQ(presets[0].features, (std::vector<std::string>{"Warm", "Wide"}));
    ASSERT_EQ(presets[0].pluginIds.size(), 1u);
    // The ("clap", id) pair ties the preset to the plug-in that the provider was matched with.
    EXPECT_EQ(presets[0].pluginIds[0],
              (std::pair<std::string, std::string>("clap", module->descriptor(0)->id)));

    presets.clear();
    ASSERT_TRUE(indexer->metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, library.textPath, presets));
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].name, "Sweep");
    EXPECT_FALSE(presets[0].flags) << "favourites compare letter case: \"sweep.qvp\" is another file";
    EXPECT_EQ(presets[0].creators, std::vector<std::string>{"Someone Else"});
    EXPECT_EQ(presets[0].features, std::vector<std::string>{"Sweep"});

    // A file that cannot be parsed still names a preset; folders, missing files and other kinds do not.
    presets.clear();
    // Even unparsed, the file yields one preset with one plug-in id and no creators.
    ASSERT_TRUE(indexer->metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, library.damagedPath, presets));
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_TRUE(presets[0].creators.empty());
    EXPECT_EQ(presets[0].pluginIds.size(), 1u);
    presets.clear();
    EXPECT_FALSE(indexer->metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, library.folder.path(), presets));
    // The path does not exist, so no preset is reported for it.
    EXPECT_FALSE(
        indexer->metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, library.folder.path() + "Gone.qvp", presets));
    // A location of kind PLUGIN is refused even for a file that exists.
    EXPECT_FALSE(indexer->metadata(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, library.binaryPath, presets));
    // None of the three refused calls added anything to the vector.
    EXPECT_TRUE(presets.empty());
}

// A host's indexer over the module finds exactly one location: `folder`.
void expectTheOneDeclaredFolder(const claphost::PluginModule& module, const std::string& folder) {
    std::string error;
    auto indexer = PresetIndexer::create(module, error);
    ASSERT_TRUE(indexer) << error;
    ASSERT_TRUE(indexer->init());
    ASSERT_EQ(indexer->locations().size(), 1u);
    EXPECT_EQ(indexer->locations()[0].location, std::optional<std::string>(folder));
}

TEST(PresetDiscovery, WithoutAStoredFolderTheDefaultFolderIsDeclaredAndRefusalsFailInit) {
    const auto module = claptest::loadPlugin();
    ASSERT_TRUE(module);
    // This test stores no folder itself, so the provider declares the default.
    expectTheOneDeclaredFolder(*module, defaultPresetFolder());
    std::string error;

    // A second indexer over the same module. With declarations refused on the host side, the
    // provider's init reports failure.
    auto refused = PresetIndexer::create(*module, error);
    ASSERT_TRUE(refused) << error;
    refused->setRefuseDeclarations(true);
    EXPECT_FALSE(refused->init());
}

TEST(PresetDiscovery, AStoredFolderThatIsGoneGivesTheFolderThePluginUsesAndTheSettingFollows) {
    std::string gone;
    {
        // The folder is created and destroyed inside this scope, so `gone` names a path that
        // existed once and no longer does.
        PlatformTestFolder removed;
        gone = removed.path();
    }
    ASSERT_FALSE(folderExists(gone));
    PresetFolderSetting setting(gone);
    const auto module = claptest::loadPlugin();
    ASSERT_TRUE(module);
    // The stale path is not declared; the default folder is declared in its place.
    expectTheOneDeclaredFolder(*module, defaultPresetFolder());

    // The plug-in falls back to the default folder as well, and corrects the stale setting.
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    RegistryReader reader(SettingSerializer::Root::CurrentUser, productRegistryKey());
    // `gone` is the value returned when the key is absent. Getting the default folder back
    // therefore proves the instance rewrote the setting, rather than the key being missing.
    EXPECT_EQ(reader.serializeString("PresetFolder", gone), defaultPresetFolder());
}

TEST(PresetDiscovery, EveryIndexedPresetLoadsAndTheInstanceProcessesAfterwards) {
    Library library;
    PresetFolderSetting setting(library.folder.path());
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    std::string error;
    // The indexer is built from the same module that the running instance came from.
    const auto indexer = PresetIndexer::create(*plugin.module, error);
    ASSERT_TRUE(indexer) << error;
    ASSERT_TRUE(indexer->init());
    // The rig is built for blocks of 512 frames, which matches the maximum frame count passed to
    // activate below.
    claptest::ProcessRig rig(*plugin.instance, 512);
    ASSERT_TRUE(plugin.instance->activate(48000.0, 1, 512));
    ASSERT_TRUE(plugin.instance->startProcessing());
    for (const std::string& file : indexer->crawl()) {
        std::vector<PresetIndexer::Preset> presets;
        // Metadata must succeed for every crawled file, the damaged one included.
        ASSERT_TRUE(indexer->metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, file, presets)) << file;
        // The damaged file names a preset but cannot be loaded, so loading is skipped for it.
        if (file == library.damagedPath) continue;
        for (const PresetIndexer::Preset& preset : presets) {
            EXPECT_EQ(plugin.instance->loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_FILE, file,
                                                  preset.loadKey.c_str()),
                      std::optional<bool>(true))
                << file;
            // After each load, a 512-frame block must still process.
            EXPECT_TRUE(rig.run({512}));
        }
    }
    // The host keeps one report per load; each report's message is printed if that load failed.
    for (const auto& report : plugin.host->presetReports())
        EXPECT_TRUE(report.loaded) << report.message;
}

} // namespace
