// The plug-in's port, parameter, latency, tail and state extensions, read through the CLAP ABI.
#include "ClapTestSupport.h"
#include "ProcessRig.h"
#include "persistence/FactoryArchive.h"
#include "platform/Files.h"
#include "platform/StandardFolders.h"
#include "product/LumenorPlugin.h"
#include "tests/platform/PlatformTestFolder.h"

#include <cmath>
#include <cstring>
#include <random>
#include <set>

namespace {

// Maps a null C string to "<null>" so a missing port type compares as text and prints readably in
// a failure message.
std::string text(const char* value) {
    return value ? value : "<null>";
}

TEST(PluginExtensions, OffersTheProcessingExtensionsAndNothingUnknown) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    // Each of these processing extensions must be offered.
    for (const char* id : {CLAP_EXT_NOTE_PORTS, CLAP_EXT_AUDIO_PORTS, CLAP_EXT_AUDIO_PORTS_CONFIG,
                           CLAP_EXT_PARAMS, CLAP_EXT_LATENCY, CLAP_EXT_TAIL})
        EXPECT_NE(plugin.instance->extension(id), nullptr) << id;
    // Lookup must match ids exactly: draft names, an empty id and an id with a trailing space each
    // return null.
    for (const char* id : {"clap.audio-ports-config-info/draft-0", "clap.gain-adjustment-metering/0", "",
                           "clap.params.draft", "clap.audio-ports "})
        EXPECT_EQ(plugin.instance->extension(id), nullptr) << "'" << id << "'";
}

struct PortExpectation {
    bool isInput;
    uint32_t index;
    clap_id id;
    const char* name;
    uint32_t flags;
};

// Checks the whole port layout for a given channel count and port type; one table serves both the
// mono and the stereo configuration, so only those two vary.
void expectPorts(const claphost::PluginInstance& instance, uint32_t channels, const char* portType) {
    // Every port takes double precision too; none prefers it.
    const uint32_t wide = CLAP_AUDIO_PORT_SUPPORTS_64BITS;
    const PortExpectation ports[] = {{true, 0, 0, "Main In", CLAP_AUDIO_PORT_IS_MAIN | wide},
                                     {true, 1, 1, "Sidechain In", wide},
                                     {false, 0, 0, "Main Out", CLAP_AUDIO_PORT_IS_MAIN | wide}};
    // Two inputs and one output; the indices just past these counts must return nothing, as the
    // last two checks show.
    EXPECT_EQ(instance.audioPortCount(true), 2u);
    EXPECT_EQ(instance.audioPortCount(false), 1u);
    for (const PortExpectation& expected : ports) {
        auto info = instance.audioPortInfo(expected.index, expected.isInput);
        ASSERT_TRUE(info) << expected.name;
        EXPECT_EQ(info->id, expected.id) << expected.name;
        EXPECT_STREQ(info->name, expected.name);
        EXPECT_EQ(info->flags, expected.flags) << expected.name;
        EXPECT_EQ(info->channel_count, channels) << expected.name;
        EXPECT_EQ(text(info->port_type), portType) << expected.name;
        // No port is paired with another for in-place processing.
        EXPECT_EQ(info->in_place_pair, CLAP_INVALID_ID) << expected.name;
    }
    EXPECT_FALSE(instance.audioPortInfo(2, true));
    EXPECT_FALSE(instance.audioPortInfo(1, false));
}

TEST(PluginExtensions, AudioPortsAreStereoMainSideChainAndOutput) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    expectPorts(*plugin.instance, 2, CLAP_PORT_STEREO);
}

TEST(PluginExtensions, PortConfigurationsSwitchBetweenMonoAndStereo) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    claphost::PluginInstance& instance = *plugin.instance;
    // Exactly two configurations; indices 0 and 1 are read, and index 2 must fail both to read and
    // to select.
    ASSERT_EQ(instance.audioPortsConfigCount(), 2u);
    struct Layout {
        const char* name;
        uint32_t channels;
        const char* portType;
    };
    const Layout layouts[] = {{"Mono", 1, CLAP_PORT_MONO}, {"Stereo", 2, CLAP_PORT_STEREO}};
    for (uint32_t index = 0; index < 2; ++index) {
        auto config = instance.audioPortsConfig(index);
        ASSERT_TRUE(config) << index;
        // A configuration's id equals its index, 0 for mono and 1 for stereo.
        EXPECT_EQ(config->id, index);
        EXPECT_STREQ(config->name, layouts[index].name);
        EXPECT_EQ(config->input_port_count, 2u);
        EXPECT_EQ(config->output_port_count, 1u);
        EXPECT_TRUE(config->has_main_input);
        EXPECT_TRUE(config->has_main_output);
        EXPECT_EQ(config->main_input_channel_count, layouts[index].channels);
        EXPECT_EQ(config->main_output_channel_count, layouts[index].channels);
        EXPECT_EQ(text(config->main_input_port_type), layouts[index].portType);
        EXPECT_EQ(text(config->main_output_port_type), layouts[index].portType);
    }
    EXPECT_FALSE(instance.audioPortsConfig(2));
    EXPECT_FALSE(instance.selectAudioPortsConfig(2));

    // The configuration is selected while the instance is inactive, and the port info must follow
    // it to one channel.
    ASSERT_TRUE(instance.selectAudioPortsConfig(0));
    expectPorts(instance, 1, CLAP_PORT_MONO);
    // The mono processor must run as cleanly as the stereo one.
    claptest::ProcessRig rig(instance, 4096);
    EXPECT_EQ(rig.inputChannels(), 1u);
    ASSERT_TRUE(instance.activate(48000.0, 1, 4096));
    ASSERT_TRUE(instance.startProcessing());
    // Runs of 1 frame, the full 4096-frame maximum given to activate, and an uneven 300 frames.
    for (uint32_t frames : {1u, 4096u, 300u})
        EXPECT_TRUE(rig.run({frames})) << frames << " frames, mono";
    // Processing stops and the instance deactivates before the switch back, so the stereo
    // selection is also made on an inactive plug-in.
    instance.stopProcessing();
    instance.deactivate();

    ASSERT_TRUE(instance.selectAudioPortsConfig(1));
    // Selecting index 1 restores the stereo layout on every port.
    expectPorts(instance, 2, CLAP_PORT_STEREO);
}

TEST(PluginExtensions, OneNoteInputTakingClapAndMidi) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    // One note input and no note outputs; input index 1 and output index 0 must return nothing.
    EXPECT_EQ(plugin.instance->notePortCount(true), 1u);
    EXPECT_EQ(plugin.instance->notePortCount(false), 0u);
    auto port = plugin.instance->notePortInfo(0, true);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->id, 0u);
    // The note port accepts both the CLAP and the MIDI dialect and prefers MIDI.
    EXPECT_EQ(port->supported_dialects, CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ(port->preferred_dialect, CLAP_NOTE_DIALECT_MIDI);
    EXPECT_STREQ(port->name, "Note Port");
    EXPECT_FALSE(plugin.instance->notePortInfo(1, true));
    EXPECT_FALSE(plugin.instance->notePortInfo(0, false));
}

TEST(PluginExtensions, NoLatencyAndAnInfiniteTail) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    EXPECT_EQ(plugin.instance->latency(), std::optional<uint32_t>(0));
    // CLAP treats a tail of INT32_MAX as infinite.
    EXPECT_EQ(plugin.instance->tail(), std::optional<uint32_t>(INT32_MAX));
}

// Collects every declared parameter in index order; an index whose info cannot be read is flagged
// as a failure but skipped, so the rest still get checked.
std::vector<clap_param_info_t> allParams(const claphost::PluginInstance& instance) {
    std::vector<clap_param_info_t> params;
    for (uint32_t i = 0; i < instance.paramCount(); ++i) {
        auto info = instance.paramInfo(i);
        EXPECT_TRUE(info) << "get_info(" << i << ")";
        if (info) params.push_back(*info);
    }
    return params;
}

TEST(PluginParams, DeclarationsAreConsistentAndStartAtTheirDefaults) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    std::vector<clap_param_info_t> params = allParams(*plugin.instance);
    ASSERT_FALSE(params.empty());
    std::set<clap_id> ids;
    for (const clap_param_info_t& param : params) {
        SCOPED_TRACE(std::string("parameter ") + std::to_string(param.id) + " '" + param.name + "'");
        // insert reports false in second for an id already seen.
        EXPECT_TRUE(ids.insert(param.id).second) << "duplicate id";
        // name and module are fixed-size arrays; a zero byte inside each shows the text ends
        // within it.
        EXPECT_NE(std::memchr(param.name, '\0', sizeof param.name), nullptr);
        EXPECT_NE(std::memchr(param.module, '\0', sizeof param.module), nullptr);
        EXPECT_LE(param.min_value, param.default_value);
        EXPECT_LE(param.default_value, param.max_value);
        // A stepped parameter must have whole-number bounds, since the tests round stepped values.
        if (param.flags & CLAP_PARAM_IS_STEPPED) {
            EXPECT_EQ(param.min_value, std::round(param.min_value));
            EXPECT_EQ(param.max_value, std::round(param.max_value));
        }
        // A fresh instance holds every parameter at its declared default.
        EXPECT_EQ(plugin.instance->paramValue(param.id), std::optional<double>(param.default_value));
    }
}

TEST(PluginParams, TextRoundTripIsStable) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    claphost::PluginInstance& instance = *plugin.instance;
    size_t converting = 0;
    std::vector<clap_param_info_t> params = allParams(instance);
    for (const clap_param_info_t& param : params) {
        for (double fraction : {0.0, 0.3, 1.0}) {
            // Fractions 0, 0.3 and 1 give the bottom, an inner value and the top; for a stepped
            // range 0 to 10 that is 0, 3 and 10.
            double value = param.min_value + fraction * (param.max_value - param.min_value);
            if (param.flags & CLAP_PARAM_IS_STEPPED) value = std::round(value);
            SCOPED_TRACE(std::string("parameter ") + std::to_string(param.id) + " '" + param.name + "' at " +
                         std::to_string(value));
            auto first = instance.valueToText(param.id, value);
            // A parameter without text is skipped here, but the count at the end still requires
            // every one to convert.
            if (!first) continue;
            ++converting;
            auto parsed = instance.textToValue(param.id, *first);
            ASSERT_TRUE(parsed) << "text '" << *first << "' does not parse back";
            auto second = instance.valueToText(param.id, *parsed);
            ASSERT_TRUE(second);
            // The first round trip may move the value to what the text can express; after that,
            // text and value must stay fixed.
            EXPECT_EQ(*second, *first);
            EXPECT_EQ(instance.textToValue(param.id, *second), parsed);
        }
    }
    // Every one of the product's parameters converts text, both ways.
    EXPECT_EQ(params.size(), 709u);
    // Each of the 709 parameters must convert at all three points, 2127 in all, so none may take
    // the continue above.
    EXPECT_EQ(converting, params.size() * 3);
}

// Distinct in-range values exactly representable as 32-bit floats, for parameters a host can set.
std::vector<std::pair<clap_id, double>> newValues(const std::vector<clap_param_info_t>& params,
                                                  size_t count) {
    std::vector<std::pair<clap_id, double>> values;
    for (const clap_param_info_t& param : params) {
        // Collection stops at count values; the result is shorter when fewer parameters qualify.
        if (values.size() >= count) break;
        // Read-only parameters and ones with no span are skipped, since a host cannot move them to
        // a distinct value.
        if (param.flags & CLAP_PARAM_IS_READONLY || param.max_value <= param.min_value) continue;
        // 0.625 is exact in binary, and passing the result through float keeps it exactly
        // representable, so it comes back equal after float storage; a range of 20 to 20000 gives
        // 12507.5.
        double value = param.min_value + 0.625 * (param.max_value - param.min_value);
        value = (param.flags & CLAP_PARAM_IS_STEPPED) ? std::round(value) : double(float(value));
        // A value equal to the default is dropped, so every value in the list is a visible change.
        if (value != param.default_value) values.emplace_back(param.id, value);
    }
    return values;
}

TEST(PluginParams, FlushOnAnInactivePluginEqualsProcess) {
    claptest::LoadedPlugin flushed, processed;
    ASSERT_TRUE(flushed.instance && processed.instance);
    auto values = newValues(allParams(*flushed.instance), 40);
    ASSERT_FALSE(values.empty());
    claphost::InputEventList events;
    for (const auto& [id, value] : values)
        events.paramValue(0, id, value);

    claphost::OutputEventList out;
    // flushed is never activated, so its values arrive through the parameter flush alone.
    ASSERT_TRUE(flushed.instance->flushParams(events, out));
    for (const auto& [id, value] : values)
        EXPECT_EQ(flushed.instance->paramValue(id), std::optional<double>(value)) << "parameter " << id;

    claptest::ProcessRig rig(*processed.instance, 64);
    ASSERT_TRUE(processed.instance->activate(48000.0, 1, 64));
    ASSERT_TRUE(processed.instance->startProcessing());
    // The call sets only the frame count, with the same event list attached so both instances see
    // identical input.
    claptest::ProcessRig::Call call{64};
    call.events = &events;
    ASSERT_TRUE(rig.run(call));
    processed.instance->stopProcessing();
    processed.instance->deactivate();
    // The processed instance must agree with the flushed one, not only with the requested values.
    for (const auto& [id, value] : values)
        EXPECT_EQ(processed.instance->paramValue(id), flushed.instance->paramValue(id)) << "parameter " << id;
}

class PluginStateInChunks : public testing::TestWithParam<uint64_t> {};

TEST_P(PluginStateInChunks, SaveLoadSaveIsByteIdentical) {
    // The chunk size from the suite is handed to both saveState and loadState.
    const uint64_t chunk = GetParam();
    claptest::LoadedPlugin source, target;
    ASSERT_TRUE(source.instance && target.instance);
    auto values = newValues(allParams(*source.instance), 40);
    claphost::InputEventList events;
    for (const auto& [id, value] : values)
        events.paramValue(0, id, value);
    claphost::OutputEventList out;
    ASSERT_TRUE(source.instance->flushParams(events, out));

    auto saved = source.instance->saveState(chunk);
    ASSERT_TRUE(saved);
    ASSERT_FALSE(saved->empty());
    // Hosts may restore state into an instance that is already active.
    ASSERT_TRUE(target.instance->activate(48000.0, 1, 512));
    // The baseline is taken after activation, so only rescans caused by the load count.
    const uint32_t rescansBefore = target.host->rescanCount(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_ALL);
    ASSERT_TRUE(target.instance->loadState(*saved, chunk));
    for (const auto& [id, value] : values)
        EXPECT_EQ(target.instance->paramValue(id), std::optional<double>(value)) << "parameter " << id;
    // With no values there is nothing to change, so no rescan is demanded.
    if (!values.empty()) {
        EXPECT_GT(target.host->rescanCount(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_ALL), rescansBefore)
            << "loading changed values without telling the host";
    }
    auto again = target.instance->saveState(chunk);
    ASSERT_TRUE(again);
    // Saving again after loading must give the same bytes, so the state neither loses nor adds
    // anything on a load.
    EXPECT_EQ(*again, *saved);
}

// Four chunk sizes, from 17 to 2048 bytes, each run as its own test case.
INSTANTIATE_TEST_SUITE_P(HostChunkSizes, PluginStateInChunks, testing::Values(17u, 23u, 100u, 2048u));

TEST(PluginState, RefusesEmptyAndRandomStateWithoutHarm) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    claphost::PluginInstance& instance = *plugin.instance;
    auto original = instance.saveState();
    ASSERT_TRUE(original);
    // An empty state is refused.
    EXPECT_FALSE(instance.loadState({}));

    // The fixed seed makes the 3 << 20 = 3145728 bytes of noise the same on every run.
    std::mt19937 random(1234);
    std::vector<uint8_t> noise(3u << 20);
    for (uint8_t& byte : noise)
        byte = uint8_t(random());
    EXPECT_FALSE(instance.loadState(noise, 2048));

    // After both refusals the instance must still activate and process a block.
    claptest::ProcessRig rig(instance, 512);
    ASSERT_TRUE(instance.activate(48000.0, 1, 512));
    ASSERT_TRUE(instance.startProcessing());
    EXPECT_TRUE(rig.run({512}));
}

TEST(PluginState, ADamagedOrForeignStateChangesNothing) {
    claptest::LoadedPlugin source, target;
    ASSERT_TRUE(source.instance && target.instance);
    auto apply = [](claphost::PluginInstance& instance,
                    const std::vector<std::pair<clap_id, double>>& values) {
        claphost::InputEventList events;
        for (const auto& [id, value] : values)
            events.paramValue(0, id, value);
        claphost::OutputEventList out;
        return instance.flushParams(events, out);
    };
    const auto params = allParams(*source.instance);
    ASSERT_TRUE(apply(*source.instance, newValues(params, 40)));
    const auto saved = source.instance->saveState();
    ASSERT_TRUE(saved && saved->size() > 16);
    std::vector<std::pair<clap_id, double>> targetValues; // the fresh target's own values
    for (const auto& param : params)
        targetValues.emplace_back(param.id, *target.instance->paramValue(param.id));
    // Refused loads must not notify the host, so the rescan count is compared once after all of
    // them.
    const uint32_t rescans = target.host->rescanCount(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_ALL);

    std::vector<std::vector<uint8_t>> damaged;
    damaged.emplace_back(saved->begin(), saved->begin() + saved->size() / 2); // cut inside the values
    damaged.emplace_back(saved->begin(), saved->end() - 1);                   // cut inside the settings
    damaged.push_back(*saved);
    damaged.back()[0] = 'X'; // another snapshot tag
    damaged.push_back(*saved);
    damaged.back()[12 + 4 * params.size()] = 'X'; // another plug-in's state block
    // Each damaged copy is loaded in 100-byte chunks and must be refused with every value
    // unchanged; ASSERT stops at the first value that moved.
    for (const auto& bytes : damaged) {
        EXPECT_FALSE(target.instance->loadState(bytes, 100));
        for (const auto& [id, value] : targetValues)
            ASSERT_EQ(target.instance->paramValue(id), std::optional<double>(value)) << "parameter " << id;
    }
    EXPECT_EQ(target.host->rescanCount(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_ALL), rescans);

    // A host stream that fails part-way.
    const auto* state = target.instance->extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    ASSERT_NE(state, nullptr);
    struct FailingStream {
        clap_istream_t stream;
        const std::vector<uint8_t>* bytes;
        size_t position = 0;
    } failing{{}, &*saved};
    failing.stream.ctx = &failing;
    failing.stream.read = [](const clap_istream_t* stream, void* buffer, uint64_t size) -> int64_t {
        auto& self = *static_cast<FailingStream*>(stream->ctx);
        // The first read hands over up to the requested size; every later read returns -1, so a
        // load that needs a second read meets an error part-way.
        if (self.position > 0) return -1;
        const size_t count = std::min<size_t>(size, self.bytes->size());
        std::memcpy(buffer, self.bytes->data(), count);
        self.position = count;
        return int64_t(count);
    };
    // The state extension is called directly, so the plug-in reads from this failing stream
    // itself.
    EXPECT_FALSE(state->load(target.instance->plugin(), &failing.stream));
    for (const auto& [id, value] : targetValues)
        ASSERT_EQ(target.instance->paramValue(id), std::optional<double>(value)) << "parameter " << id;
}

TEST(PluginState, SaveFailsWhenTheHostStopsTakingBytes) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    const auto* state = plugin.instance->extension<clap_plugin_state_t>(CLAP_EXT_STATE);
    ASSERT_NE(state, nullptr);
    struct FullStream {
        clap_ostream_t stream;
        uint64_t room;
    } full{{}, 300};
    full.stream.ctx = &full;
    full.stream.write = [](const clap_ostream_t* stream, const void*, uint64_t size) -> int64_t {
        auto& self = *static_cast<FullStream*>(stream->ctx);
        // Each write takes at most 64 bytes and none once room is gone: 300 bytes go as 64, 64,
        // 64, 64 and 44, after which every write returns 0.
        const uint64_t taken = std::min<uint64_t>({size, self.room, 64});
        self.room -= taken;
        return int64_t(taken);
    };
    // Save must report failure once the host takes no more bytes.
    EXPECT_FALSE(state->save(plugin.instance->plugin(), &full.stream));
    // room reaching 0 shows the plug-in kept writing after each partial write until the host
    // stopped taking bytes.
    EXPECT_EQ(full.room, 0u) << "it went on while the host took bytes";
}

TEST(PluginPresetLoad, OnlyFilesAreLoadedAndFailuresReachTheHostWithTheMessage) {
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    // Only file locations are loaded; a plug-in location returns false and sends no report.
    EXPECT_EQ(plugin.instance->loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "Default Setting"),
              std::optional<bool>(false));
    EXPECT_TRUE(plugin.host->presetReports().empty()) << "other location kinds are not reported";

    // A relative path inside a folder that does not exist.
    const std::string missing = "no-such-folder-here/Missing.qvp";
    EXPECT_EQ(plugin.instance->loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_FILE, missing),
              std::optional<bool>(false));
    const auto reports = plugin.host->presetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].loaded);
    EXPECT_EQ(reports[0].locationKind, CLAP_PRESET_DISCOVERY_LOCATION_FILE);
    EXPECT_EQ(reports[0].location, missing);
    EXPECT_FALSE(reports[0].hasLoadKey);
    // The report carries no OS error code, only the message text.
    EXPECT_EQ(reports[0].osError, 0);
    EXPECT_EQ(reports[0].message, "Incorrect file permissions or corrupt preset file.");
}

TEST(PluginPresetLoad, APresetFileLoadsAndTheHostHearsOfIt) {
    PlatformTestFolder folder;
    // The preset is written to a test folder, outside the preset folder.
    const std::string path = joinPath(folder.path(), "Bright.qvp");
    {
        // The author lives in its own scope, so only the saved file carries its values to the
        // loaded plug-in.
        LumenorPlugin author;
        author.setParameterValue(author.mix.id(), 25.0f, 0);
        const AbstractPluginParameter& freq = author.filters.typedSet(0)->freq;
        // The frequency sits 30% of the way up filter 0's range, computed in float; the check
        // below repeats the same expression so both round alike.
        author.setParameterValue(freq.id(), freq.minimum() + 0.3f * (freq.maximum() - freq.minimum()), 0);
        ASSERT_TRUE(author.savePreset(path));
    }
    claptest::LoadedPlugin plugin;
    ASSERT_TRUE(plugin.instance);
    // reference only supplies parameter ids and ranges.
    LumenorPlugin reference;
    EXPECT_EQ(plugin.instance->loadPreset(CLAP_PRESET_DISCOVERY_LOCATION_FILE, path),
              std::optional<bool>(true));
    const auto reports = plugin.host->presetReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].loaded);
    EXPECT_EQ(reports[0].location, path);
    EXPECT_EQ(plugin.instance->paramValue(static_cast<clap_id>(reference.mix.id())),
              std::optional<double>(25.0));
    const AbstractPluginParameter& freq = reference.filters.typedSet(0)->freq;
    EXPECT_EQ(plugin.instance->paramValue(static_cast<clap_id>(freq.id())),
              std::optional<double>(freq.minimum() + 0.3f * (freq.maximum() - freq.minimum())));
}

TEST(PluginPresetLoad, AFreshInstanceWithTheFactoryContentReportsEveryDefaultAfterActivation) {
    // The factory content is what a first start unpacks; its "Default Setting" is applied on activation.
    restoreFactoryPresets(FactoryArchive::embedded(), productDataFolder(), defaultPresetFolder(), false);
    ASSERT_TRUE(fileExists(joinPath(defaultPresetFolder(), "Default Setting.qvp")));
    claptest::LoadedPlugin fresh;
    ASSERT_TRUE(fresh.instance);
    ASSERT_TRUE(fresh.instance->activate(48000.0, 1, 512));
    for (uint32_t index = 0; index < fresh.instance->paramCount(); ++index) {
        const clap_param_info_t info = *fresh.instance->paramInfo(index);
        // Every parameter equals its declared default after activation, so the factory Default
        // Setting matches the built-in defaults.
        EXPECT_EQ(fresh.instance->paramValue(info.id), std::optional<double>(info.default_value)) << info.name;
    }
}

TEST(PluginPresetLoad, TheUsersDefaultPresetArrivesOnActivationNotAtCreation) {
    LumenorPlugin reference;
    const clap_id mix = static_cast<clap_id>(reference.mix.id());
    ASSERT_TRUE(createFolder(defaultPresetFolder()));
    const std::string path = joinPath(defaultPresetFolder(), "Default Setting.qvp");
    // The preset sets Mix to 40, away from the built-in default, so its arrival can be seen.
    reference.setParameterValue(reference.mix.id(), 40.0f, 0);
    ASSERT_TRUE(reference.savePreset(path));
    // Removal deletes the preset file when the test leaves, even through a failing ASSERT after
    // this point.
    struct Removal {
        std::string path;
        ~Removal() { removeFile(path); }
    } removal{path};

    claptest::LoadedPlugin fresh;
    ASSERT_TRUE(fresh.instance);
    // At creation Mix is still the built-in default.
    EXPECT_EQ(fresh.instance->paramValue(mix), std::optional<double>(reference.mix.defaultValue()));
    const uint32_t rescans = fresh.host->rescanCount(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_ALL);
    ASSERT_TRUE(fresh.instance->activate(48000.0, 1, 512));
    EXPECT_EQ(fresh.instance->paramValue(mix), std::optional<double>(40.0));
    // Applying the default on activation must tell the host the values changed.
    EXPECT_GT(fresh.host->rescanCount(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_ALL), rescans);

    // A second instance gets Mix 10 from the host before activation, and activating must not
    // replace it with the default preset's 40.
    claptest::LoadedPlugin configured;
    ASSERT_TRUE(configured.instance);
    claphost::InputEventList events;
    events.paramValue(0, mix, 10.0);
    claphost::OutputEventList out;
    ASSERT_TRUE(configured.instance->flushParams(events, out));
    ASSERT_TRUE(configured.instance->activate(48000.0, 1, 512));
    EXPECT_EQ(configured.instance->paramValue(mix), std::optional<double>(10.0));
}

} // namespace
