// Tests of the filter node: how it splits blocks into coefficient runs, its dry/wet paths, the contiguity
// reset, the auto-mute gate, the shared four-lane pass, and characteristic switching.
#include "dsp/FilterUnitRig.h"

#include "dsp/GenericFilter.h"
#include "dsp/MultiDesignFilter.h"
#include "dsp/ParallelFilterUnit.h"
#include "wave/Source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Response = GenericFilter::Response;
using Slope = GenericFilter::Slope;

// A unit that doubles its input and records what the node asks of it.
class RecordingUnit : public GenericFilter::ParallelFilterUnit {
public:
    // One computeCoefficients call as recorded, with the lane and run it was for.
    struct Call {
        int lane, run;
        float frequency, peak, drive;
    };
    std::vector<Call> calls;
    int resets = 0;
    int prepares = 0;
    int singleProcesses = 0;
    int laneProcesses = 0;
    // Counts resetLane calls for each of the four lanes.
    int laneResets[4] = {};
    // Returned by supportsResponse for every response, so a test can make the unit refuse all of
    // them.
    bool supports = true;

    using ParallelFilterUnit::ParallelFilterUnit;

    bool supportsResponse(bool) const override { return supports; }
    void reset() override { ++resets; }
    void prepare() override { ++prepares; }
    void computeCoefficients(int lane, int run, float f, float p, float d) override {
        calls.push_back({lane, run, f, p, d});
    }
    // Doubles the input, so a fully wet node outputs twice its input and any mix can be checked by
    // hand.
    void process(const float* in, float* out, int count) override {
        ++singleProcesses;
        for (int i = 0; i < count; ++i)
            out[i] = 2.0f * in[i];
    }
    // Doubles all four lanes, whatever laneActive says.
    void processLanes(int count) override {
        ++laneProcesses;
        for (int lane = 0; lane < 4; ++lane)
            for (int i = 0; i < count; ++i)
                laneOutputs[static_cast<std::size_t>(lane)]->data[i] =
                    2.0f * laneInputs[static_cast<std::size_t>(lane)][i];
    }
    void resetLane(int lane) override { ++laneResets[lane]; }
    // Reads the run lengths the node wrote, from run 0, until they add up to count; for 100
    // samples cut at 32 that is 32, 32, 32, 4.
    std::vector<int> runs(int count) const {
        std::vector<int> lengths;
        for (int sum = 0, r = 0; sum < count; sum += runLengths.data[r++])
            lengths.push_back(runLengths.data[r]);
        return lengths;
    }
};

// A producer whose samples are a function of the sample index within the frame.
class Signal : public wave::Source {
public:
    // Unlike the routing tests' source, the index restarts at 0 each frame, so every frame repeats
    // the same values and control signals line up with in-frame sample positions.
    std::function<float(int)> at;
    bool constant = false;
    Signal(wave::Environment& environment, std::function<float(int)> f)
        : wave::Source(environment), at(std::move(f)) {}
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        for (int i = 0; i < count; ++i)
            block->data[i] = at(i);
        // With constant set, the block is flagged Constant, telling consumers that only its first
        // sample holds the value.
        block->flags = constant ? wave::BasicBlock<float>::Constant : 0;
    }
};

// Members are built in order: the node takes the input, and the constructor attaches the recording
// unit as its private unit and sets the frequency control to 10.
struct NodeRig {
    wave::Environment environment;
    // A sawtooth rising 0.01 per sample from -0.25 with period 50, so doubled samples are easy to
    // recognise.
    Signal input{environment, [](int i) { return 0.01f * static_cast<float>(i % 50) - 0.25f; }};
    RecordingUnit unit{environment};
    GenericFilter node{environment, &input};
    NodeRig() {
        environment.setSampleRate(48000.0f);
        node.attachPrivateUnit(&unit);
        node.frequency.setValue(10.0f);
    }
    // One contiguous frame: beginFrame, pull count samples from n, advance with false.
    const wave::BasicBlock<float>* frame(GenericFilter& n, int count) {
        environment.beginFrame();
        const wave::BasicBlock<float>* out = wave::pullBlock(n, count);
        environment.advance(count, false);
        return out;
    }
    const wave::BasicBlock<float>* frame(int count = 256) { return frame(node, count); }
};

TEST(GenericFilter, ConstantControlsGiveOneRunPerBlock) {
    NodeRig rig;
    rig.node.peak.setValue(0.3f);
    rig.node.drive.setValue(2.0f);
    const wave::BasicBlock<float>* out = rig.frame(256);
    // Constant controls give a single coefficient call for the 256-sample block.
    ASSERT_EQ(rig.unit.calls.size(), 1u);
    EXPECT_EQ(rig.unit.runs(256), std::vector<int>{256});
    EXPECT_FLOAT_EQ(rig.unit.calls[0].frequency, 10.0f);
    EXPECT_FLOAT_EQ(rig.unit.calls[0].peak, 0.3f);
    EXPECT_FLOAT_EQ(rig.unit.calls[0].drive, 2.0f);
    // Fully wet by default: the output is the unit's doubled input.
    EXPECT_FLOAT_EQ(out->data[10], 2.0f * rig.input.at(10));
}

TEST(GenericFilter, MovingControlsStartRunsBeyondTheTolerancesAndAtMost32Samples) {
    struct Case {
        std::function<float(int)> frequency, peak;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // A sweep of 0.015 octaves per sample leaves the 0.1 tolerance at the 7th sample of each run.
        {[](int i) { return 10.0f + 0.015f * static_cast<float>(i); },
         [](int) { return 0.5f; },
         {7, 7, 7, 7, 7, 7, 6}},
        // The peak tolerance is 0.0002.
        {[](int) { return 10.0f; }, [](int i) { return 0.5f + 0.00015f * static_cast<float>(i); },
         std::vector<int>(22, 2)},
        // A slow glide still splits every 32 samples.
        {[](int i) { return 10.0f + 1e-4f * static_cast<float>(i); },
         [](int) { return 0.5f; },
         {32, 32, 32, 32}},
    };
    // Traced: in case one, 0.015·6 = 0.09 stays within 0.1 but 0.015·7 = 0.105 does not, so runs
    // are 7 long and 48 samples end with 6; in case two, 0.00015·2 = 0.0003 exceeds 0.0002, giving
    // runs of 2; in case three, 32 samples move only 0.0032, so only the 32-sample limit cuts.
    for (const Case& c : cases) {
        NodeRig rig;
        // The control sources are frame-relative, so c.frequency(start) is the value at a run's
        // start within the frame.
        Signal frequency(rig.environment, c.frequency), peak(rig.environment, c.peak);
        rig.node.frequency.connect(&frequency);
        rig.node.peak.connect(&peak);
        // Frame lengths that the expected runs fill exactly: 4·32 = 128, 6·7 + 6 = 48 and 22·2 =
        // 44.
        const int count = c.expected.size() == 4 ? 128 : c.expected.size() == 7 ? 48 : 44;
        rig.frame(count);
        EXPECT_EQ(rig.unit.runs(count), c.expected);
        // Each run's start is the sum of the lengths before it; its coefficients must be the
        // controls sampled there.
        for (const auto& call : rig.unit.calls) {
            int start = 0;
            for (int r = 0; r < call.run; ++r)
                start += rig.unit.runLengths.data[r];
            EXPECT_FLOAT_EQ(call.frequency, c.frequency(start)) << "run " << call.run;
            EXPECT_FLOAT_EQ(call.peak, c.peak(start)) << "run " << call.run;
        }
    }
}

TEST(GenericFilter, AutoMuteGateMultipliesThePeakAtRunStartsOnlyWhenEnabled) {
    NodeRig rig;
    // A gate falling 0.01 per sample from 1, so every sample differs.
    Signal gate(rig.environment, [](int i) { return 1.0f - static_cast<float>(i) / 100.0f; });
    gate.constant = false;
    rig.node.setGate(&gate);
    rig.node.peak.setValue(0.8f);
    rig.frame(100);
    // With autoMute off the gate neither splits runs nor scales the peak: one run over 100
    // samples.
    ASSERT_EQ(rig.unit.calls.size(), 1u) << "disabled: the gate is ignored";
    EXPECT_FLOAT_EQ(rig.unit.calls[0].peak, 0.8f);
    rig.unit.calls.clear();
    rig.node.autoMute.assign(true);
    rig.frame(100);
    // With the gate in use, runs are cut only at the 32-sample limit, however much the gate moves
    // within them.
    ASSERT_EQ(rig.unit.runs(100), (std::vector<int>{32, 32, 32, 4})) << "the gate is not compared";
    // The second run starts at sample 32, so its peak is 0.8 · (1 − 0.32) = 0.544.
    EXPECT_FLOAT_EQ(rig.unit.calls[1].peak, 0.8f * gate.at(32));
}

TEST(GenericFilter, MixZeroPassesTheInputBlockThroughAndHalfMixAverages) {
    NodeRig rig;
    rig.node.mix.setValue(0.0f);
    rig.environment.beginFrame();
    // The input is pulled first in the same frame, so its block can be compared with the node's
    // output by pointer.
    const wave::BasicBlock<float>* in = wave::pullBlock(rig.input, 64);
    const wave::BasicBlock<float>* out = wave::pullBlock(rig.node, 64);
    rig.environment.advance(64, false);
    EXPECT_EQ(out, in) << "no copy";
    EXPECT_EQ(rig.unit.singleProcesses, 0);
    EXPECT_FALSE(rig.node.filtered());

    // With the second argument 0 the half mix holds across this whole frame, as the exact checks
    // below need: 0.5·x + 0.5·2x = 1.5x.
    rig.node.mix.setValue(0.5f, 0.0f);
    out = rig.frame(64);
    EXPECT_TRUE(rig.node.filtered());
    for (int i = 0; i < 64; ++i)
        ASSERT_FLOAT_EQ(out->data[i], 1.5f * rig.input.at(i));
}

TEST(GenericFilter, ProcessingGapsResetTheUnit) {
    NodeRig rig;
    rig.frame(64);
    // The first block counts as a gap, so the unit is reset once.
    EXPECT_EQ(rig.unit.resets, 1) << "first block";
    rig.frame(64);
    EXPECT_EQ(rig.unit.resets, 1) << "contiguous";
    rig.environment.beginFrame();
    // A frame with no pull, advanced with true, marks a discontinuity that the node must answer
    // with a reset on its next block.
    rig.environment.advance(64, true); // a frame in which the graph was skipped
    rig.frame(64);
    EXPECT_EQ(rig.unit.resets, 2);
}

TEST(GenericFilter, ConstantInputBlocksAreSpreadBeforeFiltering) {
    NodeRig rig;
    // Only sample 0 of a Constant block is meaningful; the 99 elsewhere would show if the node
    // read the others.
    Signal level(rig.environment, [](int i) { return i == 0 ? 0.25f : 99.0f; });
    level.constant = true;
    rig.node.setInput(&level);
    rig.node.mix.setValue(0.5f);
    const wave::BasicBlock<float>* out = rig.frame(16);
    // The constant 0.25 spread over the block, then mixed half and half with its doubled wet path:
    // 0.5·0.25 + 0.5·0.5 = 0.375.
    for (int i = 0; i < 16; ++i)
        ASSERT_FLOAT_EQ(out->data[i], 0.375f);
}

// Several nodes, each with its own input 100·n + i, attached in order to one shared recording
// unit, which gives them lanes in that order.
struct SharedRig {
    wave::Environment environment;
    RecordingUnit unit{environment};
    std::vector<std::unique_ptr<Signal>> inputs;
    std::vector<std::unique_ptr<GenericFilter>> nodes;
    explicit SharedRig(int count) {
        environment.setSampleRate(48000.0f);
        for (int n = 0; n < count; ++n) {
            // n is captured by value, so each lambda keeps its own node index.
            inputs.push_back(std::make_unique<Signal>(
                environment, [n](int i) { return static_cast<float>(100 * n + i); }));
            nodes.push_back(std::make_unique<GenericFilter>(environment, inputs.back().get()));
            nodes.back()->attachSharedUnit(&unit);
        }
    }
    void frame(int count, std::vector<const wave::BasicBlock<float>*>& out) {
        environment.beginFrame();
        out.clear();
        for (auto& node : nodes)
            out.push_back(wave::pullBlock(*node, count));
        environment.advance(count, false);
    }
};

TEST(GenericFilter, SharedUnitFiltersEveryLaneInOnePass) {
    SharedRig rig(5);
    std::vector<const wave::BasicBlock<float>*> out;
    rig.frame(32, out);
    // The first node's pull runs processLanes once for all attached lanes; the later pulls in the
    // frame reuse its result.
    EXPECT_EQ(rig.unit.laneProcesses, 1) << "the first pull serves every lane";
    // Four calls, one per lane, with a single run each.
    EXPECT_EQ(rig.unit.calls.size(), 4u) << "coefficients per lane";
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(out[static_cast<std::size_t>(n)], rig.unit.laneOutputs[static_cast<std::size_t>(n)].get())
            << "mix 1 exposes the lane's block";
        // Lane n's output at sample 5 is 2·(100·n + 5).
        EXPECT_EQ(out[static_cast<std::size_t>(n)]->data[5], 2.0f * static_cast<float>(100 * n + 5));
    }
    EXPECT_FALSE(rig.nodes[4]->filtered()) << "a fifth node is not served";
    // The fifth node has no lane and passes its input, 100·4 + 5 = 405.
    EXPECT_EQ(out[4]->data[5], 405.0f);
    rig.frame(32, out);
    EXPECT_EQ(rig.unit.laneProcesses, 2) << "once per frame";
}

TEST(GenericFilter, InactiveLanesAreResetWhenTheyComeBack) {
    SharedRig rig(2);
    std::vector<const wave::BasicBlock<float>*> out;
    rig.frame(16, out);
    // A lane is reset the first time it is used.
    EXPECT_EQ(rig.unit.laneResets[1], 1) << "first use";
    // Mix 0 takes node 1 off the unit's active lanes.
    rig.nodes[1]->mix.setValue(0.0f, 0.0f);
    rig.frame(16, out);
    EXPECT_EQ(out[1], rig.inputs[1]->currentBlock) << "mix 0: the input passes";
    EXPECT_FALSE(rig.unit.laneActive[1]);
    rig.nodes[1]->mix.setValue(1.0f, 0.0f);
    rig.frame(16, out);
    // Coming back resets lane 1 again, while lane 0, used throughout, is not reset a second time.
    EXPECT_EQ(rig.unit.laneResets[1], 2);
    EXPECT_EQ(rig.unit.laneResets[0], 1);
}

TEST(GenericFilter, ReattachingKeepsTheLaneOrder) {
    SharedRig rig(3);
    // Attaching again to the same unit keeps node 0 at lane 0, neither duplicated nor moved to the
    // end.
    rig.nodes[0]->attachSharedUnit(&rig.unit);
    EXPECT_EQ(rig.unit.nodes[0], rig.nodes[0].get());
    RecordingUnit other(rig.environment);
    // Moving node 1 to a private unit removes it from the shared unit, leaving nodes 0 and 2 in
    // order.
    rig.nodes[1]->attachPrivateUnit(&other);
    EXPECT_EQ(rig.unit.nodes, (std::vector<GenericFilter*>{rig.nodes[0].get(), rig.nodes[2].get()}));
    // Destroying a node that is already detached leaves the shared unit's list as it was.
    rig.nodes[1].reset();
    EXPECT_EQ(rig.unit.nodes.size(), 2u);
}

// Two nodes on one shared parallel unit, each also given a private recording entry whose ownership
// moves into the node; the raw pointers are kept only for comparisons.
struct ChannelPair {
    wave::Environment environment;
    std::shared_ptr<const MultiDesignFilter::Style> styles = MultiDesignFilter::Style::shared();
    // Declared after styles, since the unit takes the style set by reference.
    MultiDesignFilter::ParallelUnit shared{environment, *styles};
    Signal left{environment, [](int i) { return std::sin(0.05f * static_cast<float>(i)); }};
    Signal right{environment, [](int i) { return std::cos(0.03f * static_cast<float>(i)); }};
    MultiDesignFilter l{environment, shared, &left};
    MultiDesignFilter r{environment, shared, &right};
    RecordingUnit* cleanL;
    RecordingUnit* cleanR;
    ChannelPair() {
        environment.setSampleRate(48000.0f);
        auto a = std::make_unique<RecordingUnit>(environment);
        auto b = std::make_unique<RecordingUnit>(environment);
        cleanL = a.get();
        cleanR = b.get();
        l.addPrivateEntry(std::move(a));
        r.addPrivateEntry(std::move(b));
    }
    void select(int characteristic) {
        l.characteristic.assign(characteristic);
        r.characteristic.assign(characteristic);
    }
};

TEST(MultiDesignFilter, CharacteristicsSwitchUnitsAndStylesWithoutReorderingLanes) {
    ChannelPair pair;
    EXPECT_EQ(pair.l.currentUnit(), &pair.shared.filter());
    EXPECT_EQ(pair.shared.filter().nodes, (std::vector<GenericFilter*>{&pair.l, &pair.r}));
    // Characteristics 3, 4, 9 and 0 all stay on the shared filter unit, which takes on that
    // characteristic's style and gain, with the lanes still l then r.
    for (int c : {3, 4, 9, 0}) {
        pair.select(c);
        EXPECT_EQ(pair.l.currentUnit(), &pair.shared.filter()) << c;
        EXPECT_EQ(pair.shared.filter().style(), &pair.styles->at(c)) << c;
        EXPECT_EQ(pair.shared.filter().characteristicGain(), pair.styles->at(c).gain) << c;
        EXPECT_EQ(pair.shared.filter().nodes, (std::vector<GenericFilter*>{&pair.l, &pair.r})) << c;
    }
    // Characteristic 10 uses each node's private entry, and both nodes leave the shared unit's
    // lane list.
    pair.select(10);
    EXPECT_EQ(pair.l.currentUnit(), pair.cleanL);
    EXPECT_EQ(pair.r.currentUnit(), pair.cleanR);
    EXPECT_TRUE(pair.shared.filter().nodes.empty());
    // Returning to a shared characteristic re-registers both nodes in their original order.
    pair.select(7);
    EXPECT_EQ(pair.shared.filter().nodes, (std::vector<GenericFilter*>{&pair.l, &pair.r}));
    EXPECT_EQ(pair.shared.filter().style(), &pair.styles->at(7));
}

TEST(MultiDesignFilter, UnsupportedResponsesFallBackToTheLastUnitThatSupportsThem) {
    ChannelPair pair;
    pair.l.slope.assign(Slope::Single); // the state-variable unit then realises bells and shelves only
    pair.l.characteristic.assign(2);
    EXPECT_EQ(pair.l.currentUnit(), pair.cleanL);
    // From here cleanL refuses every response too.
    pair.cleanL->supports = false;
    pair.l.response.assign(Response::HighPass);
    // When no unit accepts the response, the unit of the requested entry is used anyway.
    EXPECT_EQ(pair.l.currentUnit(), &pair.shared.filter()) << "nobody supports it: the requested entry";
    pair.l.response.assign(Response::Bell);
    // Entry 2 is selected again once its unit accepts the response.
    EXPECT_EQ(pair.l.selectedEntry(), 2);
}

TEST(MultiDesignFilter, StereoPairFiltersLikeTwoSeparateFilters) {
    ChannelPair pair;
    pair.select(0);
    for (MultiDesignFilter* node : {&pair.l, &pair.r}) {
        node->frequency.setValue(std::log2(800.0f));
        node->peak.setValue(0.6f);
        node->slope.assign(Slope::Db24);
    }
    std::vector<float> left, right;
    for (int frame = 0; frame < 8; ++frame) {
        pair.environment.beginFrame();
        const auto* a = wave::pullBlock(pair.l, 128);
        const auto* b = wave::pullBlock(pair.r, 128);
        left.insert(left.end(), a->data, a->data + 128);
        right.insert(right.end(), b->data, b->data + 128);
        pair.environment.advance(128, false);
    }
    // The same filter run on one channel alone.
    wave::Environment environment;
    environment.setSampleRate(48000.0f);
    // A standalone filter with style 0, set to low-pass at 24 dB, to be fed the same samples as
    // the right channel.
    DesignFilter alone(environment, &pair.styles->at(0));
    filtertest::configure(alone, Response::LowPass, Slope::Db24);
    std::vector<float> input(1024);
    // The right source restarts each frame, so the standalone input repeats every 128 samples
    // through i % 128.
    for (int i = 0; i < 1024; ++i)
        input[static_cast<std::size_t>(i)] = std::cos(0.03f * static_cast<float>(i % 128));
    // Runs of 128 match the single run per 128-sample frame that constant controls give.
    const auto expected = filtertest::runSingle(
        alone, input, filtertest::constantSetting({std::log2(800.0f), 0.6f, 1.0f}), 128);
    for (std::size_t i = 0; i < 1024; ++i)
        ASSERT_NEAR(right[i], expected[i], 1e-5f) << i;
    // The left channel is only checked to be non-silent; its values are not compared.
    EXPECT_GT(filtertest::rms(left), 0.05);
}

// A left and a right node on one slot's units, "Clean" served either by the slot's shared biquad (both
// channels as lanes of one pass) or by a private biquad per node.
struct CleanPair {
    wave::Environment environment;
    std::shared_ptr<const MultiDesignFilter::Style> styles = MultiDesignFilter::Style::shared();
    MultiDesignFilter::ParallelUnit shared{environment, *styles};
    Signal left{environment, [](int i) { return std::sin(0.05f * static_cast<float>(i)); }};
    Signal right{environment, [](int i) { return 0.7f * std::cos(0.13f * static_cast<float>(i)); }};
    MultiDesignFilter l{environment, shared, &left};
    MultiDesignFilter r{environment, shared, &right};
    // lanes true puts both nodes' entry on the slot's shared clean unit as two lanes of one pass;
    // false gives each node its own BiQuadFilter. The default characteristic 10 selects that
    // entry.
    explicit CleanPair(bool lanes, int characteristic = 10) {
        environment.setSampleRate(48000.0f);
        for (MultiDesignFilter* node : {&l, &r}) {
            if (lanes)
                node->addSharedEntry(shared.clean());
            else
                node->addPrivateEntry(std::make_unique<BiQuadFilter>(environment));
            node->characteristic.assign(characteristic);
            node->frequency.setValue(std::log2(900.0f));
            node->peak.setValue(0.5f);
            node->slope.assign(Slope::Db48);
        }
        // The right channel gets a different cutoff, so swapped lanes would show.
        r.frequency.setValue(std::log2(2500.0f));
    }
    // Both channels' output for `frames` frames of 128 samples, left then right per frame.
    std::vector<float> run(int frames) {
        std::vector<float> out;
        for (int frame = 0; frame < frames; ++frame) {
            environment.beginFrame();
            for (MultiDesignFilter* node : {&l, &r}) {
                const auto* block = wave::pullBlock(*node, 128);
                out.insert(out.end(), block->data, block->data + 128);
            }
            environment.advance(128, false);
        }
        return out;
    }
};

TEST(MultiDesignFilter, CleanAsLanesOfTheSharedUnitFiltersLikePrivateBiquads) {
    CleanPair lanes(true), alone(false);
    EXPECT_EQ(lanes.l.currentUnit(), &lanes.shared.clean());
    EXPECT_EQ(lanes.shared.clean().nodes, (std::vector<GenericFilter*>{&lanes.l, &lanes.r}));
    // The comparison allows 1e-6 absolute below magnitude 1 and 1e-6 relative above it.
    const std::vector<float> a = lanes.run(16), b = alone.run(16);
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-6f * std::max(1.0f, std::fabs(b[i]))) << i;
    EXPECT_GT(filtertest::rms(a), 0.05);
}

// A switch keeps playing the old configuration (on a spare unit with a copy of the node's state) while the
// new one settles unheard, then hands over to the new one, which plays as if it had been selected all along.
TEST(MultiDesignFilter, SwitchesHoldTheOldConfigurationThenFadeToTheNewOne) {
    struct Switch {
        const char* name;
        int from;
        std::function<void(MultiDesignFilter&)> change;
    };
    const Switch switches[] = {
        {"characteristic", 0, [](MultiDesignFilter& f) { f.characteristic.assign(1); }},
        {"to Clean", 0, [](MultiDesignFilter& f) { f.characteristic.assign(10); }},
        {"from Clean", 10, [](MultiDesignFilter& f) { f.characteristic.assign(4); }},
        {"slope", 0, [](MultiDesignFilter& f) { f.slope.assign(Slope::Db12); }},
        {"response", 10, [](MultiDesignFilter& f) { f.response.assign(Response::HighPass); }},
    };
    // Frames hold the left channel's 128 samples, then the right channel's.
    const auto sample = [](const std::vector<float>& v, int channel, int i) {
        // Frame i / 128 starts at 256 values per frame, plus 128 for the right channel: channel 1,
        // sample 300 is 2·256 + 128 + 44 = 684.
        return v[static_cast<std::size_t>(i / 128 * 256 + channel * 128 + i % 128)];
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        // switched changes after settling, kept never changes, and selected is changed before any
        // samples, giving the old and the new reference.
        CleanPair switched(true, s.from), kept(true, s.from), selected(true, s.from);
        for (MultiDesignFilter* node : {&selected.l, &selected.r})
            s.change(*node);
        for (CleanPair* pair : {&switched, &kept, &selected})
            pair->run(8);
        for (MultiDesignFilter* node : {&switched.l, &switched.r})
            s.change(*node);
        EXPECT_TRUE(switched.l.switching());
        // 16 frames are 2048 samples per channel, 42.7 ms at 48 kHz, past the 20 ms the switch
        // takes.
        const std::vector<float> a = switched.run(16), old = kept.run(16), fresh = selected.run(16);
        EXPECT_FALSE(switched.l.switching()) << "done after 20 ms";
        float change = 0.0f;
        for (int channel = 0; channel < 2; ++channel) {
            // 240 samples are 5 ms at 48 kHz.
            for (int i = 0; i < 240; ++i) // the 5 ms hold
                ASSERT_NEAR(sample(a, channel, i), sample(old, channel, i), 1e-5f) << channel << " at " << i;
            // Old against fresh after the hold, to show that the change is audible at all.
            for (int i = 240; i < 2048; ++i)
                change = std::max(change, std::fabs(sample(old, channel, i) - sample(fresh, channel, i)));
            // From sample 1536, 32 ms in, the switched pair must match the one selected from the
            // start.
            for (int i = 1536; i < 2048; ++i)
                ASSERT_NEAR(sample(a, channel, i), sample(fresh, channel, i), 1e-3f)
                    << channel << " at " << i;
        }
        EXPECT_GT(change, 0.01f) << "the switch changes the sound";
    }
}

} // namespace
