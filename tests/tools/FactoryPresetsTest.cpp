// The factory library as the plug-in ships it: every whole preset of resources/factory carries its name and
// metadata; "Default Setting" holds exactly the built-in defaults; every section "Default" resets its
// section; and the library covers every factory folder. FactoryRenderTest plays every preset.
#include "RendererTestSupport.h"
#include "persistence/PresetMetadata.h"
#include "persistence/PresetText.h"
#include "product/LumenorPlugin.h"
#include "tools/render/Levels.h"
#include "tools/render/PluginPreset.h"
#include "tools/render/RenderSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The root comes from the LUMENOR_SOURCE_ROOT build definition, so these tests read the presets in
// the source tree.
const fs::path kFactory =
    fs::path(LUMENOR_SOURCE_ROOT) / "resources" / "factory";
const fs::path kPresets = kFactory / "FactoryPresets";

// Collects every .qvp file under kPresets at any depth and sorts them, so the test order and the
// generated test names stay the same from run to run. If the folder is missing, the error_code
// overload leaves an empty list instead of throwing, and the count check in
// HoldsEnoughPresetsInEveryFolder then fails.
std::vector<fs::path> factoryPresets() {
    std::vector<fs::path> files;
    std::error_code failure;
    for (const auto& entry : fs::recursive_directory_iterator(kPresets, failure))
        if (entry.is_regular_file() && entry.path().extension() == ".qvp") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Gives the path below kPresets with forward slashes on every platform. For example,
// ".../FactoryPresets/_Best of/Acid Sequencer.qvp" gives "_Best of/Acid Sequencer.qvp".
std::string relativeName(const fs::path& file) {
    return file.lexically_relative(kPresets).generic_string();
}

// The header keys of a text preset.
std::map<std::string, std::string> headerOf(const fs::path& file) {
    std::ifstream stream(file);
    PresetTextReader reader(stream);
    PresetTextReader::Line line;
    std::map<std::string, std::string> header;
    // The header is read only when the first line is the [Preset] section. Otherwise the map stays
    // empty, so a lookup of "Name" gives an empty string.
    if (!reader.next(line) || line.kind != PresetTextReader::Line::Kind::Section || line.name != "Preset")
        return header;
    // Keys are gathered only until the first line that is not a key, such as the next section
    // header, so parameter lines never enter the map. A repeated key keeps its last value.
    while (reader.next(line) && line.kind == PresetTextReader::Line::Kind::Key)
        header[line.name] = line.value;
    return header;
}

// The plug-in's own verdicts on the loads of this session: each a success, none an error.
void expectCleanLoads(const claphost::Host& host, const std::string& name) {
    // Every report of the session is checked, not just the last, so an earlier failed load also
    // fails the test. With no reports, nothing is checked.
    const std::vector<claphost::Host::PresetReport> reports = host.presetReports();
    for (const claphost::Host::PresetReport& report : reports)
        EXPECT_TRUE(report.loaded) << name << ": " << report.message;
}

class FactoryPreset : public testing::TestWithParam<fs::path> {};

TEST_P(FactoryPreset, CarriesItsNameAndMetadata) {
    const fs::path& file = GetParam();
    const PresetMetadata metadata = readPresetMetadata(file.string());
    EXPECT_EQ(metadata.author, "Lumenor Factory") << relativeName(file);
    // The length is counted in bytes, so a description needs at least 41.
    EXPECT_GT(metadata.description.size(), 40u) << relativeName(file) << ": describe what it does";
    EXPECT_FALSE(metadata.tags.empty()) << relativeName(file);
    // A renamed file would show its old name in the host after loading.
    EXPECT_EQ(headerOf(file)["Name"], file.stem().string());
}

// gtest test names may hold only letters, digits and underscores. Every other byte becomes '_', so
// "_Best of/Acid Sequencer.qvp" becomes "_Best_of_Acid_Sequencer_qvp".
INSTANTIATE_TEST_SUITE_P(Library, FactoryPreset, testing::ValuesIn(factoryPresets()),
                         [](const testing::TestParamInfo<fs::path>& info) {
                             std::string name = relativeName(info.param);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(FactoryLibrary, HoldsEnoughPresetsInEveryFolder) {
    const std::vector<fs::path> presets = factoryPresets();
    // The 241 counts "Default Setting.qvp" at the top level as well.
    EXPECT_GE(presets.size(), 241u) << "at least 240 presets besides the default";
    const char* folders[] = {"_Best of",
                             "_Allround/Basic Filtering",
                             "_Allround/Panning FX",
                             "_Allround/Rhythmic FX",
                             "Arp & Sequence",
                             "Beats",
                             "Compression",
                             "Distortion",
                             "Enhancer",
                             "FX",
                             "General",
                             "MIDI Triggered",
                             "Phaser & Flanger",
                             "Synth"};
    for (const char* folder : folders) {
        const auto inFolder = std::count_if(presets.begin(), presets.end(), [&](const fs::path& file) {
            // The whole parent folder is compared, so a file counts only for the folder it sits in
            // directly. A preset in "_Allround/Panning FX" does not count for "_Allround".
            return file.parent_path().lexically_relative(kPresets).generic_string() == folder;
        });
        EXPECT_GE(inFolder, 1) << folder;
    }
    // Start-up takes the first "Default Setting" in browsing order: there must be exactly one.
    const auto defaults = std::count_if(presets.begin(), presets.end(), [](const fs::path& file) {
        // The stem is compared at any depth, so a second "Default Setting" in a subfolder also
        // breaks the count of one.
        return file.stem() == "Default Setting";
    });
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(fs::is_regular_file(kPresets / "Default Setting.qvp"));
}

TEST(FactoryLibrary, DefaultSettingRestoresEveryDefault) {
    // Another preset first, so that the default has something to undo.
    RenderSession session(
        rendertest::optionsFor({"--preset", (kPresets / "_Best of" / "Acid Sequencer.qvp").string()}));
    std::string error;
    // The && stops at the first step that fails, leaving that step's message in error.
    ASSERT_TRUE(session.prepareInput(error) && session.loadPlugin(error) && session.applySettings(error))
        << error;
    claphost::PluginInstance& instance = *session.instance();
    // The default is loaded over the running instance through the same call a user's preset load
    // takes.
    ASSERT_TRUE(loadPluginPreset(instance, (kPresets / "Default Setting.qvp").string(), error)) << error;
    // Runs the plug-in's pending main-thread work from the load before the reports and values are
    // read.
    instance.host().pumpMainThread();
    expectCleanLoads(instance.host(), "Default Setting");

    // The count is fixed here, so adding or removing a parameter fails this test until the count
    // is updated.
    ASSERT_EQ(instance.paramCount(), 709u);
    for (uint32_t i = 0; i < instance.paramCount(); ++i) {
        const std::optional<clap_param_info_t> info = instance.paramInfo(i);
        ASSERT_TRUE(info);
        // paramValue returns an optional. The comparison passes only when it holds a value exactly
        // equal to the default.
        EXPECT_EQ(instance.paramValue(info->id), info->default_value) << info->name;
    }
}

TEST(FactoryLibrary, SectionDefaultsResetTheirSections) {
    LumenorPlugin plugin;
    // The fixed seed makes the scrambled values the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(5);
    for (int row = 0; row < kLumenorSectionCount; ++row) {
        const LumenorSectionDeclaration& section = kLumenorSections[static_cast<std::size_t>(row)];
        const fs::path file = kFactory / "ApplicationData" / "Component Presets" / section.name /
                              (std::string("Default") + section.extension);
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        // The text names the section's parameters as its first instance stores them; the archive turns it
        // into the positional form that every instance loads.
        PresetParameterCollection& collection = *plugin.sectionCollection(row, 0);
        // Every parameter of instance 0 is set to a random value inside its range, so the section
        // default has real work to undo.
        for (int i = 0; i < collection.count(); ++i) {
            AbstractPluginParameter& parameter = *collection.parameter(i);
            std::uniform_real_distribution<float> value(parameter.minimum(), parameter.maximum());
            parameter.setValue(value(random), 0);
        }
        // A failed load stops the test here, so the default check below never runs against values
        // that were not loaded.
        const ErrorResult result = plugin.loadSectionPreset(row, 0, file.string());
        ASSERT_TRUE(result.succeeded()) << section.name << ": " << result.errorMessage();
        // Exact equality is required: the loaded value must be the stored default, not just close
        // to it.
        for (int i = 0; i < collection.count(); ++i) {
            const AbstractPluginParameter& parameter = *collection.parameter(i);
            EXPECT_EQ(parameter.value(), parameter.defaultValue()) << parameter.name();
        }
    }
}

} // namespace
