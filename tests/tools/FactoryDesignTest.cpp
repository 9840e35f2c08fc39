// The committed factory tree is exactly what the generator makes of the designs in
// tools/factorydesign/designs, so a hand edit of a preset file, or a design change without regenerating,
// is caught; and a design's omitted defaults really load as defaults.
#include "tools/factorydesign/FactoryDesign.h"

#include "persistence/BinaryMemoryReader.h"
#include "product/LumenorPresetLoading.h"
#include "tests/persistence/FakePresetInstance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A compile-time definition; every path this suite reads is built from it.
const fs::path kRoot = LUMENOR_SOURCE_ROOT;

std::vector<factorydesign::Design> designs() {
    std::vector<factorydesign::Design> result;
    std::string error;
    // A read error fails the calling test, but the result is still returned as it stands.
    EXPECT_TRUE(factorydesign::readDesignFolder(kRoot / "tools" / "factorydesign" / "designs", result, error))
        << error;
    return result;
}

TEST(FactoryDesign, CommittedFilesAreTheGeneratorsOutput) {
    LumenorPlugin plugin;
    std::map<std::string, std::string> expected;
    std::string error;
    ASSERT_TRUE(factorydesign::factoryFiles(plugin, designs(), expected, error)) << error;
    const std::map<std::string, std::string> committed =
        factorydesign::filesBelow(kRoot / "resources" / "factory");
    // Every generated file must exist in the tree with identical text.
    for (const auto& [path, text] : expected) {
        const auto found = committed.find(path);
        ASSERT_NE(found, committed.end()) << path << " is missing: run lumenor-factorydesign";
        EXPECT_EQ(found->second, text) << path << " differs from its design: run lumenor-factorydesign";
    }
    // The reverse direction: a committed file that no design produces also fails.
    for (const auto& [path, text] : committed)
        EXPECT_TRUE(expected.count(path)) << path << " has no design";
}

TEST(FactoryDesign, ATypoInADesignIsAnError) {
    LumenorPlugin plugin;
    std::string error;
    // First a misspelt parameter name, then a value that cannot be parsed; each must fail, with
    // the offending text in the error.
    factorydesign::Design design{"FX/Typo", "d", "t", {{"Filter 1 Frequency", "800 Hz"}}, "test"};
    EXPECT_FALSE(factorydesign::applyDesign(plugin, design, error));
    EXPECT_NE(error.find("Filter 1 Frequency"), std::string::npos) << error;
    design.settings = {{"Filter 1 Freq", "loud"}};
    EXPECT_FALSE(factorydesign::applyDesign(plugin, design, error));
    EXPECT_NE(error.find("loud"), std::string::npos) << error;
}

TEST(FactoryDesign, AShortenedPresetLoadsItsLeftOutParametersAtTheirDefaults) {
    LumenorPlugin source;
    const factorydesign::Design design{"FX/Short",
                                       "A test.",
                                       "Test",
                                       {{"Filter 1 Enabled", "Enabled"},
                                        {"Filter 1 Freq", "800 Hz"},
                                        {"Num Active XLFOs", "1"},
                                        {"XLFO 1 Step 2 Value", "0.5"}},
                                       "test"};
    std::string error;
    ASSERT_TRUE(factorydesign::applyDesign(source, design, error)) << error;
    const std::string text = factorydesign::presetText(source, design, false);
    // Filter 2 is left at its default, so it must be absent from the text, while the set Filter 1
    // Freq must appear.
    EXPECT_EQ(text.find("Filter 2 Freq="), std::string::npos) << "defaults are left out";
    EXPECT_NE(text.find("Filter 1 Freq="), std::string::npos);

    // A target whose every parameter is off its default.
    LumenorPlugin target;
    // Each parameter goes to its maximum, or to its minimum when it already sits at the maximum.
    // After the load, any parameter the preset left out only matches the source if loading reset
    // it to its default.
    for (int id = 0; id < target.parameterCount(); ++id) {
        AbstractPluginParameter& parameter = *target.parameter(id);
        parameter.setValue(
            parameter.value() == parameter.maximum() ? parameter.minimum() : parameter.maximum(), 0);
    }
    FakePresetInstance instance(target.parameterCount());
    // The preset text is handed to the loader as raw bytes, as if read from a file.
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    BinaryMemoryReader reader(bytes);
    const ErrorResult result = loadLumenorPreset(target, instance, reader);
    ASSERT_TRUE(result.succeeded()) << result.errorMessage();
    // All parameters must match the source, both those written in the text and those left out of
    // it.
    for (int id = 0; id < target.parameterCount(); ++id)
        EXPECT_EQ(target.parameter(id)->value(), source.parameter(id)->value())
            << target.parameter(id)->name();
}

} // namespace
