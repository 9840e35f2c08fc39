// What the host hears about presets and its project: a preset chosen inside the plug-in reaches the host's
// preset browser, and opening a session (the start-up default, a state load) leaves the project clean.
#include "ClapTestSupport.h"
#include "ProcessRig.h"
#include "platform/Files.h"
#include "platform/RegistryWriter.h"
#include "platform/StandardFolders.h"
#include "product/LumenorPlugin.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// A shared setting of the product for the plug-in instances created while it lives.
class ProductSetting {
public:
    ProductSetting(const char* name, bool value) : name_(name) {
        RegistryWriter(SettingSerializer::Root::CurrentUser, productRegistryKey()).serializeBool(name_, value);
    }
    ~ProductSetting() {
        RegistryWriter(SettingSerializer::Root::CurrentUser, productRegistryKey()).serializeBool(name_, false);
    }

private:
    const char* name_;
};

// A "Default Setting" preset in the preset folder whose Mix differs from the built-in default.
class StartUpPreset {
public:
    StartUpPreset() {
        LumenorPlugin reference;
        mix = static_cast<clap_id>(reference.mix.id());
        createFolder(defaultPresetFolder());
        reference.setParameterValue(reference.mix.id(), 40.0f, 0);
        saved = reference.savePreset(path);
    }
    ~StartUpPreset() { removeFile(path); }

    const std::string path = joinPath(defaultPresetFolder(), "Default Setting.qvp");
    clap_id mix = 0;
    bool saved = false;
};

TEST(HostNotification, AProgramChangeTellsTheHostsPresetBrowserThenFlushesAndMarksDirty) {
    const ProductSetting programChanges("EnableMIDIProgramChanges", true);
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    claptest::ProcessRig rig(*plugin.instance, 256);
    ASSERT_TRUE(plugin.instance->activate(48000.0, 1, 256));
    ASSERT_TRUE(plugin.instance->startProcessing());
    plugin.host->clearCalls();

    claphost::InputEventList events;
    events.midi(0, 0xC0, 1, 0); // the second preset of the browsing order
    ASSERT_TRUE(rig.run({256, claptest::ProcessRig::Input::Music, true, true, true, false, nullptr, &events}));
    plugin.host->fireTimers();

    // The new values first, then the preset itself.
    EXPECT_EQ(plugin.host->calls(), (Calls{"params.rescan", "params.request_flush", "preset-load.loaded",
                                           "params.request_flush", "state.mark_dirty"}));
    const auto reports = plugin.host->presetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].loaded);
    EXPECT_EQ(reports[0].locationKind, uint32_t(CLAP_PRESET_DISCOVERY_LOCATION_FILE));
    EXPECT_TRUE(fileExists(reports[0].location)) << reports[0].location;
    EXPECT_FALSE(reports[0].hasLoadKey);
}

TEST(HostNotification, TheStartUpDefaultIsTheInitialStateNotAChange) {
    const StartUpPreset preset;
    ASSERT_TRUE(preset.saved);
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    ASSERT_TRUE(plugin.instance->activate(48000.0, 1, 512));
    ASSERT_EQ(plugin.instance->paramValue(preset.mix), std::optional<double>(40.0)) << "the default was not applied";
    EXPECT_EQ(plugin.host->markDirtyCount(), 0u);
    EXPECT_TRUE(plugin.host->presetReports().empty());
}

TEST(HostNotification, AStateLoadRescansOnlyWhenValuesChangeAndNeverMarksDirty) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    ASSERT_TRUE(plugin.instance->activate(48000.0, 1, 512));
    claphost::Host& host = *plugin.host;
    const auto same = plugin.instance->saveState();
    ASSERT_TRUE(same);
    host.clearCalls();

    ASSERT_TRUE(plugin.instance->loadState(*same));
    EXPECT_EQ(host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 0u);
    EXPECT_EQ(host.markDirtyCount(), 0u);

    claptest::LoadedPlugin other;
    ASSERT_TRUE(other.instance);
    const clap_id mix = static_cast<clap_id>(LumenorPlugin().mix.id());
    claphost::InputEventList events;
    events.paramValue(0, mix, 25.0);
    claphost::OutputEventList out;
    ASSERT_TRUE(other.instance->flushParams(events, out));
    const auto changed = other.instance->saveState();
    ASSERT_TRUE(changed);
    ASSERT_TRUE(plugin.instance->loadState(*changed));
    EXPECT_EQ(host.rescanCount(CLAP_PARAM_RESCAN_VALUES), 1u);
    EXPECT_EQ(host.markDirtyCount(), 0u);
    EXPECT_EQ(plugin.instance->paramValue(mix), std::optional<double>(25.0));

    // A preset the host loads into the plug-in is a change of the project.
    const std::string preset = joinPath(defaultPresetFolder(), "Host Loaded.qvp");
    createFolder(defaultPresetFolder());
    ASSERT_TRUE(LumenorPlugin().savePreset(preset));
    ASSERT_EQ(plugin.instance->loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_FILE, preset), std::optional<bool>(true));
    EXPECT_EQ(host.markDirtyCount(), 1u);
    removeFile(preset);
}

} // namespace
