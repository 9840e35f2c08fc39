// The product's model around its presets: preset files becoming the current preset, the start-up default
// preset, section preset files and their reset, program changes, the filter-link groups and the editor
// size that follows the settings.
#include "product/LumenorPlugin.h"
#include "persistence/SharedSettings.h"
#include "platform/Files.h"
#include "product/LumenorShared.h"

#include "tests/platform/PlatformTestFolder.h"
#include "tests/product/LumenorPresetTestSupport.h"
#include "tests/support/ProtectedFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace {

using lumenor_preset_test::randomise;

// Default values in collection order, for comparing against values().
std::vector<float> defaults(const ParameterCollection& collection) {
    std::vector<float> values;
    for (int i = 0; i < collection.count(); ++i)
        values.push_back(collection.parameter(i)->defaultValue());
    return values;
}

// Removes a file the test put into the shared folders, and rescans, even when the test fails.
class SharedFile {
public:
    // Holds a file path and a reference to the manager that lists it; the manager must outlive
    // this object.
    SharedFile(std::string path, PresetManager& manager) : path_(std::move(path)), manager_(manager) {}
    // The rescan runs after the removal, so the manager's list no longer holds the file once the
    // test's scope ends.
    ~SharedFile() {
        removeFile(path_);
        manager_.rescan();
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    PresetManager& manager_;
};

// Records the code of each model notification in the order they arrive.
struct ListenerLog : GenericPlugin::Listener {
    void modelNotification(int code, intptr_t) override { codes.push_back(code); }
    std::vector<int> codes;
};

TEST(LumenorPlugin, APresetFileBecomesTheCurrentPresetOnlyWhenItLoads) {
    PlatformTestFolder folder;
    // Saving records the file name without its extension as the preset name.
    const std::string path = joinPath(folder.path(), "Wide Sweep.qvp");
    LumenorPlugin source;
    randomise(source, source.parameterCollection(), 7);
    ASSERT_TRUE(source.savePreset(path));
    EXPECT_EQ(source.presetRecord().name, "Wide Sweep");
    EXPECT_FALSE(source.presetModified());
    EXPECT_TRUE(source.savePreset(joinPath(joinPath(folder.path(), "New Folder"), "Wide Sweep.qvp")))
        << "saving into a folder that does not exist yet creates it";

    LumenorPlugin target;
    ListenerLog log;
    target.setListener(&log);
    // The flag is set on purpose, so the successful load below has to clear it.
    target.setPresetModified(true);
    const ErrorResult loaded = target.loadPresetFile(path);
    EXPECT_TRUE(loaded.succeeded()) << loaded.errorMessage();
    EXPECT_EQ(target.parameterCollection().values(), source.parameterCollection().values());
    EXPECT_EQ(target.presetRecord().name, "Wide Sweep");
    EXPECT_EQ(target.presetRecord().path, path);
    EXPECT_FALSE(target.presetModified());
    EXPECT_NE(std::find(log.codes.begin(), log.codes.end(), GenericPlugin::PresetChangedNotification),
              log.codes.end());

    // A damaged file reports why and leaves the current preset alone.
    // Signature, version 2 and 709 values announced, then the file ends.
    const std::string damaged =
        folder.writeFile("Damaged.qvp", std::string("QL2m\x02\0\0\0\xc5\x02\0\0", 12));
    // Set again so the test can see that a failed load keeps the flag, as well as the name.
    target.setPresetModified(true);
    const ErrorResult failed = target.loadPresetFile(damaged);
    EXPECT_FALSE(failed.succeeded());
    EXPECT_EQ(failed.errorMessage(), "Invalid file format.");
    EXPECT_EQ(target.presetRecord().name, "Wide Sweep");
    EXPECT_TRUE(target.presetModified());
    // A file that is missing gives a different message from one that is damaged.
    EXPECT_EQ(target.loadPresetFile(joinPath(folder.path(), "Missing.qvp")).errorMessage(),
              "Incorrect file permissions or corrupt preset file.");
    target.setListener(nullptr);
}

// The inner scope owns every preset file it writes; after it closes, the SharedFile destructors
// have removed them and rescanned, which the last instance checks.
TEST(LumenorPlugin, StartsFromTheFirstDefaultSettingOfThePresetTree) {
    std::vector<float> wanted;
    {
        LumenorPlugin plugin;
        EXPECT_EQ(plugin.parameterCollection().values(), defaults(plugin.parameterCollection()))
            << "without a default preset every parameter starts at its default";
        PresetManager& presets = plugin.shared().presets();
        ASSERT_FALSE(presets.path().empty());
        randomise(plugin, plugin.parameterCollection(), 11);
        wanted = plugin.parameterCollection().values();
        ASSERT_TRUE(createFolder(joinPath(presets.path(), "Sub")));
        // Browsing order lists a subfolder's presets before the root's own.
        SharedFile inSubfolder(joinPath(joinPath(presets.path(), "Sub"), "Default Setting.qvp"), presets);
        ASSERT_TRUE(plugin.savePreset(inSubfolder.path()));
        LumenorPlugin other;
        randomise(other, other.parameterCollection(), 12);
        SharedFile inRoot(presets.defaultPresetPath(), presets);
        ASSERT_TRUE(other.saveAsDefault());

        // Loading the default preset waits for activating(): right after construction every value
        // is still the built-in default.
        LumenorPlugin started;
        EXPECT_EQ(started.parameterCollection().values(), defaults(started.parameterCollection()))
            << "hosts see the built-in defaults right after creation";
        started.activating();
        EXPECT_EQ(started.parameterCollection().values(), wanted);
        EXPECT_EQ(started.presetRecord().name, "Default Setting");
        EXPECT_EQ(started.presetRecord().path, inSubfolder.path());
        EXPECT_FALSE(started.presetModified());

        // An instance the host has set up keeps what the host gave it.
        LumenorPlugin automated;
        // A value the host sets before activation stops activating() from loading the default
        // preset, and no preset name is set.
        automated.setParameterValue(automated.mix.id(), 30.0f, 1);
        automated.activating();
        std::vector<float> expected = defaults(automated.parameterCollection());
        expected[static_cast<std::size_t>(automated.mix.id())] = 30.0f;
        EXPECT_EQ(automated.parameterCollection().values(), expected);
        EXPECT_TRUE(automated.presetRecord().name.empty());

        std::vector<std::uint8_t> state;
        ASSERT_TRUE(automated.saveHostState(state));
        LumenorPlugin restored;
        // A restored host state counts as the host's setup too, so its activation also keeps the
        // restored values.
        ASSERT_TRUE(restored.loadHostState(state));
        restored.activating();
        EXPECT_EQ(restored.parameterCollection().values(), expected);
    }
    // Both default preset files are gone by now, so activation leaves the built-in defaults.
    LumenorPlugin afterwards;
    afterwards.activating();
    EXPECT_EQ(afterwards.parameterCollection().values(), defaults(afterwards.parameterCollection()));
}

TEST(LumenorPlugin, SectionCollectionsHoldTheirSectionsParameters) {
    LumenorPlugin plugin;
    // Each row accepts instance numbers up to instances − 1 and returns nullptr for the first
    // number past the end.
    for (int row = 0; row < kLumenorSectionCount; ++row) {
        EXPECT_NE(
            plugin.sectionCollection(row, kLumenorSections[static_cast<std::size_t>(row)].instances - 1),
            nullptr);
        EXPECT_EQ(plugin.sectionCollection(row, kLumenorSections[static_cast<std::size_t>(row)].instances),
                  nullptr);
    }
    // The filter section starts with filter 1's frequency and ends with the routing parameter
    // followed by the routing mode.
    const PresetParameterCollection& filtersSection = *plugin.sectionCollection(0, 0);
    EXPECT_EQ(filtersSection.parameter(0), &plugin.filters.typedSet(0)->freq);
    EXPECT_EQ(filtersSection.parameter(filtersSection.count() - 2), &plugin.routing);
    EXPECT_EQ(filtersSection.parameter(filtersSection.count() - 1), &plugin.routingMode);

    const PresetParameterCollection& xlfo3 = *plugin.sectionCollection(1, 2);
    // The third XLFO's section joins that XLFO's own parameters with its extension set, and the
    // extension's snap comes last.
    EXPECT_EQ(xlfo3.count(),
              plugin.xlfos.set(2)->parameterCount() + plugin.xlfoExtensions.set(2)->parameterCount());
    EXPECT_EQ(xlfo3.parameter(0), plugin.xlfos.set(2)->parameter(0));
    EXPECT_EQ(xlfo3.parameter(xlfo3.count() - 1), &plugin.xlfoExtensions.typedSet(2)->snap);
    // Row 5 holds the parameters of every modulation slot set, not only the active ones.
    EXPECT_EQ(plugin.sectionCollection(5, 0)->count(),
              plugin.slots.setCount() * plugin.slots.set(0)->parameterCount());
}

TEST(LumenorPlugin, SectionPresetFilesMoveBetweenInstancesAndResetToTheirDefault) {
    PlatformTestFolder folder;
    LumenorPlugin plugin;
    const PresetParameterCollection& xlfo1 = *plugin.sectionCollection(1, 0);
    const PresetParameterCollection& xlfo3 = *plugin.sectionCollection(1, 2);
    randomise(plugin, xlfo3, 5);
    const std::string path = joinPath(folder.path(), "Stepper.xlfo");
    // A section file saved from instance 3 loads into instance 1 of the same row.
    ASSERT_TRUE(plugin.saveSectionPreset(1, 2, path));
    const ErrorResult loaded = plugin.loadSectionPreset(1, 0, path);
    EXPECT_TRUE(loaded.succeeded()) << loaded.errorMessage();
    EXPECT_EQ(xlfo1.values(), xlfo3.values());

    // A whole preset is not a section preset.
    const std::string whole = joinPath(folder.path(), "Whole.qvp");
    ASSERT_TRUE(plugin.savePreset(whole));
    // Loading a whole preset as a section preset fails with a version message.
    EXPECT_EQ(plugin.loadSectionPreset(1, 0, whole).errorMessage(), "Preset version not supported: 2");

    // Reset: the row's "Default" file, or the message when there is none. The factory's default is put
    // back afterwards for the other tests of this process.
    struct FactoryBack {
        // Declared before defaultFile, so it is destroyed after it: the test's Default.ef is
        // removed first, then the factory presets are restored.
        LumenorShared& shared;
        ~FactoryBack() { shared.restoreFactoryPresets(false); }
    } factoryBack{plugin.shared()};
    PresetManager& efPresets = plugin.shared().sectionPresets(3);
    const std::string defaultPath = joinPath(plugin.shared().sectionFolder(3), "Default.ef");
    ASSERT_TRUE(removeFile(defaultPath)) << "the factory ships a default follower preset";
    efPresets.rescan();
    const PresetParameterCollection& ef2 = *plugin.sectionCollection(3, 1);
    randomise(plugin, ef2, 6);
    const std::vector<float> changed = ef2.values();
    // Without a default file the reset fails and changes nothing.
    EXPECT_EQ(plugin.resetSection(3, 1).errorMessage(), "Default component preset not found.");
    EXPECT_EQ(ef2.values(), changed);

    SharedFile defaultFile(defaultPath, efPresets);
    // Resets follower 1 to its built-in defaults inside one batch; that state is then saved as the
    // row's Default file.
    plugin.beginParameterBatch();
    plugin.efs.set(0)->resetToDefaults();
    plugin.endParameterBatch();
    ASSERT_TRUE(plugin.saveSectionPreset(3, 0, defaultFile.path()));
    const ErrorResult reset = plugin.resetSection(3, 1);
    EXPECT_TRUE(reset.succeeded()) << reset.errorMessage();
    // The reset loads the Default file into follower 2, which gives back the built-in defaults.
    EXPECT_EQ(ef2.values(), defaults(ef2));
}

TEST(LumenorPlugin, ProgramChangesSelectPresetsOnlyWhenEnabled) {
    PlatformTestFolder folder;
    LumenorPlugin plugin;
    PresetManager& presets = plugin.shared().presets();
    const std::string original = presets.path();
    // Pointing the manager at an empty test folder makes A and B the only presets, at program
    // numbers 0 and 1.
    plugin.choosePresetFolder(folder.path());
    SharedFile first(joinPath(presets.path(), "A.qvp"), presets);
    SharedFile second(joinPath(presets.path(), "B.qvp"), presets);
    // A holds whatever the plug-in holds at this point; only B holds the randomised values.
    ASSERT_TRUE(plugin.savePreset(first.path()));
    randomise(plugin, plugin.parameterCollection(), 9);
    const std::vector<float> wanted = plugin.parameterCollection().values();
    ASSERT_TRUE(plugin.savePreset(second.path()));
    ASSERT_TRUE(plugin.loadPresetFile(first.path()).succeeded());

    SharedSettings& settings = plugin.shared().settings();
    // The user's setting is saved here and put back at the end, since the settings are shared
    // across instances.
    const bool enabled = settings.enableMidiProgramChanges.value();
    settings.enableMidiProgramChanges.assign(false);
    plugin.postToMainThread(GenericPlugin::ProgramChangeEvent, 1);
    plugin.dispatchMainThreadEvents();
    EXPECT_EQ(plugin.presetRecord().name, "A");

    settings.enableMidiProgramChanges.assign(true);
    plugin.postToMainThread(GenericPlugin::ProgramChangeEvent, 1);
    plugin.dispatchMainThreadEvents();
    EXPECT_EQ(plugin.presetRecord().name, "B");
    EXPECT_EQ(plugin.parameterCollection().values(), wanted);
    // The value carries the bank as a multiple of 256, so this asks for bank 1, program 1; the
    // current preset stays B.
    plugin.postToMainThread(GenericPlugin::ProgramChangeEvent, 256 + 1); // bank 1: no such preset
    plugin.dispatchMainThreadEvents();
    EXPECT_EQ(plugin.presetRecord().name, "B");
    settings.enableMidiProgramChanges.assign(enabled);
    // Putting the original folder back before the SharedFile destructors run is harmless, as they
    // remove their files by full path.
    plugin.choosePresetFolder(original);
}

TEST(LumenorPlugin, LinkedFiltersFormTheLinkGroups) {
    LumenorPlugin plugin;
    auto link = [&](int filter, bool on) {
        // The last argument is 0 here, where the thread test uses 1 for host automation.
        plugin.setParameterValue(plugin.filters.typedSet(filter)->linked.id(), on ? 1.0f : 0.0f, 0);
    };
    EXPECT_EQ(plugin.filterLinkFreq().memberCount(), 0);
    link(0, true);
    link(2, true);
    ASSERT_EQ(plugin.filterLinkFreq().memberCount(), 2);
    EXPECT_TRUE(plugin.filterLinkFreq().hasMember(plugin.filters.typedSet(0)->freq));
    EXPECT_TRUE(plugin.filterLinkFreq().hasMember(plugin.filters.typedSet(2)->freq));
    EXPECT_TRUE(plugin.filterLinkPeak().hasMember(plugin.filters.typedSet(2)->peak));
    link(0, false);
    EXPECT_EQ(plugin.filterLinkFreq().memberCount(), 1);
    EXPECT_TRUE(plugin.filterLinkFreq().hasMember(plugin.filters.typedSet(2)->freq));
    EXPECT_EQ(plugin.filterLinkPeak().memberCount(), 1);
    // Switching on a filter that is already linked must not add it to the groups a second time.
    link(2, true); // no change: no second entry
    EXPECT_EQ(plugin.filterLinkFreq().memberCount(), 1);
}

TEST(LumenorPlugin, EditorSizeFollowsLayoutAndModulationArea) {
    LumenorPlugin plugin;
    struct Case {
        int layout;
        bool modulation;
        int width, height;
    };
    // Width depends only on the layout (640 or 926) and height only on the modulation area (317 or
    // 510).
    for (const Case& c : {Case{0, false, 640, 317}, Case{1, false, 926, 317}, Case{0, true, 640, 510},
                          Case{1, true, 926, 510}}) {
        plugin.settings().layout.assign(c.layout);
        plugin.settings().showModulation.assign(c.modulation);
        EXPECT_EQ(plugin.editorWidth(), c.width);
        EXPECT_EQ(plugin.editorHeight(), c.height);
    }
    // The largest sizes are the maxima of the four combinations above.
    EXPECT_EQ(LumenorPlugin::largestEditorWidth(), 926);
    EXPECT_EQ(LumenorPlugin::largestEditorHeight(), 510);
    EXPECT_TRUE(plugin.hasEditor());
}

TEST(LumenorPlugin, HostStateRestoresEveryValueThePresetAndTheInstanceIdentity) {
    PlatformTestFolder folder;
    LumenorPlugin source;
    ASSERT_TRUE(source.savePreset(joinPath(folder.path(), "Lead Filter.qvp")));
    randomise(source, source.parameterCollection(), 21);
    source.setInstanceName("Drum Bus");
    // Free-form metadata, which the host state must carry along with the parameter values.
    source.settingsMap() = {{"AUTHOR", "Someone"}, {"TAGS", "Drums,Wide"}};
    ASSERT_TRUE(source.presetModified());
    std::vector<std::uint8_t> state;
    ASSERT_TRUE(source.saveHostState(state));

    LumenorPlugin target;
    ASSERT_TRUE(target.loadHostState(state));
    const std::vector<float> a = source.parameterCollection().values();
    const std::vector<float> b = target.parameterCollection().values();
    // The preset format announces 709 values, and the host state restores all of them.
    ASSERT_EQ(b.size(), 709u);
    for (std::size_t id = 0; id < a.size(); ++id)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a[id]), std::bit_cast<std::uint32_t>(b[id]))
            << "parameter " << id;
    EXPECT_EQ(target.presetRecord().name, "Lead Filter");
    // The modified flag travels with the state, along with the name of the preset the values came
    // from.
    EXPECT_TRUE(target.presetModified());
    EXPECT_EQ(target.instanceName(), "Drum Bus");
    EXPECT_FALSE(target.hasAutomaticName());
    EXPECT_EQ(target.settingsMap(), source.settingsMap());
}

TEST(LumenorPlugin, StepsThroughThePresetFolderAndFollowsAChosenFolder) {
    PlatformTestFolder folder;
    LumenorPlugin plugin;
    const std::string original = plugin.shared().presets().path();
    plugin.choosePresetFolder(folder.path());
    EXPECT_EQ(plugin.shared().presets().path(), folder.path());
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(plugin.savePreset(joinPath(folder.path(), std::string(name) + ".qvp")));
    // Starting from C, the last of the three in name order, so the first step wraps around.
    ASSERT_TRUE(plugin.loadPresetFile(joinPath(folder.path(), "C.qvp")).succeeded());
    struct Step {
        PresetManager::Direction direction;
        const char* name;
    };
    for (const Step& step :
         {Step{PresetManager::Direction::Next, "A"}, Step{PresetManager::Direction::Previous, "C"},
          Step{PresetManager::Direction::Previous, "B"}}) {
        // Next from C wraps to A; Previous from A wraps back to C; Previous from C gives B.
        EXPECT_TRUE(plugin.stepPreset(step.direction).succeeded());
        EXPECT_EQ(plugin.presetRecord().name, step.name);
    }

    // A folder that is gone gives the default folder back.
    plugin.choosePresetFolder(joinPath(folder.path(), "gone") + kPathSeparator);
    EXPECT_EQ(plugin.shared().presets().path(), original);
}

TEST(LumenorPlugin, SectionPresetMenusAndSaveDialogs) {
    LumenorPlugin plugin;
    // The factory's section presets, then the two commands.
    const std::vector<std::string> slotsMenu = plugin.sectionPresetMenu(5);
    ASSERT_GE(slotsMenu.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(slotsMenu.end() - 2, slotsMenu.end()),
              (std::vector<std::string>{"Save As...", "Save As Default"}));
    PresetManager& xlfoPresets = plugin.shared().sectionPresets(1);
    std::vector<std::string> xlfoMenu = plugin.sectionPresetMenu(1);
    // Writing into the shared XLFO folder; the SharedFile removes the file and rescans even if the
    // test fails.
    SharedFile file(joinPath(plugin.shared().sectionFolder(1), "Pulse.xlfo"), xlfoPresets);
    ASSERT_TRUE(plugin.saveSectionPreset(1, 0, file.path()));
    // The expected menu keeps preset names sorted ahead of the two commands, so Pulse is inserted
    // at its sorted place before them.
    xlfoMenu.insert(std::lower_bound(xlfoMenu.begin(), xlfoMenu.end() - 2, std::string("Pulse")), "Pulse");
    EXPECT_EQ(plugin.sectionPresetMenu(1), xlfoMenu);
    EXPECT_EQ(sectionPresetDefaultExtension(1), "xlfo");
    EXPECT_EQ(sectionPresetFileTypes(1), "Quorvane Component Presets (*.xlfo)|*.xlfo|All Files (*.*)|*.*");
}

TEST(LumenorPlugin, StatesAndPresetsRestoreValuesExactlyHoweverCloseToTheCurrentOnes) {
    // Each continuous parameter one float step away from its default: a restore that skips "no change"
    // steps would leave the default and break save, load, save giving the same bytes.
    LumenorPlugin source;
    source.beginParameterBatch();
    // Only continuous parameters are moved, since a stepped parameter has no value one float step
    // away.
    for (int id = 0; id < source.parameterCount(); ++id) {
        AbstractPluginParameter& parameter = *source.parameter(id);
        if (parameter.isStepped()) continue;
        // A default that already sits at the maximum is moved toward the minimum instead.
        const float target = parameter.defaultValue() < parameter.maximum()
                                 ? std::nextafter(parameter.defaultValue(), parameter.maximum())
                                 : std::nextafter(parameter.defaultValue(), parameter.minimum());
        // The exact-change flag sets the value as given, even though it is only one float step
        // from the current one.
        parameter.setValue(target, AbstractPluginParameter::kExactChangeFlag);
    }
    source.endParameterBatch();
    ASSERT_NE(source.parameterCollection().values(), defaults(source.parameterCollection()));

    std::vector<std::uint8_t> state;
    ASSERT_TRUE(source.saveHostState(state));
    LumenorPlugin restored;
    ASSERT_TRUE(restored.loadHostState(state));
    EXPECT_EQ(restored.parameterCollection().values(), source.parameterCollection().values());
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(restored.saveHostState(again));
    // Saving the restored instance must give the same bytes, so the restore cannot have dropped
    // any of these tiny changes.
    EXPECT_EQ(again, state);

    PlatformTestFolder folder;
    const std::string path = joinPath(folder.path(), "Nearly Default.qvp");
    ASSERT_TRUE(source.savePreset(path));
    LumenorPlugin loaded;
    ASSERT_TRUE(loaded.loadPresetFile(path).succeeded());
    // A preset file must keep these near-default values just as exactly as the host state does.
    EXPECT_EQ(loaded.parameterCollection().values(), source.parameterCollection().values());
}

} // namespace

namespace {

TEST(LumenorPlugin, RestoringFactoryPresetsOverAPresetThatCannotBeReplacedReportsTheEditorsMessage) {
    LumenorPlugin plugin;
    // Starts from a complete factory set, so the entry at program 0 exists and names a factory
    // file.
    ASSERT_TRUE(plugin.restoreFactoryPresets().succeeded());
    const PresetEntry* first = plugin.shared().presets().findByProgram(0, 0);
    ASSERT_NE(first, nullptr);
    const std::string path = first->path();
    // Overwrites the factory file with user content; the locked file below then makes the next
    // restore unable to replace it.
    ASSERT_TRUE(writeFileAtomically(path, "a user's preset"));
    {
        const ProtectedFile locked(path);
        ASSERT_TRUE(locked.active()) << locked.problem();
        // The restore fails with the message the editor shows, and the user's content stays
        // untouched.
        const ErrorResult result = plugin.restoreFactoryPresets();
        EXPECT_FALSE(result.succeeded());
        EXPECT_EQ(result.errorMessage(),
                  "Error: Unable to restore all factory presets.\n\nPlease make sure that your current preset "
                  "folder path is valid and that your preset folder is not read-only.");
        std::string bytes;
        EXPECT_TRUE(readWholeFile(path, bytes));
        EXPECT_EQ(bytes, "a user's preset");
    }
    // Once the lock is gone, the same restore succeeds and replaces the user's content.
    EXPECT_TRUE(plugin.restoreFactoryPresets().succeeded());
    std::string restored;
    EXPECT_TRUE(readWholeFile(path, restored));
    EXPECT_NE(restored, "a user's preset");
}

} // namespace
