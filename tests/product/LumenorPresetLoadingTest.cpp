// The product's presets: whole-instance round trips in binary and text form, section presets moving
// between instances of a section, the loader chain, and the conversion of version-1 presets.
#include "persistence/BinaryMemoryWriter.h"
#include "persistence/CollectionPresetLoader.h"
#include "persistence/PresetLoading.h"
#include "persistence/PresetSaving.h"
#include "product/VersionPresetLoader.h"

#include "tests/product/LumenorPresetTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <sstream>

namespace {

using namespace lumenor_preset_test;

// Compares every value by its bit pattern rather than as floats, so a difference between 0.0 and
// -0.0, or a changed NaN, still fails. A mismatch reports the parameter's name with both values.
// Both sizes are checked first, so the loop never reads past either vector.
void expectSameBits(const LumenorPlugin& expected, const LumenorPlugin& actual) {
    const std::vector<float> a = expected.parameterCollection().values();
    const std::vector<float> b = actual.parameterCollection().values();
    ASSERT_EQ(a.size(), 709u);
    ASSERT_EQ(b.size(), 709u);
    for (std::size_t id = 0; id < a.size(); ++id)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a[id]), std::bit_cast<std::uint32_t>(b[id]))
            << expected.parameter(static_cast<int>(id))->name() << ": " << a[id] << " vs " << b[id];
}

// Seed 1 gives a reproducible random state, so a failure repeats on every run.
TEST(LumenorPresets, AWholeInstanceSurvivesTheBinaryFormBitForBit) {
    LumenorPlugin source;
    randomise(source, 1);
    const Bytes bytes = writtenBytes([&](BinaryDataWriter& writer) {
        EXPECT_TRUE(savePresetBinary(source.parameterCollection(), "QL2m", writer, kLumenorPresetVersion));
    });
    // The binary form is a 12-byte header followed by one 4-byte float per parameter: 12 + 4 × 709
    // = 2848 bytes.
    EXPECT_EQ(bytes.size(), 12u + 4u * 709u);

    LumenorPlugin target;
    PluginPresetInstance instance(target);
    // The load runs through the product's whole loader chain, as a preset file would, and does not
    // call one loader directly.
    const ErrorResult result = loadInto(target, instance, bytes);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    expectSameBits(source, target);
}

TEST(LumenorPresets, AWholeInstanceSurvivesTheTextFormBitForBit) {
    LumenorPlugin source;
    randomise(source, 2);
    PluginPresetInstance sourceInstance(source);
    sourceInstance.presetName = "Text Round Trip";
    // The settings and preset name are carried only by the text form and are checked after the
    // load.
    sourceInstance.settings = {{"AUTHOR", "Tester"}, {"TAGS", "Pad,Wide"}};
    std::ostringstream text;
    ASSERT_TRUE(
        savePresetText(source.parameterCollection(), &sourceInstance, text, kLumenorPresetVersion, true));
    // The stored key is the parameter's own name exactly as it stands, with no section prefix
    // added.
    EXPECT_NE(text.str().find("\nEG 1Triggering="), std::string::npos) << "names as they are, no prefix";

    LumenorPlugin target;
    PluginPresetInstance instance(target);
    const ErrorResult result = loadInto(target, instance, textBytes(text.str()));
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    expectSameBits(source, target);
    EXPECT_EQ(instance.presetName, "Text Round Trip");
    EXPECT_EQ(instance.settings, sourceInstance.settings);
}

TEST(LumenorPresets, SectionPresetsMoveBetweenInstancesOfASection) {
    LumenorPlugin plugin;
    randomise(plugin, 3);
    PluginPresetInstance instance(plugin);
    PresetParameterCollection xlfo1;
    PresetParameterCollection xlfo3;
    // Sets 0 and 2 of the XLFO list are built in the same parameter order. Position i in one
    // collection therefore matches position i in the other, and the binary half of the test relies
    // on that.
    for (int i = 0; i < plugin.xlfos.set(0)->parameterCount(); ++i) {
        xlfo1.add(*plugin.xlfos.set(0)->parameter(i));
        xlfo3.add(*plugin.xlfos.set(2)->parameter(i));
    }
    ASSERT_EQ(xlfo3.count(), 71);

    // Text: by names without the prefix.
    std::ostringstream text;
    // The version passed here is 1, not the product's preset version. The same number is given to
    // loadPreset below so that the versions match.
    ASSERT_TRUE(savePresetText(xlfo3, &instance, text, 1, true));
    const std::string stored = text.str();
    // Keys must not mention the third XLFO. Keys without a prefix are what let the stored text
    // load into the first XLFO by name.
    EXPECT_EQ(stored.find("XLFO 3"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\nFrequency="), std::string::npos);
    EXPECT_NE(stored.find("\nNum Active Steps="), std::string::npos);
    EXPECT_NE(stored.find("\nStep 16 Glide function="), std::string::npos);
    EXPECT_EQ(stored.find("Name="), std::string::npos) << "a section preset carries no preset name";

    // The source values are taken before set 0 is reset. Resetting set 0 to defaults before each
    // load means the later equality can only hold if the load wrote every value.
    const std::vector<float> wanted = xlfo3.values();
    plugin.xlfos.set(0)->resetToDefaults();
    // A single loader targets the first XLFO's collection. It is reused for both the text and the
    // binary bytes below.
    CollectionPresetLoader loader(xlfo1, &instance, CollectionPresetLoader::Settings::Ignore);
    const Bytes textForm = textBytes(stored);
    BinaryMemoryReader textReader(textForm);
    ErrorResult result = loadPreset(loader, textReader, 1);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    EXPECT_EQ(xlfo1.values(), wanted);

    // Binary: by position.
    const Bytes binary = writtenBytes(
        [&](BinaryDataWriter& writer) { EXPECT_TRUE(savePresetBinary(xlfo3, "QL2m", writer, 1)); });
    // Resetting again keeps the binary check independent of the text load that came before it.
    plugin.xlfos.set(0)->resetToDefaults();
    BinaryMemoryReader binaryReader(binary);
    result = loadPreset(loader, binaryReader, 1);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    EXPECT_EQ(xlfo1.values(), wanted);
}

TEST(LumenorPresets, WhenEveryAttemptFailsTheFirstErrorIsReported) {
    LumenorPlugin plugin;
    PluginPresetInstance instance(plugin);
    // Version 9 carries the right signature, so the error names the version that is not supported.
    EXPECT_EQ(loadInto(plugin, instance, preset_test::presetBytes("QL2m", 9, {1.0f})).errorMessage(),
              "Preset version not supported: 9");
    // A valid version under a different signature is reported as an unknown signature.
    EXPECT_EQ(loadInto(plugin, instance, preset_test::presetBytes("QLum", 2, {1.0f})).errorMessage(),
              "Unknown preset signature (likely intended for another Quorvane plug-in): QLum");
    // Empty bytes and a file path that does not exist both give the same generic message.
    EXPECT_EQ(loadInto(plugin, instance, Bytes{}).errorMessage(),
              "Incorrect file permissions or corrupt preset file.");
    EXPECT_EQ(loadLumenorPresetFile(plugin, instance, "/no/such/folder/preset.qvp").errorMessage(),
              "Incorrect file permissions or corrupt preset file.");
    // Every failed load must still close the batch it opened, leaving the depth at 0.
    EXPECT_EQ(instance.batchDepth, 0);
}

TEST(LumenorPresets, FactoryPresetsOfVersionTwoWithFewerValuesLoad) {
    LumenorPlugin source;
    randomise(source, 4);
    std::vector<float> values = source.parameterCollection().values();
    // Truncating to 666 values stands in for a shorter version-2 preset. It is 12 + 4 × 666 = 2676
    // bytes, as checked below.
    values.resize(666);
    LumenorPlugin target;
    PluginPresetInstance instance(target);
    const Bytes bytes = preset_test::presetBytes("QL2m", 2, values);
    EXPECT_EQ(bytes.size(), 2676u);
    EXPECT_TRUE(loadInto(target, instance, bytes).succeeded());
    // The first 666 ids take the stored values. Ids 666 through 708 must show their defaults, not
    // the random values the target never received.
    for (int id = 0; id < 709; ++id) {
        const float expected =
            id < 666 ? values[static_cast<std::size_t>(id)] : target.parameter(id)->defaultValue();
        EXPECT_EQ(target.parameter(id)->value(), expected) << target.parameter(id)->name();
    }
}

TEST(VersionPresetLoader, ItsEntriesFollowTheStoredOrder) {
    LumenorPlugin plugin;
    PluginPresetInstance instance(plugin);
    VersionPresetLoader loader(plugin, instance);
    const std::vector<int> ids = version1StoredIds();
    // The expected order has 660 ids: 7 globals, 4 filters × 8 fields, ids 44 through 543 (500
    // ids), and ids 545 through 665 (121 ids).
    ASSERT_EQ(ids.size(), 660u);
    ASSERT_EQ(loader.valueCount(), VersionPresetLoader::kEntryCount);
    for (int i = 0; i < loader.valueCount(); ++i) {
        // Every entry must map to a parameter, and in stored order, so entry i becomes the
        // parameter whose id is ids[i].
        ASSERT_NE(loader.entryParameter(i), nullptr) << i;
        EXPECT_EQ(loader.entryParameter(i)->id(), ids[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(VersionPresetLoader, SlotTargetsAreRenumberedAndThresholdsFollowTheInputGain) {
    LumenorPlugin plugin;
    PluginPresetInstance instance(plugin);
    // What version 1 did not store returns to its defaults.
    plugin.routingMode.setValue(2.0f, 0);
    plugin.auditionSignal.setValue(1.0f, 0);
    plugin.filters.typedSet(0)->delay.setValue(0.5f, 0);
    plugin.xlfoExtensions.set(0)->parameter(0)->setValue(0.7f, 0);
    plugin.xyControllers.numActiveParameter().setValue(2.0f, 0);
    plugin.xyControllers.typedSet(0)->hor.setValue(0.5f, 0);
    plugin.egs.typedSet(2)->threshold.setValue(0.9f, 0);

    const ModulationSlotParameterSet& slot1 = *plugin.slots.typedSet(0);
    const ModulationSlotParameterSet& slot2 = *plugin.slots.typedSet(1);
    const ModulationSlotParameterSet& slot3 = *plugin.slots.typedSet(2);
    const Bytes bytes = version1Preset({
        {plugin.inputGain.id(), -6.0f},
        {plugin.egs.numActiveParameter().id(), 2.0f},
        {plugin.egs.typedSet(0)->threshold.id(), 0.2f},
        {plugin.egs.typedSet(1)->threshold.id(), 0.1f},
        {plugin.egs.typedSet(2)->threshold.id(), 0.3f},
        {plugin.slots.numActiveParameter().id(), 3.0f},
        {slot1.source.id(), 1.0f},
        {slot1.target.id(), 4.0f},  // typed 4: Filter 2 Freq in version 1
        {slot2.target.id(), 13.0f}, // typed 13: XLFO 1 Frequency in version 1
        {slot3.target.id(), 3.0f},  // typed 3: below every threshold
    });
    // The preset holds 660 values, so it is 12 + 4 × 660 = 2652 bytes.
    ASSERT_EQ(bytes.size(), 12u + 4u * 660u);
    const ErrorResult result = loadInto(plugin, instance, bytes);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();

    // Typed targets are renumbered: 4 becomes 5 and 13 becomes 17. A value of 3 lies below every
    // threshold and stays 3.
    EXPECT_EQ(slot1.target.typedValue(), 5);
    EXPECT_EQ(slot2.target.typedValue(), 17);
    EXPECT_EQ(slot3.target.typedValue(), 3);
    EXPECT_EQ(plugin.slots.typedSet(3)->target.typedValue(), 0) << "none stays none";
    EXPECT_EQ(slot1.source.typedValue(), 9) << "sources kept their numbers";

    // The factor is the decibel-to-gain conversion for the -6 dB input gain, 10^(-6/20), about
    // 0.501. Threshold 0.2 therefore becomes about 0.1002.
    const double factor = std::exp(-6.0 * 0.1151292546497023);
    EXPECT_NEAR(plugin.egs.typedSet(0)->threshold.value(), 0.2 * factor, 1e-6);
    EXPECT_NEAR(plugin.egs.typedSet(1)->threshold.value(), 0.1 * factor, 1e-6);
    // Only the first two EGs are active, so the third EG takes its stored 0.3 with no scaling. Its
    // value of 0.9 set before the load is gone.
    EXPECT_FLOAT_EQ(plugin.egs.typedSet(2)->threshold.value(), 0.3f) << "inactive EGs keep their threshold";

    // Each of these was changed before the load and returns to its default of 0 because version 1
    // has no value for it.
    EXPECT_EQ(plugin.routingMode.value(), 0.0f);
    EXPECT_EQ(plugin.auditionSignal.value(), 0.0f);
    EXPECT_EQ(plugin.filters.typedSet(0)->delay.value(), 0.0f);
    EXPECT_EQ(plugin.xlfoExtensions.set(0)->parameter(0)->value(), 0.0f);
    EXPECT_EQ(plugin.xyControllers.activeCount(), 0);
    EXPECT_EQ(plugin.xyControllers.typedSet(0)->hor.value(), 0.0f);
    EXPECT_EQ(instance.batchDepth, 0);
}

TEST(VersionPresetLoader, AVersionOnePresetIsRefusedByOtherVersions) {
    LumenorPlugin plugin;
    PluginPresetInstance instance(plugin);
    VersionPresetLoader loader(plugin, instance);
    // The bytes hold no values at all, so the load fails on the version check alone: version 2 is
    // not this loader's version.
    const Bytes bytes = preset_test::presetBytes("QL2m", 2, {});
    BinaryMemoryReader reader(bytes);
    EXPECT_EQ(loadPreset(loader, reader, VersionPresetLoader::kVersion).errorMessage(),
              "Preset version not supported: 2");
}

} // namespace
