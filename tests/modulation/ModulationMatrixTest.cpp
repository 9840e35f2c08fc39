// Tests of the modulation matrix with the product's description and simple test sources: connection
// states and the loop test, depths per target and source kind, inversion, clamping, constant
// propagation, the controller's slot operations and the level/pan targets.
#include "modulation/ModulationMatrix.h"
#include "modulation/FloatParameter.h"
#include "modulation/LevelPanTarget.h"
#include "modulation/ModulationMatrixController.h"
#include "product/LumenorModulation.h"
#include "wave/Source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Kind = ModulationMatrix::SourceKind;

// Stands in for every product source: each sample is `at(i)` for its index within the block, and
// the block's Constant flag follows `constant`. A test can swap both while running, through the
// rig's `sources`.
class TestSource : public wave::Source {
public:
    std::function<float(int)> at;
    // Kept in step with `at` by hand. Tests that install a ramp also clear this, so the flag never
    // marks as constant a block whose samples differ.
    bool constant;
    int produced = 0;
    TestSource(wave::Environment& environment, float value)
        : wave::Source(environment), at([value](int) { return value; }), constant(true) {}
    TestSource(wave::Environment& environment, std::function<float(int)> f)
        : wave::Source(environment), at(std::move(f)), constant(false) {}
    // The index restarts at 0 in every block, so a ramp such as i / 64 repeats per 64-sample block
    // rather than running on. The flags are overwritten, not merged.
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        ++produced;
        for (int i = 0; i < count; ++i)
            block->data[i] = at(i);
        block->flags = constant ? wave::BasicBlock<float>::Constant : 0;
    }
};

// Source numbers of the product: XY 0–7, XLFO 8–13, EG 14–19, EF 20–23, MIDI 24–33.
constexpr int xlfo1 = 8, xlfo2 = 9, eg1 = 14, ef1 = 20, midi1 = 24, xy1 = 0;
// Targets: Filter 1 Freq 0, Peak 2; XLFO k Frequency 16 + 4k; slot levels from 89.
constexpr int filter1Freq = 0, filter1Peak = 2, xlfo1Frequency = 16, xlfo2Frequency = 20, levels = 89;

// Builds the product's matrix on one environment, registers one test source per source number and
// sets every slot level to 1. Members are initialised in declaration order, so `controller` is
// bound to a `matrix` that is already constructed.
struct MatrixRig {
    wave::Environment environment;
    ModulationMatrix matrix;
    std::vector<std::unique_ptr<TestSource>> sources;
    ModulationMatrix::InternalController controller{matrix};

    MatrixRig() : matrix(environment, lumenorMatrixDescription()) {
        environment.setSampleRate(48000.0f);
        // Every source a constant 1 unless a test replaces it.
        for (int s = 0; s < matrix.sourceCount(); ++s) {
            // Source number s gets the s-th test source, so `sources[eg1]` is the one the matrix
            // reads for EG 1.
            sources.push_back(std::make_unique<TestSource>(environment, 1.0f));
            matrix.registerSource(s, sources.back().get(), 0);
        }
        // Slot k's level is target levels + k. At level 1 a connection adds its full depth, and
        // tests lower the level to scale the contribution.
        for (int slot = 0; slot < matrix.slotCount(); ++slot)
            matrix.setBaseValue(levels + slot, 1.0f);
    }
    // Source first, then target. Outside an update each setter takes effect at once, so a test can
    // read the connection state right after.
    void connect(int slot, int source, int target) {
        matrix.setSlotSource(slot, source);
        matrix.setSlotTarget(slot, target);
    }
    // One whole frame for a single target: begin the frame, pull `count` samples from the target's
    // producer, then advance so the next render is a new frame. Callers read the returned block
    // after the advance.
    const wave::BasicBlock<float>* render(int target, int count = 64) {
        environment.beginFrame();
        const wave::BasicBlock<float>* block = wave::pullBlock(*matrix.targetProducer(target), count);
        environment.advance(count, false);
        return block;
    }
};

TEST(ModulationMatrix, SourcesNeverModulateThemselvesOrEachOther) {
    MatrixRig rig;
    // An XLFO on its own Frequency target would feed back on itself, so the slot stays Inactive.
    rig.connect(0, xlfo1, xlfo1Frequency);
    EXPECT_EQ(rig.matrix.connection(0).state, ModulationMatrix::Inactive) << "an XLFO on its own frequency";
    rig.connect(0, xlfo1, xlfo2Frequency);
    EXPECT_EQ(rig.matrix.connection(0).state, ModulationMatrix::Global);
    // Slot 0 still sends XLFO 1 to XLFO 2's Frequency, so this closes a two-slot loop. Both slots
    // go Inactive, not only the newer one.
    rig.connect(1, xlfo2, xlfo1Frequency);
    EXPECT_EQ(rig.matrix.connection(0).state, ModulationMatrix::Inactive)
        << "mutual modulation: both refused";
    EXPECT_EQ(rig.matrix.connection(1).state, ModulationMatrix::Inactive);
    // Removing slot 1's source re-evaluates the other slots too, so slot 0 becomes Global again
    // without being touched.
    rig.matrix.setSlotSource(1, -1);
    EXPECT_EQ(rig.matrix.connection(0).state, ModulationMatrix::Global)
        << "the loop gone, the first works again";
    rig.connect(3, eg1, levels + 3);
    EXPECT_EQ(rig.matrix.connection(3).state, ModulationMatrix::Inactive) << "a slot on its own level";
    // Slot 4 drives slot 5's level. Slot 5 is first aimed at Filter 1 Freq, which closes no loop,
    // so slot 4 is Global.
    rig.connect(4, eg1, levels + 5);
    rig.connect(5, xlfo2, filter1Freq);
    EXPECT_EQ(rig.matrix.connection(4).state, ModulationMatrix::Global) << "a slot on another slot's level";
    // Now slot 5 (EG 2) drives slot 4's level while slot 4 drives slot 5's. That is a loop through
    // level targets, so slot 4 turns Inactive.
    rig.connect(5, eg1 + 1, levels + 4);
    EXPECT_EQ(rig.matrix.connection(4).state, ModulationMatrix::Inactive)
        << "two slots on each other's level";
    // The bypass is set before the slot is connected and still holds once the source and target
    // arrive.
    rig.matrix.setSlotBypassed(2, true);
    rig.connect(2, ef1, filter1Peak);
    EXPECT_EQ(rig.matrix.connection(2).state, ModulationMatrix::Inactive) << "bypassed";
}

// Runs one sequence of changes twice: inside two nested updates on `batched`, and immediately on
// `direct`. The direct rig briefly passes through a loop. The batched one is evaluated only when
// the outermost update ends, and both must end with the same states, depths and rendered output.
TEST(ModulationMatrix, ChangesInsideAnUpdateTakeEffectTogetherAtItsEnd) {
    MatrixRig batched, direct;
    batched.matrix.beginUpdate();
    batched.matrix.beginUpdate();
    for (MatrixRig* rig : {&batched, &direct}) {
        rig->connect(0, xlfo1, xlfo2Frequency);
        rig->connect(1, xlfo2, xlfo1Frequency); // for a moment, a loop
        rig->matrix.setSlotSource(1, -1);
        rig->connect(2, eg1, filter1Freq);
        rig->matrix.setSlotInverted(2, true);
    }
    EXPECT_EQ(batched.matrix.connection(0).state, ModulationMatrix::Inactive) << "nothing before the end";
    batched.matrix.endUpdate();
    EXPECT_EQ(batched.matrix.connection(0).state, ModulationMatrix::Inactive) << "only the outermost end counts";
    batched.matrix.endUpdate();
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(batched.matrix.connection(slot).state, direct.matrix.connection(slot).state) << slot;
        // Depths are compared bit for bit. NaN on both sides counts as equal, since NaN never
        // equals itself.
        const float a = batched.matrix.connection(slot).depth, b = direct.matrix.connection(slot).depth;
        EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << slot << ": " << a << " against " << b;
    }
    EXPECT_EQ(batched.matrix.connection(0).state, ModulationMatrix::Global);
    // Slot 2 (EG 1, inverted, on Filter 1 Freq) is the only slot feeding this target, so the
    // render checks that the inversion survived the batching.
    const float batchedValue = batched.render(filter1Freq)->data[0];
    EXPECT_EQ(batchedValue, direct.render(filter1Freq)->data[0]);
}

// Each row checks `depth(target, kind)` for six source kinds against the product's table. In most
// rows the EF column is double the XY column.
TEST(ModulationMatrix, DepthsFollowTheTargetAndSourceKinds) {
    // Depth by source kind: XY, XLFO, EG, EF, MIDI, snapped XLFO.
    struct Row {
        int target;
        float depth[6];
    };
    const Row rows[] = {
        {0, {10, 6.3f, 10, 20, 10, 1}},
        {5, {7, 6.3f, 10, 14, 7, 7}},
        {10, {1, 0.4f, 0.4f, 2, 1, 1}},
        {15, {50, 50, 50, 100, 50, 50}},
        {20, {25, 25, 25, 50, 25, 25}},
        {21, {1, 0.5f, 1, 1.5f, 1, 1}},
        {22, {2, 2, 2, 4, 2, 2}},
        {23, {6.25f, 6.25f, 6.25f, 12.5f, 6.25f, 6.25f}},
        {46, {1.5f, 1.5f, 1.5f, 3, 1.5f, 1.5f}},
        {47, {2.5f, 2.5f, 2.5f, 5, 2.5f, 2.5f}},
        {48, {1, 1, 1, 2, 1, 1}},
        {49, {2.5f, 2.5f, 2.5f, 5, 2.5f, 2.5f}},
        {50, {9.5f, 9.5f, 9.5f, 19, 9.5f, 9.5f}},
        {51, {2.5f, 2.5f, 2.5f, 5, 2.5f, 2.5f}},
        {78, {0.4995f, 0.4995f, 0.4995f, 0.999f, 0.4995f, 0.4995f}},
        {79, {2.475f, 2.475f, 2.475f, 4.95f, 2.475f, 2.475f}},
        {86, {63.0799f, 63.0799f, 63.0799f, 126.159775f, 63.0799f, 63.0799f}},
        {88, {2, 2, 2, 4, 2, 2}},
        {100, {1, 1, 1, 2, 1, 1}},
    };
    // Column order of `depth` in each Row.
    const Kind kinds[] = {Kind::XYController,     Kind::XLFO,       Kind::EnvelopeGenerator,
                          Kind::EnvelopeFollower, Kind::MidiSource, Kind::SnappedXLFO};
    MatrixRig rig;
    for (const Row& row : rows)
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(rig.matrix.depth(row.target, kinds[k]), row.depth[k])
                << "target " << row.target << " kind " << static_cast<int>(kinds[k]);
    // A live connection applies it: EF 1 on Filter 1 Freq at level 0.5 adds 0.5 · 20 octaves (clamped).
    rig.matrix.setBaseValue(filter1Freq, 5.0f);
    // Traced: base 5, slot 0 at level 0.1 and EF depth 20 (row 0, EF column), so the target
    // renders 5 + 0.1 · 20 = 7.
    rig.matrix.setBaseValue(levels, 0.1f);
    rig.connect(0, ef1, filter1Freq);
    // The connection takes its depth from the same table when it is made.
    EXPECT_FLOAT_EQ(rig.matrix.connection(0).depth, 20.0f);
    EXPECT_NEAR(rig.render(filter1Freq)->data[0], 5.0f + 0.1f * 20.0f, 1e-5f);
}

// XLFO 1 on Filter 1 Freq first takes the XLFO depth 6.3. Switching the source's kind to snapped
// re-reads the table for the slot that is already connected, giving 1 from the snapped column.
TEST(ModulationMatrix, SnappingAnXlfoChangesItsDepth) {
    MatrixRig rig;
    rig.connect(0, xlfo1, filter1Freq);
    EXPECT_FLOAT_EQ(rig.matrix.connection(0).depth, 6.3f);
    rig.matrix.setSourceKind(xlfo1, Kind::SnappedXLFO);
    EXPECT_FLOAT_EQ(rig.matrix.connection(0).depth, 1.0f) << "one octave: 25 snap levels are semitones";
}

TEST(ModulationMatrix, InversionNegatesTheContributionAndRangesTheLevelBelowZero) {
    MatrixRig rig;
    rig.matrix.setBaseValue(filter1Peak, 0.5f);
    rig.matrix.setBaseValue(levels, 0.25f);
    rig.connect(0, eg1, filter1Peak);
    EXPECT_NEAR(rig.render(filter1Peak)->data[0], 0.5f + 0.25f * 0.4f, 1e-6f);
    rig.matrix.setSlotInverted(0, true);
    // Inverting slot 0 moves its level target's range to [−0.4, 0], the negated depth. The render
    // right after already reflects it.
    const ModulationMatrix::Target& level = rig.matrix.target(levels);
    EXPECT_FLOAT_EQ(level.minimum, -0.4f);
    EXPECT_FLOAT_EQ(level.maximum, 0.0f);
    EXPECT_NEAR(rig.render(filter1Peak)->data[0], 0.5f - 0.25f * 0.4f, 1e-6f) << "the depth applies at once";
}

// EF 1 at full level adds its depth of 20 to base 16. The expected samples are neither 36 nor −4,
// which shows the sum is held inside the target's range after the contribution is applied.
TEST(ModulationMatrix, ModulatedOutputIsClampedToTheTargetRange) {
    MatrixRig rig;
    rig.matrix.setBaseValue(filter1Freq, 16.0f);
    rig.connect(0, ef1, filter1Freq);
    EXPECT_FLOAT_EQ(rig.render(filter1Freq)->data[0], 16.2064f);
    rig.matrix.setSlotInverted(0, true);
    // This first render after inverting is discarded. Only the next frame's output is checked.
    rig.render(filter1Freq);
    EXPECT_FLOAT_EQ(rig.render(filter1Freq)->data[0], 2.2666f);
}

TEST(ModulationMatrix, ConstantInputsRenderOneConstantSampleOtherwiseEverySample) {
    MatrixRig rig;
    rig.matrix.setBaseValue(filter1Peak, 0.2f);
    // With no slot on the target, the producer hands back the target bus's own block, compared by
    // address.
    EXPECT_EQ(rig.render(filter1Peak), &rig.matrix.target(filter1Peak).bus->block)
        << "unmodulated: the base itself";
    rig.connect(0, eg1, filter1Peak);
    rig.connect(1, midi1, filter1Peak);
    const wave::BasicBlock<float>* out = rig.render(filter1Peak);
    EXPECT_TRUE(out->isConstant());
    // Both inputs are constant test sources, so the summed output stays flagged constant.
    EXPECT_FLOAT_EQ(out->data[0], 1.0f) << "0.2 + 0.4 + 1 clamped at 1";
    // Slot 0 at level 0.25 and slot 1 at level 0 leave only EG 1's contribution.
    rig.matrix.setBaseValue(levels, 0.25f);
    rig.matrix.setBaseValue(levels + 1, 0.0f);
    rig.environment.notify(wave::Environment::ParameterJump); // the levels take their values at once
    // EG 1 now ramps i / 64 in every block and no longer flags its block constant, so the output
    // must be rendered per sample.
    rig.sources[eg1]->at = [](int i) { return static_cast<float>(i) / 64.0f; };
    rig.sources[eg1]->constant = false;
    out = rig.render(filter1Peak);
    EXPECT_FALSE(out->isConstant());
    // For example, sample 32: 0.2 + 0.25 · 0.4 · 0.5 = 0.25.
    for (int i = 0; i < 64; ++i)
        ASSERT_NEAR(out->data[i], 0.2f + 0.25f * 0.4f * static_cast<float>(i) / 64.0f, 1e-6f);
}

TEST(ModulationMatrix, ConnectedInputReadsWhatTheTargetProducerRenders) {
    // One rig's input reads the target through connectInput, which skips the producer while no slot
    // modulates it; the other pulls the producer. Through a base change after a long quiet stretch (which
    // must glide), a slot coming and going and a base change while modulated, both read the same samples.
    MatrixRig shortcut, pulled;
    // The parameter lives in the shortcut rig's environment and is attached to Filter 1 Peak. It
    // is all the shortcut rig reads.
    FloatParameter input(shortcut.environment, 0.0f);
    shortcut.matrix.connectInput(filter1Peak, input);
    // Kept so `lastFrame` can show whether the shortcut pulled the producer in the current frame.
    wave::Producer& skipped = *shortcut.matrix.targetProducer(filter1Peak);
    for (MatrixRig* rig : {&shortcut, &pulled}) {
        rig->matrix.setBaseValue(filter1Peak, 0.25f);
        rig->sources[eg1]->at = [](int i) { return static_cast<float>(i) / 64.0f; };
        rig->sources[eg1]->constant = false;
    }
    // Schedule per 64-sample block: 300 quiet blocks, then base to 0.75 at 300, EG 1 connected at
    // 320, base to 0.5 while modulated at 330, slot emptied at 360 and base to 0.1 at 370.
    for (int b = 0; b < 400; ++b) {
        for (MatrixRig* rig : {&shortcut, &pulled}) {
            if (b == 300) rig->matrix.setBaseValue(filter1Peak, 0.75f);
            if (b == 320) rig->connect(0, eg1, filter1Peak);
            if (b == 330) rig->matrix.setBaseValue(filter1Peak, 0.5f);
            if (b == 360) rig->matrix.setSlotSource(0, -1);
            if (b == 370) rig->matrix.setBaseValue(filter1Peak, 0.1f);
        }
        shortcut.environment.beginFrame();
        pulled.environment.beginFrame();
        const wave::BasicBlock<float>* a = input.pull(64);
        const wave::BasicBlock<float>* e = wave::pullBlock(*pulled.matrix.targetProducer(filter1Peak), 64);
        const bool modulated = b >= 320 && b < 360;
        // The producer ran in this frame exactly while a slot modulates the target, blocks 320 to
        // 359.
        EXPECT_EQ(skipped.lastFrame == shortcut.environment.frameCounter, modulated) << "block " << b;
        ASSERT_EQ(a->isConstant(), e->isConstant()) << "block " << b;
        // A constant block is compared only at its first sample.
        for (int i = 0; i < (e->isConstant() ? 1 : 64); ++i)
            ASSERT_EQ(a->data[i], e->data[i]) << "block " << b << ", sample " << i;
        if (b == 300) EXPECT_FALSE(a->isConstant()) << "a change after a quiet stretch glides";
        shortcut.environment.advance(64, false);
        pulled.environment.advance(64, false);
    }
}

TEST(ModulationMatrix, ControllerFindsClearsSwapsAndSortsSlots) {
    MatrixRig rig;
    ModulationMatrix::Controller& c = rig.controller;
    // A fresh rig has every slot empty, so the first slot is free.
    EXPECT_EQ(c.findFreeSlot(), 0);
    rig.connect(0, ef1, filter1Peak);
    rig.connect(1, xlfo1, xlfo1Frequency); // refused
    // Every slot from 2 on gets a working MIDI 1 → Filter 1 Freq connection, which leaves slot 1
    // as the only inactive one.
    for (int k = 2; k < c.slotCount(); ++k)
        rig.connect(k, midi1, filter1Freq);
    EXPECT_EQ(c.findFreeSlot(), 1) << "no empty slot: the first inactive one";
    // Clearing empties the source (−1) and zeroes the level, even though the rig had set every
    // level to 1.
    c.clearSlot(1);
    EXPECT_EQ(c.source(1), -1);
    EXPECT_EQ(c.level(1), 0.0f);
    EXPECT_EQ(c.findFreeSlot(), 1);

    // Slot 2 modulates slot 0's level; swapping 0 and 3 moves that level modulation along.
    c.setTarget(2, levels + 0);
    c.setLevel(0, 0.7f);
    // The swap moves source, target and level together. It also rewrites any slot aimed at a
    // swapped slot's level: slot 2's target follows from levels + 0 to levels + 3.
    c.swapSlots(0, 3);
    EXPECT_EQ(c.source(3), ef1);
    EXPECT_EQ(c.target(3), filter1Peak);
    EXPECT_FLOAT_EQ(c.level(3), 0.7f);
    EXPECT_EQ(c.target(2), levels + 3);

    MatrixRig sorted;
    // Pairs of (source, target), where −1 means none.
    const std::pair<int, int> slots[] = {{-1, 5}, {eg1, 3}, {xlfo2, -1}, {xlfo2, 2}, {xy1, 9}, {eg1, 1}};
    for (int k = 0; k < 6; ++k)
        sorted.connect(k, slots[k].first, slots[k].second);
    // Sorts the first six slots by source number ascending, with no source last. Within one source
    // it sorts by target ascending, with no target last, as xlfo2's (2, −1) and eg1's (1, 3) show.
    sorted.controller.sortSlots(6);
    const std::pair<int, int> expected[] = {{xy1, 9}, {xlfo2, 2}, {xlfo2, -1}, {eg1, 1}, {eg1, 3}, {-1, 5}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(sorted.controller.source(k), expected[k].first) << "slot " << k;
        EXPECT_EQ(sorted.controller.target(k), expected[k].second) << "slot " << k;
    }
}

TEST(LevelPanTarget, LawsPerChannelAndTheSmoothedBasePath) {
    struct Case {
        LevelPanTarget::Mode mode;
        float level, pan, left, right;
    };
    using M = LevelPanTarget::Mode;
    // The additive case gives level ± pan: 10 + 1.5 on the left and 10 − 1.5 on the right. The
    // gain cases fit left = level · (1 − pan) for pan ≥ 0 and right = level · (1 + pan) for pan <
    // 0, with the other side keeping the full level. For example, pan −0.25 gives 2 · 0.75 = 1.5
    // on the right.
    for (const Case c : {Case{M::Additive, 10.0f, 1.5f, 11.5f, 8.5f}, Case{M::Gain, 2.0f, 0.5f, 1.0f, 2.0f},
                         Case{M::Gain, 2.0f, -0.25f, 2.0f, 1.5f}, Case{M::Gain, 2.0f, 1.0f, 0.0f, 2.0f}}) {
        MatrixRig rig;
        // Additive mode uses Filter 1 Freq and target 1 as its level and pan inputs. Gain mode
        // uses targets 84 and 85.
        const int level = c.mode == M::Additive ? filter1Freq : 84, pan = c.mode == M::Additive ? 1 : 85;
        LevelPanTarget target(rig.matrix, level, pan, c.mode);
        rig.matrix.setBaseValue(level, c.level);
        rig.matrix.setBaseValue(pan, c.pan);
        rig.environment.beginFrame();
        // Output 0 is the left channel and output 1 the right, both pulled in the same frame.
        const auto* left = wave::pullBlock(target.voices().output(0), 32);
        const auto* right = wave::pullBlock(target.voices().output(1), 32);
        EXPECT_FLOAT_EQ(left->data[0], c.left) << "base path, mode " << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(right->data[0], c.right);
        rig.environment.advance(32, false);
        // With a connection the targets' outputs are combined per sample: the EF adds level·depth to the pan.
        rig.matrix.setBaseValue(levels, 0.0f);
        rig.connect(0, ef1, pan);
        rig.environment.beginFrame();
        left = wave::pullBlock(target.voices().output(0), 32);
        EXPECT_FLOAT_EQ(left->data[0], c.left) << "modulated path, level 0";
        rig.environment.advance(32, false);
    }
    // Running: a base change glides instead of jumping.
    MatrixRig rig;
    LevelPanTarget target(rig.matrix, 84, 85, M::Gain);
    // Two frames run at this level before the pan changes, so the change happens on a target that
    // is already running.
    rig.matrix.setBaseValue(84, 1.0f);
    for (int f = 0; f < 2; ++f) {
        rig.environment.beginFrame();
        wave::pullBlock(target.voices().output(0), 32);
        rig.environment.advance(32, false);
    }
    rig.matrix.setBaseValue(85, 1.0f);
    rig.environment.beginFrame();
    const auto* left = wave::pullBlock(target.voices().output(0), 32);
    // The pan 1 case shows the left gain ends at 0. After 32 samples it has dropped below 1 but is
    // still above 0.5.
    EXPECT_GT(left->data[31], 0.5f) << "the left gain fades towards 0 rather than jumping";
    EXPECT_LT(left->data[31], 1.0f);
}

} // namespace
