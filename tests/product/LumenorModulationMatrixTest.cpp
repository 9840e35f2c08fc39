// The product's matrix end to end: slot edits through the model's slot parameters (removing a source set
// deletes and renumbers slots), the processor's parameter copy driving its matrix, and the modulation
// offsets and source values travelling to the model with the display data.
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "product/LumenorPlugin.h"
#include "product/LumenorProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int xlfo2 = 9, xlfo3 = 10, eg1 = 14, ef1 = 20;
constexpr int filter1Freq = 0, filter1Peak = 2;

TEST(LumenorModulationMatrix, RemovingASourceDeletesItsSlotsAndRenumbersTheLaterOnes) {
    LumenorPlugin plugin;
    ModMatrixParamController& slots = plugin.matrixController();
    plugin.xlfos.numActiveParameter().setValue(3.0f, 0);
    plugin.slots.numActiveParameter().setValue(3.0f, 0);
    const struct { int source, target; } edits[] = {{xlfo2, filter1Freq}, {xlfo3, filter1Peak}, {eg1, 5}};
    for (int k = 0; k < 3; ++k) {
        slots.setSource(k, edits[k].source);
        slots.setTarget(k, edits[k].target);
    }
    slots.setLevel(1, 0.8f);
    plugin.xlfos.removeSet(1); // XLFO 2 of 3

    EXPECT_EQ(plugin.xlfos.activeCount(), 2);
    ASSERT_EQ(slots.slotCount(), 2) << "the slot that used XLFO 2 is gone";
    EXPECT_EQ(slots.source(0), xlfo2) << "XLFO 3 is now XLFO 2";
    EXPECT_EQ(slots.target(0), filter1Peak);
    EXPECT_FLOAT_EQ(slots.level(0), 0.8f);
    EXPECT_EQ(slots.source(1), eg1);
    EXPECT_EQ(slots.target(1), 5);
}

TEST(LumenorModulationMatrix, SortingThroughTheParametersOrdersBySourceThenTarget) {
    LumenorPlugin plugin;
    ModMatrixParamController& slots = plugin.matrixController();
    plugin.slots.numActiveParameter().setValue(3.0f, 0);
    slots.setSource(0, ef1);
    slots.setTarget(0, filter1Peak);
    slots.setSource(1, eg1);
    slots.setTarget(1, filter1Freq);
    slots.setTarget(2, 3); // no source: last
    slots.sortSlots(3);
    EXPECT_EQ(slots.source(0), eg1);
    EXPECT_EQ(slots.source(1), ef1);
    EXPECT_EQ(slots.source(2), -1);
    EXPECT_EQ(slots.target(2), 3);
    EXPECT_TRUE(slots.isActive(0));
    EXPECT_FALSE(slots.isActive(2));
}

TEST(LumenorModulationMatrix, ProcessorFollowsItsSlotParametersAndReportsOffsetsForDisplays) {
    auto processor = GenericPluginProcessor::create<LumenorProcessor>(1);
    processor->environment().setSampleRate(48000.0f);
    // Host automation of the processor's copy: XY 1 Hor at 0.5 drives Filter 1 Peak through slot 1 at
    // level 1 (the XY depth on a peak is 1).
    constexpr int xy1Horizontal = 0;
    ModulationSlotParameterSet& slot = *processor->slots.typedSet(0);
    processor->slots.numActiveParameter().setValue(1.0f, 1);
    slot.source.setValue(slot.source.internalFromUnitValue(xy1Horizontal + 1.0f), 1);
    slot.target.setValue(slot.target.internalFromUnitValue(filter1Peak + 1.0f), 1);
    slot.level.setValue(1.0f, 1);
    processor->filters.typedSet(0)->peak.setValue(0.25f, 1);
    processor->xyControllers.typedSet(0)->hor.setValue(0.5f, 1);

    std::vector<float> input(256, 0.1f), left(256), right(256);
    const float* inputs[4] = {input.data(), input.data(), input.data(), input.data()};
    float* outputs[2] = {left.data(), right.data()};
    auto run = [&] {
        uint32_t status = 0;
        processor->process(inputs, 4, outputs, 2, 256, status);
    };
    run();
    EXPECT_EQ(processor->matrix().connection(0).state, ModulationMatrix::Global);

    std::vector<std::uint8_t> bytes;
    BinaryMemoryWriter first(bytes);
    processor->writeDisplayData(first); // a request: display values are computed from now on
    for (int i = 0; i < 4; ++i)
        run();
    bytes.clear();
    BinaryMemoryWriter writer(bytes);
    processor->writeDisplayData(writer);
    ASSERT_EQ(bytes.size(), 4u + 4 * 8 + 4 * (113 + 34 + 2 * 34)) << "offsets, source values, two details each";

    LumenorPlugin plugin;
    BinaryMemoryReader reader(bytes);
    plugin.receiveDisplayData(reader);
    EXPECT_NEAR(plugin.targetOffset(filter1Peak), 0.5f, 1e-5f) << "0.25 + 0.5 · 1";
    EXPECT_EQ(plugin.targetOffset(filter1Freq), 0.0f);
    EXPECT_FLOAT_EQ(plugin.sourceValue(xy1Horizontal), 0.75f) << "an XY position shows as (v + 1)/2";
}

} // namespace
