// First-generation presets ("QLum"): the version attempts, the conversion of the old LFOs and envelope
// into XLFOs, EG 1 and slots, keyboard tracking, the constant XLFO, filter removal and the rate curve.
#include "product/V1PresetLoader.h"
#include "persistence/PresetLoading.h"

#include "tests/product/LumenorPresetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace lumenor_preset_test;

// One active slot as the tests compare it; source and target are zero-based because activeSlots
// subtracts 1 from the stored number, so a stored 0 shows as -1.
struct Slot {
    int source;  // number, -1 none
    int target;  // number, -1 none
    float level; // unit value
    bool inverted;
};

// Reads slots 0 to activeCount - 1 in order, so expectations on the vector also check the order in
// which the loader wrote them.
std::vector<Slot> activeSlots(LumenorPlugin& plugin) {
    std::vector<Slot> slots;
    for (int k = 0; k < plugin.slots.activeCount(); ++k) {
        const ModulationSlotParameterSet& slot = *plugin.slots.typedSet(k);
        slots.push_back({slot.source.typedValue() - 1, slot.target.typedValue() - 1,
                         slot.level.unitValueFromInternal(slot.level.value()), slot.inverted.typedValue()});
    }
    return slots;
}

// The level is compared with a tolerance of 1e-6 because it passes through the parameter's unit
// conversion.
void expectSlot(const Slot& slot, int source, int target, float level, bool inverted) {
    EXPECT_EQ(slot.source, source);
    EXPECT_EQ(slot.target, target);
    EXPECT_NEAR(slot.level, level, 1e-6f);
    EXPECT_EQ(slot.inverted, inverted);
}

// Each test gets a new plugin, instance and all-default V1Values; tests that call load twice reuse
// the same plugin, so the second load must replace whatever the first left.
class FirstGeneration : public ::testing::Test {
protected:
    // Serializes the values as a file of the given version holding only count values, then loads
    // it with loadInto into the fixture's plugin and instance.
    ErrorResult load(const V1Values& values, std::int32_t version, int count) {
        return loadInto(plugin, instance, values.bytes(version, count));
    }

    LumenorPlugin plugin;
    PluginPresetInstance instance{plugin};
    V1Values preset;
};

TEST_F(FirstGeneration, TheEntryTablesHoldFiftyThreeAndFiftyNineEntries) {
    V1PresetLoader version0(plugin, instance, 0);
    V1PresetLoader version1(plugin, instance, 1);
    // Version 1 reads six entries more than version 0, and the signature both use is checked once.
    EXPECT_EQ(version0.valueCount(), 53);
    EXPECT_EQ(version1.valueCount(), 59);
    EXPECT_EQ(version1.signature(), "QLum");
    const std::pair<int, const AbstractPluginParameter*> parameters[] = {
        {InputGain, &plugin.inputGain},
        {OutputGain, &plugin.outputGain},
        {Mix, &plugin.mix},
        {Routing, &plugin.routing},
        {Filter1 + Enabled, &plugin.filters.typedSet(0)->enabled},
        {Filter1 + Characteristic, &plugin.filters.typedSet(0)->characteristic},
        {Filter1 + Response, &plugin.filters.typedSet(0)->response},
        {Filter1 + Slope, &plugin.filters.typedSet(0)->slope},
        {Filter1 + Freq, &plugin.filters.typedSet(0)->freq},
        {Filter1 + Peak, &plugin.filters.typedSet(0)->peak},
        {Filter1 + Pan, &plugin.filters.typedSet(0)->pan},
        {Filter2 + Enabled, &plugin.filters.typedSet(1)->enabled},
        {Filter2 + Pan, &plugin.filters.typedSet(1)->pan},
        {EGThreshold, &plugin.egs.typedSet(0)->threshold},
        {EGRelease, &plugin.egs.typedSet(0)->release},
        {ReceiveMidi, &plugin.receiveMidi},
        {AutoMuteStored, &plugin.autoMuteSelfOsc},
    };
    for (const auto& [entry, parameter] : parameters)
        EXPECT_EQ(version1.entryParameter(entry), parameter) << entry;
    // These entries map to no parameter, so a value stored there can only take effect through a
    // conversion.
    for (const int held : {11, 19, 27, 35, 36, 45, 53, 54, 55, 56, 57, 58})
        EXPECT_EQ(version1.entryParameter(held), nullptr) << held;
}

TEST_F(FirstGeneration, AVersionOneFileOfFiftyThreeValuesLoadsOnTheSecondAttempt) {
    // An EG amount on filter 1's frequency, expected to become one slot from EG 1 (source 14) to
    // target 0 at level 0.4.
    preset[amountEntry(0, FreqAmounts, FromEG)] = 0.4f;
    preset[TriggerMode] = 1.0f; // beyond the 53 values: never read
    // Trigger mode 2 is left over in the instance; the load sets it back to normal input because a
    // 53-value file holds no trigger entry.
    plugin.egs.typedSet(0)->triggering.setValue(2.0f, 0);

    // A loader fixed to version 0 refuses the header's version 1 outright; load below still
    // succeeds, on a later attempt with the version-1 table.
    V1PresetLoader version0(plugin, instance, 0);
    const Bytes bytes = preset.bytes(1, 53);
    BinaryMemoryReader reader(bytes);
    EXPECT_EQ(loadPreset(version0, reader, 0).errorMessage(), "Preset version not supported: 1");

    const ErrorResult result = load(preset, 1, 53);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    EXPECT_EQ(plugin.egs.activeCount(), 1);
    EXPECT_EQ(plugin.egs.typedSet(0)->triggering.typedValue(), Triggering::NormalInput)
        << "the held trigger mode stayed 0";
    EXPECT_EQ(plugin.midiSources.activeCount(), 0) << "no keyboard tracking";
    const std::vector<Slot> slots = activeSlots(plugin);
    ASSERT_EQ(slots.size(), 1u);
    expectSlot(slots[0], 14, 0, 0.4f, false);
    // Every batch opened during the load has been closed again.
    EXPECT_EQ(instance.batchDepth, 0);
}

TEST_F(FirstGeneration, PlainValuesAreConverted) {
    // Mix 0.7 reads back as 70, and both pans scale by 3.5 (-0.5 gives -1.75, 1.0 gives 3.5); the
    // gains pass unchanged.
    preset[InputGain] = 3.0f;
    preset[OutputGain] = -4.0f;
    preset[Mix] = 0.7f;
    preset[Filter1 + Pan] = -0.5f;
    preset[Filter2 + Pan] = 1.0f;
    preset[AutoMuteStored] = 0.0f;
    preset[ReceiveMidi] = 1.0f;
    // Values the old format has no entry for are moved off their defaults here, so the
    // expectations show the load resets them: pans, routing mode, audition signal, four filters
    // with changed third and fourth sets, filter delay, two EFs and one XY controller.
    plugin.inputPan.setValue(0.5f, 0);
    plugin.outputPan.setValue(-0.5f, 0);
    plugin.routingMode.setValue(1.0f, 0);
    plugin.auditionSignal.setValue(2.0f, 0);
    plugin.filters.numActiveParameter().setValue(4.0f, 0);
    plugin.filters.typedSet(2)->freq.setValue(0.1f, 0);
    plugin.filters.typedSet(3)->enabled.setValue(1.0f, 0);
    plugin.filters.typedSet(0)->delay.setValue(0.4f, 0);
    plugin.efs.numActiveParameter().setValue(2.0f, 0);
    plugin.xyControllers.numActiveParameter().setValue(1.0f, 0);

    const ErrorResult result = load(preset, 0, 53);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();
    EXPECT_EQ(plugin.inputGain.value(), 3.0f);
    EXPECT_EQ(plugin.outputGain.value(), -4.0f);
    EXPECT_FLOAT_EQ(plugin.mix.value(), 70.0f);
    EXPECT_EQ(plugin.inputPan.value(), 0.0f);
    EXPECT_EQ(plugin.outputPan.value(), 0.0f);
    EXPECT_EQ(plugin.routingMode.value(), 0.0f);
    EXPECT_EQ(plugin.auditionSignal.value(), 0.0f);
    EXPECT_TRUE(plugin.autoMuteSelfOsc.typedValue()) << "stored with the opposite sense";
    EXPECT_EQ(plugin.receiveMidi.value(), 1.0f);
    // The load leaves two filters, both linked, with slope 2 and no delay; sets 2 and 3 return to
    // their defaults (freq 1.0, disabled).
    EXPECT_EQ(plugin.filters.activeCount(), 2);
    for (int f = 0; f < 2; ++f) {
        const FilterParameterSet* filter = plugin.filters.typedSet(f);
        ASSERT_NE(filter, nullptr);
        EXPECT_TRUE(filter->linked.typedValue());
        EXPECT_EQ(filter->delay.value(), 0.0f);
        EXPECT_EQ(filter->slope.value(), 2.0f);
    }
    EXPECT_FLOAT_EQ(plugin.filters.typedSet(0)->pan.value(), -1.75f);
    EXPECT_FLOAT_EQ(plugin.filters.typedSet(1)->pan.value(), 3.5f);
    EXPECT_EQ(plugin.filters.typedSet(2)->freq.value(), 1.0f);
    EXPECT_FALSE(plugin.filters.typedSet(3)->enabled.typedValue());
    EXPECT_EQ(plugin.efs.activeCount(), 0);
    EXPECT_EQ(plugin.xyControllers.activeCount(), 0);
    EXPECT_EQ(plugin.xlfos.activeCount(), 0);
    EXPECT_EQ(plugin.egs.activeCount(), 0);
    EXPECT_EQ(plugin.egs.typedSet(0)->threshold.value(), 0.3f) << "an unused EG 1 returns to its defaults";
    EXPECT_EQ(plugin.slots.activeCount(), 0);
}

TEST_F(FirstGeneration, ASingleFilterInTheOldParallelRoutingHalvesTheMix) {
    // Parallel routing with filter 2 off halves the mix from 100 to 50 and drops the output gain
    // of 5 to 0; with both filters on, both values pass unchanged.
    preset[Routing] = 1.0f;
    preset[Filter2 + Enabled] = 0.0f;
    preset[OutputGain] = 5.0f;
    ASSERT_TRUE(load(preset, 0, 53).succeeded());
    EXPECT_FLOAT_EQ(plugin.mix.value(), 50.0f);
    EXPECT_EQ(plugin.outputGain.value(), 0.0f);

    preset[Filter2 + Enabled] = 1.0f;
    ASSERT_TRUE(load(preset, 0, 53).succeeded());
    EXPECT_FLOAT_EQ(plugin.mix.value(), 100.0f) << "both filters: unchanged";
    EXPECT_EQ(plugin.outputGain.value(), 5.0f);
}

TEST_F(FirstGeneration, AnLfoAmountBecomesAnXLFOAndAnInvertedSlot) {
    // A negative amount becomes level 0.3 with the slot inverted.
    preset[amountEntry(0, PeakAmounts, FromLfo1)] = -0.3f;
    preset[Lfo1 + Rate] = 0.5f;
    preset[Lfo1 + Balance] = 0.2f;
    preset[Lfo1 + Shape] = 0.0f;
    const ErrorResult result = load(preset, 0, 53);
    EXPECT_TRUE(result.succeeded()) << result.errorMessage();

    ASSERT_EQ(plugin.xlfos.activeCount(), 1);
    const std::vector<Slot> slots = activeSlots(plugin);
    ASSERT_EQ(slots.size(), 1u);
    // Source 8 is XLFO 1, and target 2 is filter 1's peak, the target amountEntry(0, PeakAmounts,
    // ...) names.
    expectSlot(slots[0], 8, 2, 0.3f, true);

    const XLFOParameterSet& xlfo = *plugin.xlfos.typedSet(0);
    // Balance 0.2 becomes 0.6; the next test shows the ends +1 and -1 limited to 0.952 and 0.048.
    EXPECT_FLOAT_EQ(xlfo.balance.value(), 0.6f);
    EXPECT_EQ(xlfo.steps.activeCount(), 2);
    EXPECT_EQ(xlfo.steps.typedSet(0)->value.value(), -1.0f) << "a zero shape flag: triangle";
    EXPECT_EQ(xlfo.steps.typedSet(1)->value.value(), 1.0f);
    EXPECT_EQ(xlfo.glide.value(), 1.0f);
    EXPECT_EQ(xlfo.syncMode.value(), 0.0f);
    EXPECT_EQ(xlfo.frequencyOffset.value(), 0.0f);
    // Rate 0.5 maps to about 0.2 + 160 × 0.0269 = 4.504, the same point the rate-curve test
    // checks.
    EXPECT_NEAR(xlfo.frequency.unitValueFromInternal(xlfo.frequency.value()), 0.2 + 160 * 0.0269, 1e-3);
    EXPECT_EQ(plugin.egs.activeCount(), 0);
}

TEST_F(FirstGeneration, LfoShapeBalanceAndSyncConvert) {
    preset[amountEntry(1, FreqAmounts, FromLfo2)] = 0.5f;
    preset[Lfo2 + Shape] = 1.0f;
    preset[Lfo2 + Balance] = 1.0f;
    // Sync type 2 gives sync mode 4 and a frequency offset; changing only the type to 3.9 later
    // changes the offset, so the type feeds the offset.
    preset[Lfo2 + SyncDivision] = 3.7f;
    preset[Lfo2 + SyncType] = 2.0f;
    ASSERT_TRUE(load(preset, 0, 53).succeeded());
    const XLFOParameterSet& xlfo = *plugin.xlfos.typedSet(0);
    EXPECT_EQ(plugin.xlfos.activeCount(), 1);
    EXPECT_FLOAT_EQ(xlfo.balance.value(), 0.952f) << "limited";
    EXPECT_EQ(xlfo.steps.typedSet(0)->value.value(), 0.0f) << "a non-zero shape flag: ramp";
    EXPECT_EQ(xlfo.glide.value(), 0.0f);
    EXPECT_EQ(xlfo.syncMode.value(), 4.0f);
    EXPECT_FLOAT_EQ(xlfo.frequencyOffset.value(), 0.5849625f);
    const std::vector<Slot> slots = activeSlots(plugin);
    ASSERT_EQ(slots.size(), 1u);
    // Target 4 is filter 2's frequency; the positive amount leaves the slot uninverted.
    expectSlot(slots[0], 8, 4, 0.5f, false);

    preset[Lfo2 + SyncType] = 3.9f;
    preset[Lfo2 + Balance] = -1.0f;
    ASSERT_TRUE(load(preset, 0, 53).succeeded());
    EXPECT_FLOAT_EQ(xlfo.frequencyOffset.value(), -0.4150375f);
    EXPECT_FLOAT_EQ(xlfo.balance.value(), 0.048f);
}

TEST_F(FirstGeneration, BothFiltersDisabledLeaveTheFormerFilterTwo) {
    // With both filters off, one disabled filter remains holding filter 2's values (freq 0.3, not
    // 0.7), and the amount on the dropped filter 1 creates neither an XLFO nor a slot.
    preset[Filter1 + Enabled] = 0.0f;
    preset[Filter2 + Enabled] = 0.0f;
    preset[Filter1 + Freq] = 0.7f;
    preset[Filter2 + Freq] = 0.3f;
    preset[amountEntry(0, FreqAmounts, FromLfo1)] = 0.5f; // dropped with its disabled filter
    ASSERT_TRUE(load(preset, 0, 53).succeeded());
    EXPECT_EQ(plugin.filters.activeCount(), 1);
    EXPECT_FLOAT_EQ(plugin.filters.typedSet(0)->freq.value(), 0.3f);
    EXPECT_FALSE(plugin.filters.typedSet(0)->enabled.typedValue());
    EXPECT_EQ(plugin.filters.typedSet(1)->freq.value(), 1.0f) << "the set past the end is reset";
    EXPECT_EQ(plugin.xlfos.activeCount(), 0);
    EXPECT_EQ(plugin.slots.activeCount(), 0);
}

TEST_F(FirstGeneration, ADisabledFirstFilterMovesTheSecondAndItsSlotsUp) {
    // Only filter 1 is off, so filter 2 becomes the single filter and its pan amount's slot
    // targets filter 1's pan, target 1.
    preset[Filter1 + Enabled] = 0.0f;
    preset[Filter2 + Freq] = 0.3f;
    preset[amountEntry(1, PanAmounts, FromLfo1)] = 0.25f;
    ASSERT_TRUE(load(preset, 0, 53).succeeded());
    EXPECT_EQ(plugin.filters.activeCount(), 1);
    EXPECT_FLOAT_EQ(plugin.filters.typedSet(0)->freq.value(), 0.3f);
    EXPECT_TRUE(plugin.filters.typedSet(0)->enabled.typedValue());
    const std::vector<Slot> slots = activeSlots(plugin);
    ASSERT_EQ(slots.size(), 1u);
    expectSlot(slots[0], 8, 1, 0.25f, false);
}

TEST_F(FirstGeneration, KeyboardTrackingBecomesMidiSourceOne) {
    // These are version-1 entries: tracking 1 feeds filter 1's frequency (target 0) and tracking 2
    // filter 2's frequency (target 4), both from MIDI source 1 (source 24) at full level.
    preset[KeyboardTracking1] = 1.0f;
    preset[KeyboardTracking2] = 0.5f; // only exactly 1 counts
    ASSERT_TRUE(load(preset, 1, 59).succeeded());
    EXPECT_EQ(plugin.midiSources.activeCount(), 1);
    EXPECT_EQ(plugin.midiSources.typedSet(0)->input.typedValue(), MidiModSource::MidiInput::KeyTrack);
    std::vector<Slot> slots = activeSlots(plugin);
    ASSERT_EQ(slots.size(), 1u);
    expectSlot(slots[0], 24, 0, 1.0f, false);

    preset[KeyboardTracking2] = 1.0f;
    ASSERT_TRUE(load(preset, 1, 59).succeeded());
    slots = activeSlots(plugin);
    ASSERT_EQ(slots.size(), 2u);
    expectSlot(slots[0], 24, 0, 1.0f, false);
    expectSlot(slots[1], 24, 4, 1.0f, false);

    // Version 0 has no such entries.
    ASSERT_TRUE(load(preset, 0, 53).succeeded());
    EXPECT_EQ(plugin.midiSources.activeCount(), 0);
    EXPECT_EQ(plugin.slots.activeCount(), 0);
}

TEST_F(FirstGeneration, APeakTargetOfTheEnvelopeGetsTheConstantXLFO) {
    // An envelope peak amount needs the constant XLFO as a second source, so each one yields two
    // slots with the same level and inversion, one from XLFO 2 (9) and one from EG 1 (14).
    preset[amountEntry(0, PeakAmounts, FromEG)] = 0.5f;
    preset[amountEntry(1, PeakAmounts, FromEG)] = -0.2f;
    preset[amountEntry(1, FreqAmounts, FromLfo1)] = 0.2f;
    // Sustain 0.6 becomes the constant XLFO's single step of -0.6, with frequency and glide at 0.
    preset[EGSustain] = 0.6f;
    preset[InputGain] = 6.0f;
    preset[TriggerMode] = 0.6f; // rounds to 1: MIDI
    ASSERT_TRUE(load(preset, 1, 59).succeeded());

    ASSERT_EQ(plugin.xlfos.activeCount(), 2);
    const XLFOParameterSet& constant = *plugin.xlfos.typedSet(1);
    EXPECT_EQ(constant.steps.activeCount(), 1);
    EXPECT_FLOAT_EQ(constant.steps.typedSet(0)->value.value(), -0.6f);
    EXPECT_EQ(constant.frequency.value(), 0.0f);
    EXPECT_EQ(constant.glide.value(), 0.0f);

    EXPECT_EQ(plugin.egs.activeCount(), 1);
    // The EG threshold starts from 0.3 and follows the input gain of 6 through the exponential
    // factor written in the expectation.
    EXPECT_NEAR(plugin.egs.typedSet(0)->threshold.value(), 0.3 * std::exp(6.0 * 0.1151292546497023), 1e-6);
    EXPECT_EQ(plugin.egs.typedSet(0)->triggering.typedValue(), Triggering::Midi);

    // Sorted by source, then target: XLFO 1 (8), the constant XLFO 2 (9), EG 1 (14).
    const std::vector<Slot> slots = activeSlots(plugin);
    // Two peak amounts give four slots, plus the LFO slot to filter 2's frequency, ordered by
    // source and then target.
    ASSERT_EQ(slots.size(), 5u);
    expectSlot(slots[0], 8, 4, 0.2f, false);
    expectSlot(slots[1], 9, 2, 0.5f, false);
    expectSlot(slots[2], 9, 6, 0.2f, true);
    expectSlot(slots[3], 14, 2, 0.5f, false);
    expectSlot(slots[4], 14, 6, 0.2f, true);
}

TEST_F(FirstGeneration, UnusedEnvelopesReturnToTheirDefaults) {
    // Three EGs are active with set 2 changed; after the load only EG 1 is active, and set 2's
    // attack is back to 0.
    plugin.egs.numActiveParameter().setValue(3.0f, 0);
    plugin.egs.typedSet(2)->attack.setValue(0.9f, 0);
    preset[amountEntry(0, FreqAmounts, FromEG)] = 0.1f;
    preset[EGAttack] = 0.4f;
    ASSERT_TRUE(load(preset, 0, 53).succeeded());
    EXPECT_EQ(plugin.egs.activeCount(), 1);
    EXPECT_FLOAT_EQ(plugin.egs.typedSet(0)->attack.value(), 0.4f);
    EXPECT_EQ(plugin.egs.typedSet(2)->attack.value(), 0.0f);
}

TEST_F(FirstGeneration, AVersionZeroEnvelopeFollowsTheInputWhateverTheInstanceHadBefore) {
    // Trigger mode 2 left in the instance is replaced by normal input, since version 0 has no
    // trigger entry to read.
    preset[amountEntry(1, FreqAmounts, FromEG)] = 0.3f;
    plugin.egs.typedSet(0)->triggering.setValue(2.0f, 0);
    ASSERT_TRUE(load(preset, 0, 53).succeeded());
    EXPECT_EQ(plugin.egs.activeCount(), 1);
    EXPECT_EQ(plugin.egs.typedSet(0)->triggering.typedValue(), Triggering::NormalInput);
}

TEST(FirstGenerationRate, TheOldRateKnobMapsThroughTheXLFORateCurve) {
    LumenorPlugin plugin;
    const FloatPluginParameter& frequency = plugin.xlfos.typedSet(0)->frequency;
    // hz turns a converted position into the frequency parameter's unit value, so the expectations
    // below read in that unit.
    const auto hz = [&](float oldRate) {
        return frequency.unitValueFromInternal(V1PresetLoader::convertedRate(oldRate));
    };
    // Rate 0.5 gives position 0.517117, which the frequency curve reads as 4.504.
    EXPECT_NEAR(V1PresetLoader::convertedRate(0.5f), 0.517117f, 1e-5f);
    EXPECT_NEAR(hz(0.5f), 4.504f, 1e-3f);
    EXPECT_NEAR(hz(0.9f), 0.2f + 160.0f * 0.2193f, 0.01f);
    // Old rates at or below 0 give the bottom of the range, 0.2, and rates at or above 1 give the
    // top, about 160.2; NaN converts like 0.
    EXPECT_NEAR(hz(0.0f), 0.2f, 1e-4f);
    EXPECT_NEAR(hz(-1.0f), 0.2f, 1e-4f);
    EXPECT_NEAR(hz(1.0f), 160.2f, 0.05f);
    EXPECT_NEAR(hz(5.0f), 160.2f, 0.05f);
    EXPECT_EQ(V1PresetLoader::convertedRate(std::nanf("")), V1PresetLoader::convertedRate(0.0f));
    // Over 101 steps from 0 to 1 the position never falls and never exceeds 0.98.
    float previous = -1.0f;
    for (int i = 0; i <= 100; ++i) {
        const float position = V1PresetLoader::convertedRate(static_cast<float>(i) / 100.0f);
        EXPECT_GE(position, previous) << "monotonic";
        EXPECT_LE(position, 0.98f);
        previous = position;
    }
}

// Each valid file must load while every shorter prefix fails; the fuzzed files below may fail, but
// none may leave a batch open.
TEST(PresetRobustness, RandomAndTruncatedBytesIntoEveryLoaderGiveErrors) {
    LumenorPlugin plugin;
    PluginPresetInstance instance(plugin);
    V1Values values;
    values[amountEntry(0, PeakAmounts, FromEG)] = 0.5f;
    values[amountEntry(0, FreqAmounts, FromLfo1)] = 0.5f;
    values[KeyboardTracking1] = 1.0f;
    std::vector<float> whole(709, 0.5f);
    const std::vector<Bytes> valid = {values.bytes(1, 59), values.bytes(0, 53), version1Preset({}),
                                      preset_test::presetBytes("QL2m", 2, whole)};
    for (const Bytes& bytes : valid) {
        EXPECT_TRUE(loadInto(plugin, instance, bytes).succeeded());
        // Prefix lengths grow by 1 + length / 16: single bytes up to 16, then steps of 2 up to 32,
        // then 3, so every short prefix is tried while long files stay quick.
        for (std::size_t length = 0; length < bytes.size(); length += 1 + length / 16)
            EXPECT_FALSE(loadInto(plugin, instance, prefix(bytes, length)).succeeded()) << length;
    }
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        // The tail is a multiple of four bytes up to 316, placed after the signature and two
        // four-byte fields whose first bytes are seed % 3 and seed.
        Bytes tail = randomBytes(4 * (seed % 80), seed);
        const char* signatures[] = {"QLum", "QL2m", "[Pre"};
        Bytes bytes = joinBytes(
            {textBytes(signatures[seed % 3]),
             Bytes{static_cast<std::uint8_t>(seed % 3), 0, 0, 0, static_cast<std::uint8_t>(seed), 0, 0, 0},
             tail});
        // Results are ignored here; these inputs only have to return and close every batch.
        loadInto(plugin, instance, bytes);
        loadInto(plugin, instance, randomBytes(seed, seed + 1000));
        for (const int version : {0, 1}) {
            // Fixed-version loaders are driven straight on the same bytes, without the version
            // attempts.
            V1PresetLoader loader(plugin, instance, version);
            BinaryMemoryReader reader(bytes);
            loadPreset(loader, reader, version);
        }
        EXPECT_EQ(instance.batchDepth, 0);
    }
    // NaN and huge values in held entries convert without harm.
    V1Values odd;
    // Entries 11 to 45 alternate NaN at odd entries and 1e30 at even ones, which includes the held
    // entries 11, 19, 27, 35, 36 and 45.
    for (int entry = 11; entry <= 45; ++entry)
        odd[entry] = entry % 2 ? std::nanf("") : 1e30f;
    odd[TriggerMode] = std::nanf("");
    odd[KeyboardTracking1] = 1.0f;
    EXPECT_TRUE(loadInto(plugin, instance, odd.bytes(1, 59)).succeeded());
    // However odd the amounts, the slot count stays within 24.
    EXPECT_LE(plugin.slots.activeCount(), 24);
}

} // namespace
