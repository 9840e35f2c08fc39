// --preset and --save-preset on the plug-in built with the tests: failures carry the plug-in's own message,
// a saved preset holds what the params extension reports, loading it back reproduces it byte for byte, and
// a failed save leaves what was at the path.
#include "RendererTestSupport.h"
#include "platform/PlatformTestFolder.h"
#include "tools/render/RenderSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

namespace {

using rendertest::optionsFor;
using rendertest::runCommand;

// Reads the whole file into bytes. A missing file gives an empty vector.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Builds a 32-bit value least significant byte first, so 02 00 00 00 gives 2. It needs four bytes
// from offset onward.
uint32_t littleEndianAt(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[offset + size_t(i)];
    return value;
}

// Sorting makes two listings comparable whatever order the directory iterator yields.
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every parameter value of a session's instance, in index order.
std::vector<double> valuesOf(const RenderSession& session) {
    std::vector<double> values;
    const claphost::PluginInstance& instance = *session.instance();
    for (uint32_t i = 0; i < instance.paramCount(); ++i)
        values.push_back(instance.paramValue(instance.paramInfo(i)->id).value_or(NAN));
    return values;
}

double valueOf(const RenderSession& session, const std::string& name) {
    std::string error;
    // An unknown name records a failure and yields NaN, so later comparisons fail as well.
    const ParameterInfo* parameter = session.parameters()->find(name, error);
    EXPECT_TRUE(parameter) << error;
    return parameter ? session.instance()->paramValue(parameter->id).value_or(NAN) : NAN;
}

TEST(RendererPreset, LoadFailureCarriesThePluginsMessageAndWritesNothing) {
    PlatformTestFolder folder;
    // The fixed seed gives the same 4096 bytes of noise on every run.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise)
        c = char(random());
    struct Case {
        std::string path;
        std::string message; // empty: whatever the plug-in reported, as long as it reported something
    };
    // The cases are an empty file, random bytes, and a 12-byte header whose signature is not the
    // plug-in's. The foreign signature is quoted back in the message.
    const Case cases[] = {
        {folder.writeFile("empty.qvp", ""), "Incorrect file permissions or corrupt preset file."},
        {folder.writeFile("noise.qvp", noise), ""},
        {folder.writeFile("other.qvp", std::string("XyZw\2\0\0\0\0\0\0\0", 12)),
         "Unknown preset signature (likely intended for another Quorvane plug-in): XyZw"},
    };
    const std::string saved = folder.path() + "saved.qvp";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RenderSession session(optionsFor({"--seconds", "0.01", "--preset", c.path, "--save-preset", saved}));
        std::string error;
        ASSERT_FALSE(session.run(error));
        // The last report belongs to the preset load that failed.
        const std::vector<claphost::Host::PresetReport> reports = session.instance()->host().presetReports();
        ASSERT_FALSE(reports.empty());
        const claphost::Host::PresetReport& report = reports.back();
        EXPECT_FALSE(report.loaded);
        EXPECT_EQ(report.location, c.path);
        EXPECT_FALSE(report.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(report.message, c.message);
        }
        // The session's error wraps the plug-in's own message with the path it was given.
        EXPECT_EQ(error, "cannot load preset \"" + c.path + "\": " + report.message);

        // The command line shows the same error on stderr, prefixed with the tool's name, and
        // exits with 1.
        rendertest::CommandResult result = runCommand({"--seconds", "0.01", "--preset", c.path});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "lumenor-render: " + error + "\n");
        // The save is never reached after a failed load, so the target path must not exist.
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
}

TEST(RendererPreset, APathThatNamesNoFileIsLookedUpInThePluginsPresetFolder) {
    // The factory tree is unpacked into the preset folder when the plug-in first starts.
    const std::string inTree = "_Best of/Liquid Sweep.qvp";
    RenderSession factory(optionsFor({"--seconds", "0.01", "--preset", inTree}));
    std::string error;
    ASSERT_TRUE(factory.run(error)) << error;
    const claphost::Host::PresetReport report = factory.instance()->host().presetReports().back();
    EXPECT_TRUE(report.loaded);
    EXPECT_TRUE(report.location.ends_with("Liquid Sweep.qvp")) << report.location;
    // The plug-in resolves the relative name to a full path inside its preset folder, so the
    // reported location differs from the argument.
    EXPECT_NE(report.location, inTree);

    RenderSession source(
        optionsFor({"--seconds", "0.01", "--preset", std::string(LUMENOR_FACTORY_SOURCE) + "FactoryPresets/" + inTree}));
    ASSERT_TRUE(source.run(error)) << error;
    // Loading the same preset from the source tree must give identical values, so the unpacked
    // copy matches the source.
    EXPECT_EQ(valuesOf(factory), valuesOf(source));

    const std::vector<std::string> missing = {"--seconds", "0.01", "--preset", "_Best of/Nowhere.qvp"};
    RenderSession nowhere(optionsFor(missing));
    ASSERT_FALSE(nowhere.run(error));
    EXPECT_TRUE(error.starts_with("no preset file \"_Best of/Nowhere.qvp\", neither here nor in the plug-in's "
                                  "preset folder \""))
        << error;
    // The missing file is caught before any load is sent, so the plug-in records no report.
    EXPECT_TRUE(nowhere.instance()->host().presetReports().empty()) << "nothing reaches the plug-in";
    const rendertest::CommandResult result = runCommand(missing);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "lumenor-render: " + error + "\n");
}

TEST(RendererPreset, SavedPresetHoldsEveryReportedValueInIndexOrder) {
    PlatformTestFolder folder;
    const std::string path = folder.path() + "a.qvp";
    RenderSession session(
        optionsFor({"--seconds", "0.01", "--set", "Filter 1 Freq=800 Hz", "--set", "Output Gain=-6 dB",
                    "--set", "Filter 1 Response=HP", "--ramp", "Mix=20%..40%", "--save-preset", path}));
    std::string error;
    ASSERT_TRUE(session.run(error)) << error;

    const std::vector<uint8_t> bytes = readBytes(path);
    const claphost::PluginInstance& instance = *session.instance();
    const uint32_t count = instance.paramCount();
    ASSERT_GT(count, 0u);
    // The file is a 4-byte signature, a version word and a count word, then one 32-bit float per
    // parameter. Three parameters would give 12 + 12 = 24 bytes.
    ASSERT_EQ(bytes.size(), 12u + 4u * count);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "QL2m");
    EXPECT_EQ(littleEndianAt(bytes, 4), 2u);
    EXPECT_EQ(littleEndianAt(bytes, 8), count);

    // The --set values are in the file; a ramped parameter is saved as it was before its ramp.
    const std::vector<double> values = valuesOf(session);
    std::map<std::string, double> expected;
    for (const ParameterChange& change : session.changes())
        expected[change.parameter->name] = change.value;
    const ResolvedRamp& ramp = session.ramps().front();
    // While running, Mix ends at the ramp's target. The file must still hold its value from before
    // the ramp.
    EXPECT_EQ(valueOf(session, "Mix"), ramp.to);
    expected["Mix"] = ramp.parameter->defaultValue;
    for (uint32_t i = 0; i < count; ++i) {
        // The stored word is reinterpreted bit for bit as a float, not converted.
        const float stored = std::bit_cast<float>(littleEndianAt(bytes, 12 + 4 * size_t(i)));
        const clap_param_info_t info = *instance.paramInfo(i);
        const auto named = expected.find(info.name);
        if (named != expected.end()) {
            // Named values are compared in float precision, because the file can hold no more.
            EXPECT_EQ(stored, float(named->second)) << info.name;
            // Erasing each match means anything left at the end is a named parameter that no index
            // reported.
            expected.erase(named);
        } else {
            // An unnamed value must equal the instance's double exactly, so it must survive the
            // trip through float unchanged.
            EXPECT_EQ(double(stored), values[i]) << info.name;
        }
    }
    EXPECT_TRUE(expected.empty()) << expected.begin()->first << " not found";
}

TEST(RendererPreset, LoadingASavedPresetGivesItBackAndSetOverridesIt) {
    PlatformTestFolder folder;
    const std::string a = folder.path() + "a.qvp", b = folder.path() + "b.qvp";
    RenderSession first(
        optionsFor({"--seconds", "0.01", "--set", "Filter 1 Freq=800 Hz", "--set", "Output Gain=-6 dB",
                    "--set", "Filter 1 Response=HP", "--set", "Filter 1 Peak=0.7", "--save-preset", a}));
    std::string error;
    ASSERT_TRUE(first.run(error)) << error;

    RenderSession second(optionsFor({"--seconds", "0.01", "--preset", a, "--save-preset", b}));
    ASSERT_TRUE(second.run(error)) << error;
    const std::vector<uint8_t> saved = readBytes(a);
    EXPECT_FALSE(saved.empty());
    // Loading a saved preset and saving it again must reproduce the file byte for byte.
    EXPECT_EQ(readBytes(b), saved);
    EXPECT_EQ(valuesOf(second), valuesOf(first));
    ASSERT_FALSE(second.instance()->host().presetReports().empty());
    EXPECT_TRUE(second.instance()->host().presetReports().back().loaded);

    // The preset goes in first, --set after it; the same file written over itself stays the same.
    RenderSession third(
        optionsFor({"--seconds", "0.01", "--preset", a, "--set", "Output Gain=3 dB", "--save-preset", b}));
    ASSERT_TRUE(third.run(error)) << error;
    // The overriding value must equal the plug-in's own parse of "3 dB", while the filter settings
    // still come from the preset.
    EXPECT_EQ(valueOf(third, "Output Gain"),
              *third.instance()->textToValue(third.parameters()->find("Output Gain", error)->id, "3 dB"));
    EXPECT_EQ(valueOf(third, "Filter 1 Freq"), valueOf(first, "Filter 1 Freq"));
    EXPECT_EQ(valueOf(third, "Filter 1 Response"), valueOf(first, "Filter 1 Response"));
    // The --set change must reach the file, so b now differs from a.
    EXPECT_NE(readBytes(b), saved);

    // The preset is loaded before the save, so writing over the same path must leave the same
    // bytes.
    RenderSession again(optionsFor({"--seconds", "0.01", "--preset", a, "--save-preset", a}));
    ASSERT_TRUE(again.run(error)) << error;
    EXPECT_EQ(readBytes(a), saved);
}

TEST(RendererPreset, TextPresetIsReadByThePlugin) {
    PlatformTestFolder folder;
    RenderSession reference(optionsFor({"--seconds", "0.01", "--set", "Output Gain=-6 dB"}));
    std::string error;
    ASSERT_TRUE(reference.run(error)) << error;
    const double gain = valueOf(reference, "Output Gain");
    char line[64];
    // The text preset names only Output Gain, written with 15 significant digits. It must read
    // back as the reference value.
    std::snprintf(line, sizeof line, "Output Gain=%.15g\n", gain);
    const std::string path = folder.writeFile(
        "text.qvp", "[Preset]\nSignature=QL2m\nVersion=2\n\n[Parameters]\n" + std::string(line));

    RenderSession session(optionsFor({"--seconds", "0.01", "--preset", path}));
    ASSERT_TRUE(session.run(error)) << error;
    EXPECT_EQ(valueOf(session, "Output Gain"), gain);
    const std::vector<double> values = valuesOf(session);
    for (uint32_t i = 0; i < session.instance()->paramCount(); ++i) {
        const clap_param_info_t info = *session.instance()->paramInfo(i);
        // Every parameter the text leaves out must come out at its default.
        if (info.name != std::string("Output Gain")) {
            EXPECT_EQ(values[i], info.default_value) << info.name;
        }
    }
}

TEST(RendererPreset, FailedSaveLeavesWhatWasThere) {
    PlatformTestFolder folder;
    const std::string existingFolder = folder.path() + "taken";
    std::filesystem::create_directory(existingFolder);
    const std::string inside = folder.writeFile("taken/keep.txt", "kept");
    const std::string missingFolder = folder.path() + "nowhere" + kPathSeparator + "a.qvp";
    // The targets are an existing directory and a file inside a folder that does not exist.
    // Neither can be written.
    for (const std::string& target : {existingFolder, missingFolder}) {
        const std::vector<std::string> before = folderEntries(folder.path());
        rendertest::CommandResult result = runCommand({"--seconds", "0.01", "--save-preset", target});
        EXPECT_EQ(result.exitCode, 1) << target;
        // rfind from position 0 is a starts-with check on the message.
        EXPECT_EQ(result.err.rfind("lumenor-render: cannot write \"" + target + "\"", 0), 0u) << result.err;
        EXPECT_EQ(folderEntries(folder.path()), before) << "a temporary file was left behind";
    }
    // The existing folder's content must survive the failed save.
    EXPECT_EQ(readBytes(inside), std::vector<uint8_t>({'k', 'e', 'p', 't'}));

    // A file at the path is replaced whole, with nothing left beside it.
    const std::string file = folder.writeFile("old.qvp", std::string(100000, 'x'));
    rendertest::CommandResult result = runCommand({"--seconds", "0.01", "--save-preset", file});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<uint8_t> bytes = readBytes(file);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "QL2m");
    EXPECT_EQ(bytes.size(), 12u + 4u * littleEndianAt(bytes, 8));
    // Only the replaced file and the folder remain, with no temporary file beside them.
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"old.qvp", "taken"}));
}

} // namespace
