// Tests of the envelope generator: stage shapes, trigger timing to the sample, delay, attack and hold
// lengths, retriggering, ranges, MIDI triggering, input updates, idle reporting and robustness.
#include "modulation/EnvelopeGenerator.h"

#include "wave/Source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

using EG = EnvelopeGenerator;

// A signal given per absolute sample; constant blocks carry 0 after their first sample.
class Script : public wave::Source {
public:
    // Sample value as a function of absolute time. It stays silent unless a test sets it.
    std::function<float(std::int64_t)> value = [](std::int64_t) { return 0.0f; };
    bool constantBlocks = false;
    using wave::Source::Source;
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        for (int i = 0; i < count; ++i)
            block->data[i] = constantBlocks && i > 0 ? 0.0f : value(environment->currentTime + i);
        block->flags = constantBlocks ? wave::BasicBlock<float>::Constant : 0;
    }
};

struct Rig {
    wave::Environment environment;
    Script level{environment};
    EG eg{environment};
    std::vector<float> out;
    // Whether the last block pulled from the generator carried the Constant flag.
    bool lastConstant = false;

    explicit Rig(float rate = 48000.0f) {
        environment.setSampleRate(rate);
        // The level script drives the trigger input, so gateLevel decides when the audio trigger
        // fires.
        eg.trigger.setInput(&level);
    }
    // A level of 1 from sample `from` until `to`.
    void gateLevel(std::int64_t from, std::int64_t to = std::numeric_limits<std::int64_t>::max()) {
        // The range is half-open, [from, to). The default end keeps the level on for the rest of
        // the run.
        level.value = [from, to](std::int64_t t) { return t >= from && t < to ? 1.0f : 0.0f; };
    }
    void frame(int count) {
        environment.beginFrame();
        const wave::BasicBlock<float>* block = wave::pullBlock(eg, count);
        out.insert(out.end(), block->data, block->data + count);
        lastConstant = block->isConstant();
        environment.advance(count, false);
    }
    void run(int samples, int block = 64) {
        for (int done = 0; done < samples; done += block)
            frame(std::min(block, samples - done));
    }
    // Runs up to the absolute sample `until` (a block boundary).
    void runTo(std::int64_t until, int block = 64) {
        // Counts from the current time, so until must not lie behind it. For example, at 1024
        // runTo(3456) runs 2432 samples.
        run(static_cast<int>(until - environment.currentTime), block);
    }
    // The first sample from `from` on for which the test holds; −1 when none.
    std::int64_t first(std::function<bool(float)> test, std::int64_t from = 0) const {
        // Starting at from lets a search skip an earlier part of the output, such as the attack
        // passing through the same level.
        for (std::size_t i = static_cast<std::size_t>(from); i < out.size(); ++i)
            if (test(out[i])) return static_cast<std::int64_t>(i);
        return -1;
    }
    // Largest absolute difference between neighbouring samples in [from, to). It shows whether a
    // change made the output jump.
    float maxStep(std::size_t from, std::size_t to) const {
        float step = 0.0f;
        for (std::size_t i = from + 1; i < to; ++i)
            step = std::max(step, std::fabs(out[i] - out[i - 1]));
        return step;
    }
};

void set(FloatParameterBus& input, float value) {
    // Sets a fixed value with no producer connected.
    input.parameter.setValue(value, 0.0f);
}

TEST(EnvelopeCurve, ShapesFollowTheTable) {
    struct Case {
        float value, t, y;
    };
    const Case cases[] = {
        {-1.0f, 0.5f, 0.071875f},    // slow start
        {0.0f, 0.3f, 0.3f},          // linear
        {0.2f, 0.5f, 0.609375f},     // row 0.2
        {0.5f, 0.5f, 0.75f},         // row 0.5
        {0.6f, 0.5f, 0.82109375f},   // row 0.6
        {1.0f, 0.5f, 0.928125f},     // row 1
        {0.1f, 0.5f, 0.5546875f},    // halfway between rows 0 and 0.2
        {0.55f, 0.5f, 0.785546875f}, // halfway between rows 0.5 and 0.6
        {-3.0f, 0.5f, 0.071875f},    // below the table: the first row
        {4.0f, 0.5f, 0.928125f},     // above the table: the last row
    };
    // The linear row gives 0.5 at t 0.5 and row 0.2 gives 0.609375, so value 0.1 expects their
    // mean, 0.5546875. Values are interpolated between rows and clamped to the first and last
    // rows.
    for (const Case c : cases)
        EXPECT_NEAR(EG::Curve::forValue(c.value)(c.t), c.y, 1e-6f) << "curve " << c.value << " at " << c.t;
}

TEST(EnvelopeCurve, EveryShapeRisesFromZeroToOneAndSolvesBack) {
    // Checks 41 curves from −1 to 1 in steps of 0.05, each at t = 0.01 to 0.99.
    for (int step = -20; step <= 20; ++step) {
        const float value = 0.05f * static_cast<float>(step);
        const EG::Curve curve = EG::Curve::forValue(value);
        EXPECT_EQ(curve(0.0f), 0.0f) << value;
        EXPECT_NEAR(curve(1.0f), 1.0f, 1e-5f) << value;
        for (int k = 1; k < 100; ++k) {
            const float t = 0.01f * static_cast<float>(k);
            // Each shape must be non-decreasing over 0..1 on this grid.
            ASSERT_GE(curve(t), curve(t - 0.01f)) << "curve " << value << " falls at " << t;
            // Where a shape is flat many positions share a value: the solved one must give the value.
            const float solved = curve(curve.positionOf(curve(t)));
            // positionOf inverts the curve. The position it returns must map back to a value
            // between the curve at t − 0.001 and at t + 0.001.
            EXPECT_GE(solved, curve(t - 0.001f)) << "curve " << value << " at " << t;
            EXPECT_LE(solved, curve(t + 0.001f)) << "curve " << value << " at " << t;
        }
    }
}

TEST(EnvelopeCurve, RisingDecayValues) {
    struct Case {
        float decay, rising;
    };
    // Rising values for decay curve values: 0.3 gives 0.1, 0.6 gives 0.2 and 0.8 gives 0.6. 0, 1
    // and the negative −0.5 come back unchanged.
    for (const Case c : {Case{0.0f, 0.0f}, Case{0.3f, 0.1f}, Case{0.6f, 0.2f}, Case{0.8f, 0.6f},
                         Case{1.0f, 1.0f}, Case{-0.5f, -0.5f}})
        EXPECT_NEAR(EG::Curve::risingValue(c.decay), c.rising, 1e-6f) << "decay curve " << c.decay;
}

TEST(EnvelopeGenerator, TriggerStartsOnItsGroupOfFourSamples) {
    // The shortest attack at 48 kHz: int(0.00145 · 48000) = 69, rounded up to 72 samples.
    struct Case {
        int block;
        std::int64_t level, start; // the level crosses at `level`; the envelope starts at `start`
    };
    // The start is the crossing rounded down to a multiple of four, counted from the block's first
    // sample. In blocks of 64, 7 gives 4, 70 gives 68 and 131 gives 128. In blocks of 50, the
    // second block starts at 50: 73 is 23 in, rounded down to 20, giving 70, and 57 is 7 in,
    // giving 54.
    const Case cases[] = {{64, 0, 0},     {64, 3, 0},   {64, 7, 4},   {64, 70, 68},
                          {64, 131, 128}, {50, 70, 70}, {50, 73, 70}, {50, 57, 54}};
    for (const Case c : cases) {
        Rig rig;
        rig.gateLevel(c.level);
        rig.run(400, c.block);
        const std::int64_t start = rig.first([](float v) { return v > 0.0f; });
        EXPECT_EQ(start, c.start) << "level at " << c.level << " in blocks of " << c.block;
        // The peak is the last of the 72 attack samples, 71 after the start.
        EXPECT_EQ(rig.first([](float v) { return v == 1.0f; }), c.start + 71)
            << "the peak ends a 72-sample attack; level at " << c.level << " in blocks of " << c.block;
    }
}

TEST(EnvelopeGenerator, DelayAndAttackLengthsRoundUpToFourSamples) {
    struct Case {
        float delay, attack;
        std::int64_t delaySamples, attackSamples;
    };
    // Lengths are seconds times 48000, truncated, then rounded up to a multiple of four. 0.00105
    // gives 50.4, so 50, then 52. 0.0101 gives 484.8, so 484, already a multiple of four. 0.0001
    // gives 4.8, so 4. 0.01005 gives 482.4, so 482, then 484.
    const Case cases[] = {{0.0f, 0.01f, 0, 480},
                          {0.001f, 0.01f, 48, 480},
                          {0.00105f, 0.0101f, 52, 484},
                          {0.0001f, 0.01005f, 4, 484},
                          {0.002f, 0.00145f, 96, 72}};
    for (const Case c : cases) {
        Rig rig;
        set(rig.eg.delayTime, c.delay);
        set(rig.eg.attackTime, c.attack);
        rig.gateLevel(0);
        rig.run(1200);
        EXPECT_EQ(rig.first([](float v) { return v > 0.0f; }), c.delaySamples) << "delay " << c.delay;
        // The attack begins after the delay and peaks on its own last sample.
        EXPECT_EQ(rig.first([](float v) { return v == 1.0f; }), c.delaySamples + c.attackSamples - 1)
            << "delay " << c.delay << ", attack " << c.attack;
    }
}

TEST(EnvelopeGenerator, ShortestStagesJumpToTheSustainAndStayThere) {
    Rig rig;
    rig.gateLevel(0);
    // With default settings the shortest attack reaches 1, and the output then stays there for the
    // rest of the 4800 samples.
    rig.run(4800);
    const std::int64_t peak = rig.first([](float v) { return v == 1.0f; });
    EXPECT_EQ(peak, 71) << "attack at its shortest";
    for (std::size_t i = static_cast<std::size_t>(peak); i < rig.out.size(); ++i)
        ASSERT_EQ(rig.out[i], 1.0f) << "sustain 1 held at sample " << i;
    EXPECT_TRUE(rig.lastConstant) << "a sustaining block is constant";
}

TEST(EnvelopeGenerator, LinearCurvesGiveStraightStages) {
    Rig rig;
    set(rig.eg.attackCurve, 0.0f);
    set(rig.eg.attackTime, 0.01f); // 480 samples
    rig.gateLevel(0);
    rig.run(480);
    // With a linear attack, sample i is (i + 1) / 480. The first sample is already 1/480 above 0,
    // and sample 479 is the peak.
    for (int i = 0; i < 479; ++i)
        ASSERT_NEAR(rig.out[static_cast<std::size_t>(i)], (i + 1) / 480.0f, 1e-5f) << "sample " << i;
}

TEST(EnvelopeGenerator, HoldKeepsTheSustainAfterTheGateGoesOff) {
    // The level falls at 1001; with a 15 ms trigger hold the off event comes at 1721, acted on at 1720.
    struct Case {
        float hold;
        std::int64_t release;
    };
    // Holds of 0.1 ms and 0.15 ms both move the release 4 samples later, to 1724. A hold of 1 s
    // adds 48000 samples, giving 49720.
    for (const Case c : {Case{0.0f, 1720}, Case{0.0001f, 1724}, Case{0.00015f, 1724}, Case{1.0f, 49720}}) {
        Rig rig;
        set(rig.eg.sustainLevel, 0.5f);
        set(rig.eg.releaseTime, 0.01f);
        set(rig.eg.holdTime, c.hold);
        rig.gateLevel(0, 1001);
        rig.run(static_cast<int>(c.release) + 600);
        EXPECT_EQ(rig.out[static_cast<std::size_t>(c.release - 1)], 0.5f) << "hold " << c.hold;
        EXPECT_LT(rig.out[static_cast<std::size_t>(c.release)], 0.5f) << "hold " << c.hold;
        // Searching from 200 skips the attack's own passage through 0.5.
        EXPECT_EQ(rig.first([](float v) { return v < 0.5f; }, 200), c.release) << "hold " << c.hold;
        EXPECT_EQ(rig.out.back(), 0.0f) << "released to idle";
    }
}

TEST(EnvelopeGenerator, ReleaseWithoutHoldInterruptsDelayAndAttack) {
    struct Case {
        const char* name;
        float delay, attack;
    };
    for (const Case c : {Case{"attack", 0.0f, 0.01f}, Case{"delay", 0.01f, 0.01f}}) {
        Rig rig;
        set(rig.eg.delayTime, c.delay);
        set(rig.eg.attackTime, c.attack);
        set(rig.eg.releaseTime, 0.01f);
        // MIDI triggering ignores the level script, so only midiTrigger and midiRelease move the
        // gate.
        rig.eg.setTriggering(Triggering::Midi);
        rig.eg.midiTrigger();
        rig.run(128);
        // After 128 samples, the first case is partway through its 480-sample attack. The second
        // is still inside its 480-sample delay, with output 0.
        const float before = rig.out[127];
        rig.eg.midiRelease();
        rig.run(1000);
        EXPECT_EQ(rig.eg.stage(), EG::Stage::Release) << c.name;
        EXPECT_LE(*std::max_element(rig.out.begin() + 128, rig.out.end()), before)
            << c.name << ": the release starts at once from the current output";
        // A 480-sample release ends well within the 1000 samples.
        EXPECT_EQ(rig.out.back(), 0.0f) << c.name;
    }
}

TEST(EnvelopeGenerator, RetriggerStartsFromTheCurrentOrTheIdleLevel) {
    struct Case {
        EG::RetriggerMode mode;
        bool fromCurrent;
    };
    for (const Case c :
         {Case{EG::RetriggerMode::FromCurrentOutput, true}, Case{EG::RetriggerMode::FromIdleLevel, false}}) {
        Rig rig;
        rig.eg.retriggerMode.assign(c.mode);
        rig.eg.setTriggering(Triggering::Midi);
        set(rig.eg.releaseTime, 0.1f); // 4800 samples
        set(rig.eg.attackTime, 0.01f);
        rig.eg.midiTrigger();
        // By 1024 the 480-sample attack is over. The 4800-sample release started there is 2432
        // samples in by 3456.
        rig.runTo(1024);
        rig.eg.midiRelease();
        rig.runTo(3456);
        const float current = rig.out.back();
        ASSERT_GT(current, 0.05f);
        ASSERT_LT(current, 0.95f) << "mid-release";
        rig.eg.midiTrigger();
        rig.run(64);
        // Sample 3456 is the first one after the retrigger, which acts at the block boundary.
        const float first = rig.out[3456];
        if (c.fromCurrent)
            EXPECT_GE(first, current) << "the attack continues upward from " << current;
        else
            EXPECT_LT(first, 0.01f) << "the attack restarts from 0";
        EXPECT_GT(rig.out.back(), first) << "and rises";
    }
}

TEST(EnvelopeGenerator, IdleLevelInBothRanges) {
    struct Case {
        EG::Range range;
        float idle, peak, sustain;
    };
    for (const Case c :
         {Case{EG::Range::Unipolar, 0.0f, 1.0f, 0.5f}, Case{EG::Range::SustainOffset, -0.5f, 0.5f, 0.0f}}) {
        Rig rig;
        rig.eg.range.assign(c.range);
        set(rig.eg.sustainLevel, 0.5f);
        set(rig.eg.decayTime, 0.01f);
        set(rig.eg.releaseTime, 0.01f);
        rig.eg.setTriggering(Triggering::Midi);
        rig.run(64);
        // The first block, before any trigger, is already at the idle level and flagged constant.
        EXPECT_EQ(rig.out[0], c.idle) << "before the first trigger";
        EXPECT_EQ(rig.eg.idleLevel(), c.idle);
        EXPECT_TRUE(rig.lastConstant);
        rig.eg.midiTrigger();
        rig.run(4800);
        EXPECT_EQ(*std::max_element(rig.out.begin(), rig.out.end()), c.peak);
        EXPECT_EQ(rig.out.back(), c.sustain) << "sustaining";
        rig.eg.midiRelease();
        rig.run(4800);
        EXPECT_EQ(rig.out.back(), c.idle) << "finished";
        EXPECT_EQ(rig.eg.activeState(), EG::ActiveState::Finished);
        // lastOutput reports the idle level once the release has finished.
        EXPECT_EQ(rig.eg.lastOutput(), c.idle);
    }
}

TEST(EnvelopeGenerator, InputsAreReadAtUpdatePoints) {
    // Sustain changes at the next update point: every 64 samples, or every 68 (1.45 ms) at 48 kHz.
    struct Case {
        EG::UpdateMode mode;
        std::int64_t change;
    };
    // Sustain is set at 1000, after 25 blocks of 40. With updates every 64 samples the next one is
    // at 16 · 64 = 1024. With updates every 68 it is at 15 · 68 = 1020, inside a block.
    for (const Case c :
         {Case{EG::UpdateMode::Every64Samples, 1024}, Case{EG::UpdateMode::EveryShortestAttack, 1020}}) {
        Rig rig;
        rig.eg.updateMode.assign(c.mode);
        rig.eg.setTriggering(Triggering::Midi);
        rig.eg.midiTrigger();
        rig.runTo(1000, 40);
        set(rig.eg.sustainLevel, 0.25f);
        rig.run(200, 40);
        EXPECT_EQ(rig.first([](float v) { return v == 0.25f; }), c.change);
    }
    struct Interval {
        float rate;
        EG::UpdateMode mode;
        int samples;
    };
    for (const Interval c : {Interval{48000.0f, EG::UpdateMode::Every64Samples, 64},
                             Interval{48000.0f, EG::UpdateMode::EveryShortestAttack, 68},
                             Interval{44100.0f, EG::UpdateMode::EveryShortestAttack, 64},
                             Interval{96000.0f, EG::UpdateMode::EveryShortestAttack, 136}}) {
        Rig rig(c.rate);
        rig.eg.updateMode.assign(c.mode);
        // The interval depends on the mode and, for the attack-based mode, on the sample rate.
        EXPECT_EQ(rig.eg.updateInterval(), c.samples) << c.rate << " Hz";
    }
}

TEST(EnvelopeGenerator, SustainChangesDuringDecayNeverJump) {
    struct Case {
        float to;
    };
    for (const Case c : {Case{0.2f}, Case{0.9f}}) {
        Rig rig;
        set(rig.eg.sustainLevel, 0.5f);
        set(rig.eg.decayTime, 0.05f); // 2400 samples
        rig.eg.setTriggering(Triggering::Midi);
        rig.eg.midiTrigger();
        rig.runTo(1024);
        ASSERT_EQ(rig.eg.stage(), EG::Stage::Decay);
        set(rig.eg.sustainLevel, c.to);
        rig.run(4800);
        // From 1000 on no step reaches 0.01, so the output moves to the new sustain gradually
        // rather than jumping.
        EXPECT_LT(rig.maxStep(1000, rig.out.size()), 0.01f) << "sustain to " << c.to;
        EXPECT_EQ(rig.out.back(), c.to) << "settles at the new sustain";
    }
}

TEST(EnvelopeGenerator, CurveChangesMidStageNeverJump) {
    struct Case {
        // Pointer to the curve bus under test, applied to the rig's generator with .*.
        FloatParameterBus EG::*curve;
        EG::Stage stage;
        bool release;
    };
    for (const Case c :
         {Case{&EG::attackCurve, EG::Stage::Attack, false}, Case{&EG::decayCurve, EG::Stage::Decay, false},
          Case{&EG::releaseCurve, EG::Stage::Release, true}}) {
        Rig rig;
        set(rig.eg.attackTime, c.stage == EG::Stage::Attack ? 0.1f : 0.00145f);
        set(rig.eg.decayTime, 0.1f);
        set(rig.eg.sustainLevel, 0.3f);
        set(rig.eg.releaseTime, 0.1f);
        rig.eg.setTriggering(Triggering::Midi);
        rig.eg.midiTrigger();
        if (c.release) {
            // For the release case, the decay has finished by 9600 and the release starts there.
            rig.runTo(9600);
            rig.eg.midiRelease();
        }
        // Every stage lasts 4800 samples, so 1536 samples in, the stage under test is still
        // running.
        rig.run(1536);
        ASSERT_EQ(rig.eg.stage(), c.stage);
        set(rig.eg.*c.curve, -1.0f);
        rig.run(128);
        // at is the index of the first sample after the curve change, and maxStep covers 64
        // samples on each side of it.
        const std::size_t at = rig.out.size() - 128;
        EXPECT_LT(rig.maxStep(at - 64, at + 64), 0.005f) << "stage " << static_cast<int>(c.stage);
    }
}

TEST(EnvelopeGenerator, AttackChangeKeepsThePosition) {
    // 480-sample attack; at the update at 256 (t = 256/480) the attack becomes 484 samples long: the
    // rest, 0.4667 · 484 = 225.9, rounds up to 228 samples, so the peak falls on 256 + 227.
    Rig rig;
    set(rig.eg.attackTime, 0.01f);
    rig.gateLevel(0);
    rig.runTo(256);
    set(rig.eg.attackTime, 0.0101f);
    rig.run(512);
    EXPECT_EQ(rig.first([](float v) { return v == 1.0f; }), 483);
    EXPECT_LT(rig.maxStep(250, 262), 0.01f);
}

TEST(EnvelopeGenerator, RunningDelayIsOnlyShortened) {
    // A 480-sample delay; at 256 the delay changes. Shorter: the 96 new samples count from there.
    struct Case {
        float delay;
        std::int64_t attack;
    };
    // A longer delay is ignored, so the attack keeps its original start at 480.
    for (const Case c : {Case{0.002f, 352}, Case{0.02f, 480}}) {
        Rig rig;
        set(rig.eg.delayTime, 0.01f);
        rig.gateLevel(0);
        rig.runTo(256);
        set(rig.eg.delayTime, c.delay);
        rig.run(512);
        EXPECT_EQ(rig.first([](float v) { return v > 0.0f; }), c.attack) << "new delay " << c.delay;
    }
}

TEST(EnvelopeGenerator, MidiTriggerActsAtTheNextBlock) {
    Rig rig;
    rig.eg.setTriggering(Triggering::Midi);
    rig.gateLevel(0); // the audio trigger is off: no effect
    rig.run(128);
    EXPECT_EQ(rig.first([](float v) { return v != 0.0f; }), -1) << "audio level ignored under MIDI";
    rig.eg.midiTrigger();
    EXPECT_FALSE(rig.eg.isIdle()) << "a pending trigger is not idle";
    rig.run(64);
    // The trigger came between blocks, after 128 samples. The output leaves 0 at the first sample
    // of the next block.
    EXPECT_EQ(rig.first([](float v) { return v > 0.0f; }), 128);
    EXPECT_TRUE(rig.eg.gate());

    Rig cancelled;
    cancelled.eg.setTriggering(Triggering::Midi);
    cancelled.eg.midiTrigger();
    // Trigger and release both come before any block. The release removes the pending trigger, so
    // nothing starts.
    cancelled.eg.midiRelease();
    cancelled.run(256);
    EXPECT_EQ(cancelled.first([](float v) { return v != 0.0f; }), -1)
        << "a release cancels a pending trigger";
    EXPECT_TRUE(cancelled.eg.isIdle());
}

TEST(EnvelopeGenerator, TriggeringChangeReturnsToIdle) {
    Rig rig;
    rig.eg.range.assign(EG::Range::SustainOffset);
    set(rig.eg.sustainLevel, 0.5f);
    rig.gateLevel(0);
    rig.run(256);
    ASSERT_TRUE(rig.eg.gate());
    // Switching triggering drops the gate and sets Idle at once, before another block is pulled.
    rig.eg.setTriggering(Triggering::SideChain);
    EXPECT_FALSE(rig.eg.gate());
    EXPECT_EQ(rig.eg.activeState(), EG::ActiveState::Idle);
    rig.level.value = [](std::int64_t) { return 0.0f; };
    rig.run(64);
    // With SustainOffset and sustain 0.5 the idle level is −0.5, and the output is there in the
    // next block with no release stage.
    EXPECT_EQ(rig.out.back(), -0.5f) << "the idle level at once";
}

TEST(EnvelopeGenerator, IdleAnswersTheEnvironment) {
    Rig rig;
    set(rig.eg.releaseTime, 0.01f);
    rig.eg.setTriggering(Triggering::Midi);
    // allIdle follows the generator's own idle state, and a pending trigger counts as busy.
    EXPECT_TRUE(rig.environment.allIdle()) << "before any trigger";
    rig.eg.midiTrigger();
    EXPECT_FALSE(rig.environment.allIdle()) << "pending";
    rig.run(256);
    EXPECT_FALSE(rig.environment.allIdle()) << "running";
    rig.eg.midiRelease();
    // 1024 samples is more than the 480-sample release.
    rig.run(1024);
    EXPECT_TRUE(rig.environment.allIdle()) << "finished";
    rig.eg.midiTrigger();
    rig.run(64);
    // A reset in the middle of an envelope makes the next block output the unipolar idle level, 0.
    rig.environment.notify(wave::Environment::Reset);
    EXPECT_TRUE(rig.eg.isIdle()) << "a reset silences it";
    rig.run(64);
    EXPECT_EQ(rig.out.back(), 0.0f);
}

TEST(EnvelopeGenerator, GateReportIsRateLimited) {
    Rig rig;
    rig.eg.setTriggering(Triggering::Midi);
    rig.eg.midiTrigger();
    rig.run(64);
    EXPECT_TRUE(rig.eg.reportedGate()) << "the first change is reported at once";
    rig.runTo(512);
    rig.eg.midiRelease();
    rig.runTo(4800);
    EXPECT_FALSE(rig.eg.gate());
    // 0.1 s is 4800 samples at 48 kHz. The gate fell at 512, but the report made in the first
    // block stands until 0.1 s after it. Two blocks later the report follows the gate.
    EXPECT_TRUE(rig.eg.reportedGate()) << "less than 0.1 s since the last report";
    rig.run(128);
    EXPECT_FALSE(rig.eg.reportedGate()) << "0.1 s after the last report";
}

TEST(EnvelopeGenerator, OutputGainScalesTheBlock) {
    Rig rig;
    set(rig.eg.outputGain, -0.5f);
    set(rig.eg.sustainLevel, 0.5f);
    rig.gateLevel(0);
    rig.run(1024);
    // Sustain 0.5 times gain −0.5.
    EXPECT_EQ(rig.out.back(), -0.25f);
    EXPECT_EQ(rig.eg.lastOutput(), 0.5f) << "the last output is taken before the gain";
}

TEST(EnvelopeGenerator, ConstantInputBlocksAreReadAtTheirFirstSample) {
    Rig rig;
    Script sustain(rig.environment);
    sustain.constantBlocks = true; // later samples hold 0
    sustain.value = [](std::int64_t) { return 0.25f; };
    rig.eg.sustainLevel.parameter.connect(&sustain);
    rig.gateLevel(0);
    // Blocks of 100 carry the Constant flag. Reading beyond data[0] would give a sustain of 0.
    rig.run(1000, 100);
    EXPECT_EQ(rig.out.back(), 0.25f);
}

TEST(EnvelopeGenerator, BadInputsHoldTheLastCleanValueAndRecover) {
    Rig rig;
    Script attack(rig.environment);
    attack.value = [](std::int64_t t) {
        if (t < 512) return std::numeric_limits<float>::quiet_NaN();
        if (t < 1024) return std::numeric_limits<float>::infinity();
        return 0.01f;
    };
    rig.eg.attackTime.parameter.connect(&attack);
    rig.eg.retriggerMode.assign(EG::RetriggerMode::FromIdleLevel);
    rig.eg.setTriggering(Triggering::Midi);
    rig.eg.midiTrigger();
    rig.runTo(512);
    // The time is NaN from the start, so the attack keeps the shortest time, 72 samples, and
    // reaches 1 well before 512.
    EXPECT_EQ(rig.out.back(), 1.0f) << "a NaN time keeps the shortest attack it had";
    // FromIdleLevel makes each retrigger restart from 0, so the output shows the length of each
    // new attack.
    rig.eg.midiTrigger();
    rig.runTo(1024);
    EXPECT_LT(rig.out.back(), 1e-3f) << "an infinite time is the longest, 100 s";
    rig.eg.midiTrigger();
    rig.run(1024);
    for (float v : rig.out)
        ASSERT_TRUE(std::isfinite(v));
    // 0.01 s is 480 samples, so the third attack peaks on its 480th sample.
    EXPECT_EQ(rig.first([](float v) { return v == 1.0f; }, 1024), 1024 + 479) << "clean again: 480 samples";
}

TEST(EnvelopeGenerator, SameInputGivesBitIdenticalOutput) {
    auto render = [] {
        Rig rig;
        Script decay(rig.environment);
        // The decay time moves between 10 and 30 ms, the level gate switches every 3000 samples,
        // and hold and release are set, all in 100-sample blocks.
        decay.value = [](std::int64_t t) { return 0.02f + 0.01f * std::sin(0.001f * static_cast<float>(t)); };
        rig.eg.decayTime.parameter.connect(&decay);
        set(rig.eg.sustainLevel, 0.4f);
        set(rig.eg.holdTime, 0.01f);
        set(rig.eg.releaseTime, 0.03f);
        rig.level.value = [](std::int64_t t) { return (t / 3000) % 2 == 0 ? 1.0f : 0.0f; };
        rig.run(20000, 100);
        return rig.out;
    };
    const std::vector<float> a = render();
    const std::vector<float> b = render();
    ASSERT_EQ(a.size(), b.size());
    // memcmp compares bit patterns, so even a difference within rounding error fails.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

TEST(EnvelopeGenerator, HoldingStillRendersWhatTheStageMachineRenders) {
    // A gain block that holds one value without saying so sends the generator down its general path every
    // block; with a constant gain, a generator at rest or sustaining takes the shortcut. Both must agree
    // sample for sample, through sustain changes at rest and in the sustain, at update points inside blocks.
    for (int block : {32, 100, 256}) {
        Rig fast, general;
        Script gain(general.environment);
        gain.value = [](std::int64_t) { return 0.5f; };
        // general's gain comes from a script that holds 0.5 in every sample without the Constant
        // flag. fast's gain is a set value.
        general.eg.outputGain.parameter.connect(&gain);
        fast.eg.outputGain.parameter.setValue(0.5f, 0.0f);
        for (Rig* rig : {&fast, &general}) {
            rig->eg.range.assign(EG::Range::SustainOffset);
            // The gate is on from 6000 to 20000, so the run covers rest, attack, decay, sustain,
            // release and rest again.
            rig->gateLevel(6000, 20000);
            set(rig->eg.attackTime, 0.01f);
            set(rig->eg.decayTime, 0.02f);
            set(rig->eg.releaseTime, 0.01f);
        }
        int constantBlocks = 0;
        for (std::int64_t t = 0; t < 40000; t += block) {
            for (Rig* rig : {&fast, &general}) {
                // t == 3000 / block * block picks the block boundary at or below 3000. With blocks
                // of 256 that is 11 · 256 = 2816, and likewise for 14000 and 30000.
                if (t == 3000 / block * block) set(rig->eg.sustainLevel, 0.4f);  // at rest
                if (t == 14000 / block * block) set(rig->eg.sustainLevel, 0.7f); // sustaining
                if (t == 30000 / block * block) set(rig->eg.sustainLevel, 0.2f); // at rest again
                rig->frame(block);
            }
            constantBlocks += fast.lastConstant ? 1 : 0;
        }
        ASSERT_EQ(fast.out.size(), general.out.size());
        for (std::size_t i = 0; i < fast.out.size(); ++i)
            ASSERT_EQ(fast.out[i], general.out[i]) << "block " << block << ", sample " << i;
        // More than half of fast's blocks must be constant, so the shortcut is really taken.
        EXPECT_GT(constantBlocks, 40000 / block / 2) << "block " << block;
        EXPECT_EQ(fast.eg.lastOutput(), general.eg.lastOutput());
    }
}

} // namespace
