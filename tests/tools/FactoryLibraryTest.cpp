// The factory library as a whole, read from its preset files through the product's load chain: it covers
// every routing, split mode, voicing and kind of modulation the product has, in enough presets each; no
// two presets are near-duplicates; every section has its own presets that load into any instance of it;
// and a host's preset browser finds every unpacked factory preset with the name, creator, description,
// tags and favourite flag of its design, and loads it.
#include "persistence/PresetNames.h"
#include "platform/StandardFolders.h"
#include "product/LumenorPlugin.h"
#include "tools/claphost/PluginInstance.h"
#include "tools/claphost/PresetIndexer.h"
#include "tools/contactsheet/LibraryFiles.h"
#include "tools/contactsheet/PresetFacts.h"
#include "tools/render/PluginPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The unpacked factory tree in the source folder; the whole suite reads from it.
const fs::path kFactory = fs::path(LUMENOR_SOURCE_ROOT) / "resources" / "factory";

// A preset file paired with the facts taken from the plug-in it was loaded into.
struct LoadedPreset {
    library::LibraryPreset file;
    library::PresetFacts facts;
};

// Every factory preset, loaded once for the whole suite.
const std::vector<LoadedPreset>& library() {
    // Built once, on the first call, as a function-local static. Each file loads into a fresh
    // plug-in, so no setting carries over from the previous file.
    static const std::vector<LoadedPreset> presets = [] {
        std::vector<LoadedPreset> loaded;
        for (const library::LibraryPreset& file : library::factoryPresets(kFactory.string())) {
            LumenorPlugin plugin;
            const std::optional<std::string> failure = library::loadPresetFile(plugin, file.path);
            // The message is streamed only when the expectation fails, so *failure is read only
            // when it holds a value. Even a failed preset still enters the list.
            EXPECT_FALSE(failure) << file.relativePath << ": " << *failure;
            loaded.push_back({file, library::factsOf(plugin)});
        }
        return loaded;
    }();
    return presets;
}

TEST(FactoryLibrary, CoversEveryRoutingVoicingAndModulationSource) {
    struct Line {
        std::string name;
        int minimum;
        std::function<bool(const library::PresetFacts&)> counts;
    };
    std::vector<Line> lines;
    // Each of the eight routing configurations needs at least 8 presets that use two or more
    // filters.
    for (int configuration = 0; configuration < 8; ++configuration)
        lines.push_back({"routing " + std::to_string(configuration), 8, [configuration](const auto& facts) {
                             return facts.filtersInUse >= 2 && facts.configuration == configuration;
                         }});
    lines.push_back({"Per Channel", 20, [](const auto& facts) { return facts.routingMode == 1; }});
    lines.push_back({"Mid/Side", 20, [](const auto& facts) { return facts.routingMode == 2; }});
    // The order of these names follows the index into facts.characteristics.
    static const char* const kVoicings[] = {"Quorvane One", "Smooth", "Raw",    "Hard",       "Hollow", "Extreme",
                                            "Gentle",       "Tube",   "Metal", "Easy Going", "Clean"};
    for (int voicing = 0; voicing < 11; ++voicing)
        lines.push_back({kVoicings[voicing], 10,
                         [voicing](const auto& facts) { return facts.characteristics[std::size_t(voicing)]; }});
    lines.push_back({"four active filters", 40, [](const auto& facts) { return facts.filtersInUse == 4; }});
    // One line per modulation source kind, each needing 20 presets.
    for (int kind = 0; kind < library::kSourceKindCount; ++kind)
        lines.push_back({std::string(library::kSourceKindNames[kind]) + " modulating", 20,
                         [kind](const auto& facts) { return facts.kinds[std::size_t(kind)]; }});
    lines.push_back({"tempo-synced rhythm", 30, [](const auto& facts) { return facts.tempoSynced; }});
    lines.push_back({"side chain", 15, [](const auto& facts) { return facts.sideChain; }});
    lines.push_back({"played by MIDI", 20, [](const auto& facts) { return facts.midi; }});

    // The counts are recorded as the "coverage" property and printed, so they show even when every
    // line passes.
    std::ostringstream table;
    for (const Line& line : lines) {
        const auto count = std::count_if(library().begin(), library().end(),
                                         [&](const LoadedPreset& preset) { return line.counts(preset.facts); });
        table << line.name << ": " << count << "\n";
        EXPECT_GE(count, line.minimum) << line.name;
    }
    std::map<std::string, int> folders;
    for (const LoadedPreset& preset : library())
        ++folders[preset.file.folder];
    for (const auto& [folder, count] : folders)
        table << (folder.empty() ? "(top level)" : folder) << ": " << count << " presets\n";
    RecordProperty("coverage", table.str());
    std::cout << table.str();

    // 240 presets in the folders plus "Default Setting" gives at least 241.
    EXPECT_GE(library().size(), 241u) << "240 presets in the folders besides the default";
    // Presets at the top level have an empty folder name, which counts as one of the 15 keys.
    EXPECT_EQ(folders.size(), 15u) << "the fourteen factory folders and the top level";
    EXPECT_EQ(folders[""], 1) << "only \"Default Setting\" at the top level";
    for (const auto& [folder, count] : folders)
        if (!folder.empty()) EXPECT_GE(count, 10) << folder;
}

TEST(FactoryLibrary, DefaultSettingIsTheNeutralStart) {
    // It is found by its path relative to the factory tree, so it must sit at the top level.
    const auto found = std::find_if(library().begin(), library().end(), [](const LoadedPreset& preset) {
        return preset.file.relativePath == "Default Setting.qvp";
    });
    ASSERT_NE(found, library().end());
    EXPECT_EQ(found->facts.filtersInUse, 0) << "nothing filters";
    EXPECT_TRUE(found->facts.slots.empty()) << "nothing modulates";
}

// Presets closer than this share every choice and differ by less than a quarter of one control's range in
// all their continuous values together.
constexpr double kNearDuplicateDistance = 0.25;

TEST(FactoryLibrary, HasNoNearDuplicates) {
    const LumenorPlugin layout;
    const std::vector<LoadedPreset>& presets = library();
    double closest = 1e9;
    std::string closestPair;
    // Each pair is compared once, with j > i: 241 presets give 28920 pairs. The closest pair is
    // recorded even when all pass, showing how near the limit the library is.
    for (std::size_t i = 0; i < presets.size(); ++i)
        for (std::size_t j = i + 1; j < presets.size(); ++j) {
            const double distance = library::presetDistance(presets[i].facts, presets[j].facts, layout);
            if (distance < closest) {
                closest = distance;
                closestPair = presets[i].file.relativePath + " and " + presets[j].file.relativePath;
            }
            EXPECT_GE(distance, kNearDuplicateDistance)
                << presets[i].file.relativePath << " and " << presets[j].file.relativePath;
        }
    RecordProperty("closest", closestPair + ": " + std::to_string(closest));
}

TEST(FactoryLibrary, EverySectionHasPresetsThatLoadIntoAnyInstance) {
    LumenorPlugin plugin;
    for (int row = 0; row < kLumenorSectionCount; ++row) {
        const LumenorSectionDeclaration& section = kLumenorSections[std::size_t(row)];
        const fs::path folder = kFactory / "ApplicationData" / "Component Presets" / section.name;
        std::vector<fs::path> files;
        // Files of the section's extension, except its "Default", must number at least 8.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == section.extension && entry.path().stem() != "Default")
                files.push_back(entry.path());
        EXPECT_GE(files.size(), 8u) << section.name;
        // A section whose parameter names share no prefix (the envelopes' "EG 1Triggering", "EF 1Input")
        // stores them whole: its presets belong to its first instance.
        const int last = section.instances - 1;
        std::vector<int> instances{0};
        // Instance 0 is always checked. The last instance is checked as well only when its names
        // share a prefix, which lets a preset load into instances other than the first.
        if (last > 0 && !commonPresetNamePrefix(*plugin.sectionCollection(row, last)).empty())
            instances.push_back(last);
        for (const fs::path& file : files) {
            // Each one sets something its section's default does not, in every instance it can load into.
            for (const int instance : instances) {
                // Each load starts from a reset section, so "changed" compares the preset with the
                // section's default and not with the previous file.
                ASSERT_TRUE(plugin.resetSection(row, instance).succeeded()) << section.name;
                const PresetParameterCollection& collection = *plugin.sectionCollection(row, instance);
                std::vector<float> before;
                for (int i = 0; i < collection.count(); ++i)
                    before.push_back(collection.parameter(i)->value());
                const ErrorResult result = plugin.loadSectionPreset(row, instance, file.string());
                ASSERT_TRUE(result.succeeded()) << file << ": " << result.errorMessage();
                bool changed = false;
                for (int i = 0; i < collection.count(); ++i)
                    changed = changed || collection.parameter(i)->value() != before[std::size_t(i)];
                EXPECT_TRUE(changed) << file << " in instance " << instance + 1 << " changes nothing";
            }
        }
    }
}

// The header of a text preset: its key lines up to the first blank line.
std::map<std::string, std::string> headerOf(const std::string& path) {
    std::ifstream stream(path);
    std::map<std::string, std::string> header;
    std::string line;
    // Reading stops at the first empty line or at the end of the file. Lines without '=' are
    // skipped, and a later duplicate key overwrites an earlier one.
    while (std::getline(stream, line) && !line.empty()) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        // A value wrapped in double quotes loses them, so Description="A filter" gives A filter.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        header[line.substr(0, equals)] = value;
    }
    return header;
}

std::vector<std::string> splitTags(const std::string& tags) {
    std::vector<std::string> parts;
    std::istringstream stream(tags);
    std::string part;
    // Splits on commas without trimming: "a, b" gives "a" and " b", "a," gives only "a", and an
    // empty string gives no parts.
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    return parts;
}

TEST(FactoryLibrary, PresetBrowsersFindEveryUnpackedPresetWithItsMetadataAndLoadIt) {
    // The factory archive the plug-in embeds, unpacked where the plug-in keeps presets.
    {
        LumenorPlugin plugin;
        ASSERT_TRUE(plugin.restoreFactoryPresets().succeeded());
    }
    std::string error;
    const std::unique_ptr<claphost::PluginModule> module = claphost::PluginModule::load(LUMENOR_CLAP_PATH, error);
    ASSERT_TRUE(module) << error;
    const std::unique_ptr<claphost::PresetIndexer> indexer = claphost::PresetIndexer::create(*module, error);
    ASSERT_TRUE(indexer && indexer->init()) << error;
    // The plug-in must report exactly one preset location, and every crawled file is taken
    // relative to it.
    ASSERT_EQ(indexer->locations().size(), 1u);
    const std::string folder = *indexer->locations()[0].location;

    std::map<std::string, claphost::PresetIndexer::Preset> found;
    for (const std::string& file : indexer->crawl()) {
        std::vector<claphost::PresetIndexer::Preset> presets;
        ASSERT_TRUE(indexer->metadata(CLAP_PRESET_DISCOVERY_LOCATION_FILE, file, presets)) << file;
        ASSERT_EQ(presets.size(), 1u) << file;
        // Each file must yield exactly one preset. Its key is the path relative to the location,
        // with forward slashes, so it matches the library's relativePath.
        found[fs::path(file).lexically_relative(folder).generic_string()] = presets[0];
    }

    claphost::Host host;
    const std::unique_ptr<claphost::PluginInstance> instance =
        claphost::PluginInstance::create(*module, host, module->descriptor(0)->id, error);
    ASSERT_TRUE(instance && instance->init()) << error;
    // Each preset the suite loaded must be found by the indexer. Its name, creator, description
    // and tags must match its header, and the tags are compared in order.
    for (const LoadedPreset& preset : library()) {
        const std::string& name = preset.file.relativePath;
        const auto entry = found.find(name);
        ASSERT_NE(entry, found.end()) << name << " is not in the preset folder";
        const claphost::PresetIndexer::Preset& reported = entry->second;
        const std::map<std::string, std::string> design = headerOf(preset.file.path);
        EXPECT_EQ(reported.name, preset.file.name);
        EXPECT_EQ(reported.creators, std::vector<std::string>{"Lumenor Factory"}) << name;
        EXPECT_EQ(reported.description, design.at("Description")) << name;
        EXPECT_GT(reported.description.size(), 40u) << name << ": describe what it does";
        EXPECT_EQ(reported.features, splitTags(design.at("Tags"))) << name;
        EXPECT_GE(reported.features.size(), 2u) << name;
        EXPECT_FALSE(reported.flags.has_value()) << name << ": no favourite without a Favorites.txt";
        EXPECT_TRUE(loadPluginPreset(*instance, reported.loadKey, error)) << name << ": " << error;
        // The main thread is pumped after each load, so work queued there runs before the next
        // load. The loads' reports are checked together at the end.
        host.pumpMainThread();
    }
    for (const claphost::Host::PresetReport& report : host.presetReports())
        EXPECT_TRUE(report.loaded) << report.location << ": " << report.message;
}

} // namespace
