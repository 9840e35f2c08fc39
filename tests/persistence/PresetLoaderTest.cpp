// The common load algorithm over collection and custom loaders: every failure message, value counts that
// differ from the loader's, the text form recognised by the binary path, settings and header handling.
#include "persistence/CollectionPresetLoader.h"
#include "persistence/CustomPresetLoader.h"
#include "persistence/PresetLoading.h"
#include "persistence/PresetSaving.h"

#include "tests/persistence/PresetTestRig.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using preset_test::presetBytes;
using preset_test::PresetRig;
using preset_test::settingsBlockBytes;

// Every unknown-signature message is this prefix followed by the signature bytes as read.
constexpr char kUnknownSignature[] =
    "Unknown preset signature (likely intended for another Quorvane plug-in): ";

// Version -1 and an empty signature set no expectation, so the loader accepts its own signature at
// any version.
ErrorResult loadBytes(PresetLoader& loader, const Bytes& bytes, std::int32_t version = -1,
                      std::string_view signature = {}) {
    BinaryMemoryReader reader(bytes);
    return loadPreset(loader, reader, version, signature);
}

// Each test gets a new rig and a loader that reads settings into the rig's instance.
class PresetLoading : public ::testing::Test {
protected:
    PresetRig rig;
    CollectionPresetLoader loader{rig.collection(), &rig.instance, CollectionPresetLoader::Settings::Load};
};

TEST_F(PresetLoading, AWholeBinaryPresetSetsEveryValueInsideOneBatch) {
    rig.root.changes.clear();
    // 99 lies above the fourth parameter's range and is clamped to 10; each of the four changes
    // carries only the exact-change flag, without the extra bit a shell restore adds.
    const ErrorResult result = loadBytes(loader, presetBytes("QL2m", 2, {1.0f, -2.0f, 3.5f, 99.0f}), 2);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    EXPECT_EQ(result.errorMessage(), "");
    EXPECT_EQ(rig.values(), (std::vector<float>{1.0f, -2.0f, 3.5f, 10.0f})) << "clamped by the parameter";
    EXPECT_EQ(rig.instance.batchDepth, 0);
    EXPECT_EQ(rig.instance.batchesOpened, 1);
    EXPECT_EQ(rig.root.changes.size(), 4u);
    for (const auto& change : rig.root.changes)
        EXPECT_EQ(change.flags, AbstractPluginParameter::kExactChangeFlag)
            << "a load is a change made inside the plug-in, taken exactly";
    // The loader keeps the signature it read and whether the text path was taken.
    EXPECT_EQ(loader.loadedSignature(), "QL2m");
    EXPECT_FALSE(loader.textMode());
    EXPECT_EQ(rig.instance.settingsBlockReads, 1) << "a loader bound to an instance reads the settings block";
    EXPECT_EQ(rig.instance.settingsChangedCount, 1);
}

TEST_F(PresetLoading, EveryFailureHasItsMessage) {
    struct Case {
        Bytes bytes;
        std::int32_t version;
        std::string message;
    };
    // The binary form is a 12-byte header of signature, version and count, then 4 bytes per value:
    // 17 bytes cut the second value and 10 bytes cut the count; text must open with [Preset], and
    // lines without = or with unknown names each have their own message.
    const std::vector<Case> cases = {
        {{}, 2, "Incorrect file permissions or corrupt preset file."},
        {textBytes("QL2"), 2, "Incorrect file permissions or corrupt preset file."},
        {textBytes("QL2m\x02\x00"), 2, "Incorrect file permissions or corrupt preset file."},
        {presetBytes("QVxx", 2, {1.0f}), 2, std::string(kUnknownSignature) + "QVxx"},
        {presetBytes("QL2m", 7, {1.0f}), 2, "Preset version not supported: 7"},
        {presetBytes("QL2m", -3, {1.0f}), 2, "Preset version not supported: -3"},
        {prefix(presetBytes("QL2m", 2, {1.0f, 2.0f, 3.0f}), 17), 2, "Invalid file format."},
        {prefix(presetBytes("QL2m", 2, {1.0f}), 10), 2, "Invalid file format."},
        {joinBytes(
             {presetBytes("QL2m", 2, {1, 2, 3, 4}), prefix(settingsBlockBytes({{"AUTHOR", "Me"}}), 20)}),
         2, "Invalid file format."},
        {textBytes("[Other]\nSignature=QL2m\n"), 2, "Invalid preset header."},
        {textBytes("Signature=QL2m\n[Preset]\n"), 2, "Invalid preset header."},
        {textBytes("[Preset]\nSignature=QL2m\nVersion=2\n[Parameters]\nParam 0=1\nno equals sign\n"), 2,
         "Invalid file format."},
        {textBytes("[Preset]\nSignature=QLxx\nVersion=2\n"), 2, std::string(kUnknownSignature) + "QLxx"},
        {textBytes("[Preset]\nSignature=QL2m\nVersion=1\n"), 2, "Preset version not supported: 1"},
        {textBytes("[Preset]\nSignature=QL2m\nVersion=2\n[Parameters]\nParam 0=1\nNope=3\n"), 2,
         "Unknown parameter: Nope"},
    };
    for (const Case& c : cases) {
        const ErrorResult result = loadBytes(loader, c.bytes, c.version);
        // Every failure reports code -1 and leaves no batch open.
        EXPECT_EQ(result.errorCode(), -1) << c.message;
        EXPECT_EQ(result.errorMessage(), c.message);
        EXPECT_EQ(rig.instance.batchDepth, 0) << c.message;
    }
}

TEST_F(PresetLoading, TheSignatureBytesAreReportedAsTheyAre) {
    // The string_view keeps the two zero bytes, and the message repeats all four bytes unchanged.
    const ErrorResult result = loadBytes(loader, presetBytes(std::string_view("Q\0\0m", 4), 2, {}), 2);
    EXPECT_EQ(result.errorMessage(), std::string(kUnknownSignature) + std::string("Q\0\0m", 4));
}

TEST_F(PresetLoading, TheCallerOrTheLoaderDecidesSignatureAndVersion) {
    // No expectations: the loader accepts its own signature and any version.
    EXPECT_TRUE(loadBytes(loader, presetBytes("QL2m", 12345, {1.0f})).succeeded());
    // An expected signature replaces the loader's own.
    EXPECT_TRUE(loadBytes(loader, presetBytes("XXXX", 1, {1.0f}), 1, "XXXX").succeeded());
    // With XXXX expected, the loader's own QL2m is refused.
    EXPECT_EQ(loadBytes(loader, presetBytes("QL2m", 1, {1.0f}), 1, "XXXX").errorMessage(),
              std::string(kUnknownSignature) + "QL2m");
}

TEST_F(PresetLoading, MoreValuesThanTheCollectionAreLeftUnread) {
    const Bytes bytes = presetBytes("QL2m", 2, {1, 2, 3, 4, 5, 6, 7});
    BinaryMemoryReader reader(bytes);
    const ErrorResult result = loadPreset(loader, reader, 2);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    EXPECT_EQ(rig.values(), (std::vector<float>{1, 2, 3, 4}));
    // 12 header bytes plus 4 values of 4 bytes: the reader stops at 28, before the three extra
    // values.
    EXPECT_EQ(reader.position(), 12 + 4 * 4) << "the values beyond the collection are not read";
}

TEST_F(PresetLoading, FewerValuesThanTheCollectionLeaveTheRestAtTheirDefaults) {
    rig.setValues({9, 9, 9, 9});
    const ErrorResult result = loadBytes(loader, presetBytes("QL2m", 2, {1, 2}), 2);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    // Values 2 and 3 are missing and go to their defaults 0.5 and 0.75 rather than staying at 9.
    EXPECT_EQ(rig.values(), (std::vector<float>{1, 2, 0.5f, 0.75f}));
}

TEST_F(PresetLoading, AValueStreamEndingEarlyKeepsWhatWasApplied) {
    rig.setValues({9, 9, 9, 9});
    // 22 bytes hold the header, two whole values and half of the third: the first two are applied
    // and the rest keep 9, unlike a short count, which restores defaults.
    const ErrorResult result = loadBytes(loader, prefix(presetBytes("QL2m", 2, {1, 2, 3, 4}), 12 + 8 + 2), 2);
    EXPECT_EQ(result.errorMessage(), "Invalid file format.");
    EXPECT_EQ(rig.values(), (std::vector<float>{1, 2, 9, 9}));
}

TEST_F(PresetLoading, ATextWithADamagedHeaderChangesNothing) {
    rig.setValues({9, 9, 9, 9});
    rig.instance.settings = {{"KEEP", "1"}};
    // The empty section name [ ] makes the header fail before any batch opens, so values and
    // settings stay as they were.
    const std::string text = "[Preset]\nSignature=QL2m\nVersion=2\n[ ]\n[Parameters]\nParam 0=1\n";
    EXPECT_EQ(loadBytes(loader, textBytes(text), 2).errorMessage(), "Invalid file format.");
    EXPECT_EQ(rig.values(), (std::vector<float>{9, 9, 9, 9}));
    EXPECT_EQ(rig.instance.settings.size(), 1u);
    EXPECT_EQ(rig.instance.batchesOpened, 0);
}

TEST_F(PresetLoading, TheSettingsBlockOfABinaryPresetReachesTheInstance) {
    // The block replaces the map as a whole, so OLD is gone afterwards.
    rig.instance.settings = {{"OLD", "x"}};
    const Bytes bytes =
        presetBytes("QL2m", 2, {1, 2, 3, 4}, settingsBlockBytes({{"AUTHOR", "Ann"}, {"TAGS", "a,b"}}));
    EXPECT_TRUE(loadBytes(loader, bytes, 2).succeeded());
    EXPECT_EQ(rig.instance.settings,
              (std::map<std::string, std::string>{{"AUTHOR", "Ann"}, {"TAGS", "a,b"}}));

    // Without a block the map is emptied.
    EXPECT_TRUE(loadBytes(loader, presetBytes("QL2m", 2, {1, 2, 3, 4}), 2).succeeded());
    EXPECT_TRUE(rig.instance.settings.empty());
}

TEST_F(PresetLoading, ALoaderWithoutInstanceLeavesTheSettingsAlone) {
    // Settings::Ignore skips both the block and the [Settings] section and sends no rename, yet
    // still opens a batch on the instance.
    CollectionPresetLoader section(rig.collection(), &rig.instance, CollectionPresetLoader::Settings::Ignore);
    rig.instance.settings = {{"KEEP", "1"}};
    EXPECT_TRUE(loadBytes(section, presetBytes("QL2m", 1, {1, 2, 3, 4}), 1).succeeded());
    EXPECT_EQ(rig.instance.settingsBlockReads, 0);
    EXPECT_EQ(rig.instance.settings.size(), 1u);
    EXPECT_EQ(rig.instance.batchesOpened, 1) << "the instance still brackets the load";

    const std::string text = "[Preset]\nSignature=QL2m\nVersion=1\nName=Other\n[Parameters]\nParam 0=5\n"
                             "[Settings]\nX=1\n";
    EXPECT_TRUE(loadBytes(section, textBytes(text), 1).succeeded());
    EXPECT_EQ(rig.instance.settings.size(), 1u);
    EXPECT_EQ(rig.instance.namedCount, 0) << "a section preset does not rename the current preset";
}

TEST_F(PresetLoading, ATextPresetIsRecognisedByTheBinaryPath) {
    rig.setValues({9, 9, 9, 9});
    // Author, Description and Tags from the header join the map in upper case, and the header's
    // Author outranks AUTHOR=Bob from [Settings]; Old One names parameter 1, 0x10 reads 0 and
    // parameter 2 takes its default 0.5.
    const std::string text = "[Preset]\nSignature=QL2m\nVersion=2\nName=\"Warm Pad\"\nModified=0\n"
                             "Author=Ann\nDescription=\"A pad\"\nTags=Pad,Warm\n\n[Parameters]\n"
                             "Param 0=1.5\nOld One=-2\nParam 3=0x10\n\n[Settings]\nCOLOUR=blue\nAUTHOR=Bob\n";
    const ErrorResult result = loadBytes(loader, textBytes(text), 2);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    EXPECT_TRUE(loader.textMode());
    EXPECT_EQ(rig.values(), (std::vector<float>{1.5f, -2.0f, 0.5f, 0.0f}))
        << "aliases find their parameter; unparsable values read 0; missing values take their defaults";
    EXPECT_EQ(rig.instance.settings,
              (std::map<std::string, std::string>{
                  {"AUTHOR", "Ann"}, {"COLOUR", "blue"}, {"DESCRIPTION", "A pad"}, {"TAGS", "Pad,Warm"}}));
    EXPECT_EQ(rig.instance.presetName, "Warm Pad");
    EXPECT_FALSE(rig.instance.modified);
    EXPECT_EQ(rig.instance.namedCount, 1);
    EXPECT_EQ(loader.header().author, "Ann");
    // The parsed header stays available on the loader after the load.
    EXPECT_EQ(loader.header().version, 2);
}

// Without a Modified line both the loader's header and the instance end up marked modified.
TEST_F(PresetLoading, AHeaderWithoutModifiedLeavesTheFlagSet) {
    const std::string text = "[Preset]\nSignature=QL2m\nVersion=2\nName=Lead\n[Parameters]\nParam 0=1\n";
    EXPECT_TRUE(loadBytes(loader, textBytes(text), 2).succeeded());
    EXPECT_TRUE(loader.header().modified);
    EXPECT_TRUE(rig.instance.modified);
    EXPECT_EQ(rig.instance.presetName, "Lead");

    const std::string notZero = "[Preset]\nSignature=QL2m\nVersion=2\nName=Lead\nModified=yes\n";
    EXPECT_TRUE(loadBytes(loader, textBytes(notZero), 2).succeeded());
    EXPECT_TRUE(rig.instance.modified) << "only a value reading as 0 clears the flag";
}

TEST_F(PresetLoading, AnUnknownParameterIsReportedAndTheRestLoads) {
    rig.setValues({9, 9, 9, 9});
    const std::string text = "[Preset]\nSignature=QL2m\nVersion=2\nName=X\n[Parameters]\nParam 0=1\n"
                             "Mystery=4\nParam 2=3\nAnother=1\n";
    // Mystery is kept as the error and Another is not; parameters 0 and 2 load while 1 and 3 take
    // their defaults 0.25 and 0.75.
    const ErrorResult result = loadBytes(loader, textBytes(text), 2);
    EXPECT_EQ(result.errorMessage(), "Unknown parameter: Mystery") << "the first one is kept";
    EXPECT_EQ(rig.values(), (std::vector<float>{1.0f, 0.25f, 3.0f, 0.75f}));
    EXPECT_EQ(rig.instance.namedCount, 0) << "a load with an error does not rename the preset";
}

TEST_F(PresetLoading, WithoutSettingsSectionTheMapHoldsOnlyTheHeaderEntries) {
    rig.instance.settings = {{"OLD", "x"}};
    // Tags becomes TAGS and is all that is left; OLD is removed even though no [Settings] section
    // exists.
    const std::string text = "[Preset]\nSignature=QL2m\nVersion=2\nTags=Bass\n[Parameters]\n";
    EXPECT_TRUE(loadBytes(loader, textBytes(text), 2).succeeded());
    EXPECT_EQ(rig.instance.settings, (std::map<std::string, std::string>{{"TAGS", "Bass"}}));
    EXPECT_EQ(rig.instance.namedCount, 0) << "no name, no rename";
}

TEST_F(PresetLoading, ThePresetSectionOfTheNextPresetEndsTheLoad) {
    // [Other] is skipped, while the second [Preset] line ends the first load and is left in the
    // stream for the next read.
    const std::string text = "[Preset]\nSignature=QL2m\nVersion=2\n[Parameters]\nParam 0=1\n[Other]\nx=1\n"
                             "[Preset]\nSignature=QL2m\nVersion=2\n[Parameters]\nParam 0=2\n";
    const Bytes bytes = textBytes(text);
    BinaryMemoryReader reader(bytes);
    EXPECT_TRUE(loadPreset(loader, reader, 2).succeeded());
    EXPECT_EQ(rig.values()[0], 1.0f);
    EXPECT_TRUE(loadPreset(loader, reader, 2).succeeded()) << "the stream stands at the second preset";
    EXPECT_EQ(rig.values()[0], 2.0f);
}

TEST_F(PresetLoading, ATextWrittenByTheSaverLoadsBack) {
    // Fractional and negative values, a quoted name and settings holding a backslash and a newline
    // test the escaping in both directions.
    rig.setValues({-1.25f, 3.0f, 0.1f, -9.999f});
    rig.instance.presetName = "Round \"Trip\"";
    rig.instance.modified = true;
    rig.instance.settings = {{"AUTHOR", "A \\ B"}, {"NAME", "kept"}, {"Z", "line\nbreak"}};
    std::ostringstream out;
    ASSERT_TRUE(savePresetText(rig.collection(), &rig.instance, out, 2, true));
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, 8), "[Preset]");
    // Quotes in the name are escaped with backslashes inside a quoted value.
    EXPECT_NE(text.find("Name=\"Round \\\"Trip\\\"\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Modified=1\n"), std::string::npos);
    // NAME follows the heading directly, so AUTHOR, which sorts first, is not written in
    // [Settings], yet it returns with the rest of the map after the load.
    EXPECT_NE(text.find("\n\n[Settings]\nNAME=kept\nZ=line\\nbreak\n"), std::string::npos) << text;

    const std::vector<float> saved = rig.values();
    const auto settings = rig.instance.settings;
    rig.setValues({0, 0, 0, 0});
    rig.instance.settings.clear();
    rig.instance.presetName.clear();
    const ErrorResult result = loadBytes(loader, textBytes(text), 2);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    EXPECT_EQ(rig.values(), saved);
    EXPECT_EQ(rig.instance.settings, settings);
    // The escaped name comes back with its quotes intact.
    EXPECT_EQ(rig.instance.presetName, "Round \"Trip\"");
    EXPECT_TRUE(rig.instance.modified);
}

TEST_F(PresetLoading, SettingsKeysTheTextCannotCarryAreLeftOutAndTheTextStillLoads) {
    // A damaged binary preset may bring such keys; the text form must stay readable.
    rig.instance.settings = {{"", "empty"}, {"A=B", "equals"}, {"[Section", "bracket"}, {"; note", "comment"},
                             {" padded", "blank"}, {"line\nkey", "break"}, {"KEPT", "kept"}};
    std::ostringstream out;
    ASSERT_TRUE(savePresetText(rig.collection(), &rig.instance, out, 2, true));
    rig.instance.settings.clear();
    const ErrorResult result = loadBytes(loader, textBytes(out.str()), 2);
    ASSERT_TRUE(result.succeeded()) << result.errorMessage() << "\n" << out.str();
    // Empty keys, keys with =, a leading [ or ;, a leading space or a line break are left out on
    // save; only KEPT survives the round trip.
    EXPECT_EQ(rig.instance.settings, (std::map<std::string, std::string>{{"KEPT", "kept"}}));
}

// Entries get indices 0, 1 and 2 in the order added, parameter or held alike, and valueCount
// counts them; an alias signature holds for one version, the loader's own for any.
TEST(CustomPresetLoader, EntriesHeldValuesNamesAndAliasSignatures) {
    PresetRig rig(3);
    float held = 7.0f;
    CustomPresetLoader loader("QAbc", &rig.instance, nullptr);
    EXPECT_EQ(loader.addParameter(*rig.parameters[2]), 0);
    EXPECT_EQ(loader.addHeld(held), 1);
    EXPECT_EQ(held, 0.0f) << "a held variable starts at 0";
    EXPECT_EQ(loader.addParameter(*rig.parameters[1]), 2);
    loader.addAliasSignature("QOld", 3);
    EXPECT_EQ(loader.valueCount(), 3);

    EXPECT_TRUE(loader.acceptsSignature("QAbc", 99));
    EXPECT_TRUE(loader.acceptsSignature("QOld", 3));
    EXPECT_FALSE(loader.acceptsSignature("QOld", 4)) << "an alias holds for its one version";
    EXPECT_FALSE(loader.acceptsSignature("QXyz", 3));

    // No expectation is given, so QOld at version 3 is accepted through the alias; the three
    // values go to parameter 2, the held variable and parameter 1 in entry order.
    EXPECT_TRUE(loadBytes(loader, presetBytes("QOld", 3, {4.0f, -0.5f, 6.0f})).succeeded());
    EXPECT_EQ(rig.parameters[2]->value(), 4.0f);
    EXPECT_EQ(held, -0.5f);
    EXPECT_EQ(loader.entryValue(1), -0.5f);
    EXPECT_EQ(rig.parameters[1]->value(), 6.0f);
    EXPECT_EQ(rig.parameters[0]->value(), 0.0f) << "not an entry";

    // Fewer values: parameter entries take their defaults, held entries keep their value.
    EXPECT_TRUE(loadBytes(loader, presetBytes("QAbc", 1, {1.0f})).succeeded());
    EXPECT_EQ(rig.parameters[2]->value(), 1.0f);
    EXPECT_EQ(held, -0.5f);
    EXPECT_EQ(rig.parameters[1]->value(), 0.25f);

    // By name, alias included.
    const std::string text = "[Preset]\nSignature=QAbc\nVersion=1\n[Parameters]\nOld One=2\nParam 2=3\n"
                             "Param 0=1\n";
    // Names are looked up among the entries only: Param 0 is not an entry and is reported, after
    // Old One has set parameter 1 and Param 2 has set parameter 2.
    const ErrorResult result = loadBytes(loader, textBytes(text), 1);
    EXPECT_EQ(result.errorMessage(), "Unknown parameter: Param 0");
    EXPECT_EQ(rig.parameters[1]->value(), 2.0f);
    EXPECT_EQ(rig.parameters[2]->value(), 3.0f);
    EXPECT_EQ(rig.instance.batchDepth, 0);
}

TEST(PresetLoadingRobustness, RandomAndTruncatedBytesGiveErrorsWithoutHarm) {
    // The default rig has four parameters, matching the four values used below.
    PresetRig rig;
    CollectionPresetLoader loader(rig.collection(), &rig.instance, CollectionPresetLoader::Settings::Load);
    float held = 0.0f;
    // The custom loader's results are not checked; only that it always closes its batch.
    CustomPresetLoader custom("QL2m", &rig.instance, &rig.instance);
    custom.addParameter(*rig.parameters[0]);
    custom.addHeld(held);

    const Bytes valid = presetBytes("QL2m", 2, {1, 2, 3, 4}, settingsBlockBytes({{"AUTHOR", "x"}}));
    for (std::size_t length = 0; length < valid.size(); ++length) {
        const Bytes bytes = prefix(valid, length);
        // The values end at 28; a settings header cut short counts as no block, a block cut short fails.
        const bool loads = length >= 28 && length < 36;
        // Lengths 28 to 35 load; from 36 on the block is cut and fails; the loop stops before the
        // full length.
        EXPECT_EQ(loadBytes(loader, bytes, 2).succeeded(), loads) << length;
        loadBytes(custom, bytes, 2);
        // Cut or not, neither loader may leave a batch open.
        EXPECT_EQ(rig.instance.batchDepth, 0);
    }
    const std::string text = "[Preset]\nSignature=QL2m\nVersion=2\nName=\"A B\"\n[Parameters]\nParam 0=1\n"
                             "[Settings]\nK=\"v w\"\n";
    // Every cut of the text, the whole included, must load or fail without crashing; its result is
    // not checked.
    for (std::size_t length = 0; length <= text.size(); ++length) {
        loadBytes(loader, textBytes(text.substr(0, length)), 2);
        loadBytes(custom, textBytes(text.substr(0, length)));
    }
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        // Lengths run 0 to 63; one seed in three gets a binary header in front and one in three a
        // [Preset] line, so both paths meet garbage after a valid start.
        Bytes bytes = randomBytes(seed % 64, seed);
        if (seed % 3 == 0) bytes = joinBytes({textBytes("QL2m"), Bytes{2, 0, 0, 0}, bytes});
        if (seed % 3 == 1) bytes = joinBytes({textBytes("[Preset]\n"), bytes});
        loadBytes(loader, bytes, 2);
        // Each input is tried with version 2 and with no expectation at all.
        loadBytes(loader, bytes);
        loadBytes(custom, bytes);
        EXPECT_EQ(rig.instance.batchDepth, 0);
    }
    // A count far beyond the stream reads no more than the loader takes.
    Bytes huge = joinBytes({textBytes("QL2m"), Bytes{2, 0, 0, 0}, Bytes{0xff, 0xff, 0xff, 0x7f}});
    // No values follow the count, so the first value read runs out and gives the format error.
    EXPECT_EQ(loadBytes(loader, huge, 2).errorMessage(), "Invalid file format.");
}

} // namespace
