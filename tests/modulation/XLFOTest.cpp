// Tests of the step LFO: step layout and balance, step values, glide curves, random draws, free and synced
// frequency, song alignment and MIDI restarts, the idle shortcut, display flags and hostile inputs.
#include "modulation/XLFO.h"
#include "modulation/GlideSineFunction.h"
#include "modulation/XLFOFreqController.h"

#include "wave/Source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr float rate = 48000.0f;
// Host block size. `run` splits longer renders into frames of at most this many samples, and the
// tests advance song positions by this much per block.
constexpr int hostBlock = 512;

using Mode = XLFOFreqController::SyncMode;
using Curve = XLFO::GlideCurve;

// Plays a list of values over and over; its block can be marked constant.
class Feed : public wave::Source {
public:
    // Played in order and wrapped, continuing across blocks because the read position persists. A
    // one-element list yields a steady value, but without the Constant flag unless `constant` is
    // set.
    std::vector<float> values;
    bool constant = false;
    Feed(wave::Environment& environment, std::vector<float> played)
        : wave::Source(environment), values(std::move(played)) {}
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        for (int i = 0; i < count; ++i)
            block->data[i] = values[next++ % values.size()];
        block->flags = constant ? wave::BasicBlock<float>::Constant : 0;
    }

private:
    // Only grows; `% values.size()` maps it back into the list.
    std::size_t next = 0;
};

// An XLFO with its frequency controller, at 48 kHz with a fixed random seed.
struct Rig {
    wave::Environment environment;
    XLFO xlfo{environment};
    // Declared after `xlfo`, so it is constructed with an existing XLFO to drive.
    XLFOFreqController controller{environment, xlfo};
    std::int64_t samples = 0;

    // Seeding must come before setSampleRate, whose reset draws the first random values.
    explicit Rig(std::uint32_t seed = 0x5a5a5a) {
        xlfo.seedRandom(seed);
        environment.setSampleRate(rate); // resets the XLFO, which draws from the seed
    }
    // Values of the first steps; the step count follows.
    void steps(std::vector<float> values) {
        // The step count is set before the values, so each steps[k] written below is in use.
        xlfo.numSteps.assign(static_cast<int>(values.size()));
        for (std::size_t k = 0; k < values.size(); ++k)
            xlfo.steps[k].value.assign(values[k]);
    }
    // Drives the XLFO's frequency input directly, bypassing the controller (which cannot reach 0 Hz).
    void hertz(float f) {
        // Detaching the input from the controller leaves the value set here as the only frequency
        // source.
        xlfo.frequency.parameter.connect(nullptr);
        xlfo.frequency.parameter.setValue(f, 0.0f);
    }
    // One processing frame in which a consumer pulls the XLFO.
    std::vector<float> frame(int count) {
        environment.beginFrame();
        const wave::BasicBlock<float>* block = wave::pullBlock(xlfo, count);
        std::vector<float> out(block->data, block->data + count);
        flags = block->flags;
        environment.advance(count, false);
        samples += count;
        return out;
    }
    // For example, 1200 samples render as frames of 512, 512 and 176, concatenated.
    std::vector<float> run(int count) {
        std::vector<float> out;
        while (count > 0) {
            const std::vector<float> piece = frame(std::min(count, hostBlock));
            out.insert(out.end(), piece.begin(), piece.end());
            count -= static_cast<int>(piece.size());
        }
        return out;
    }
    // With the frequency at 0, the phase is the phase offset: the output at phase p.
    float at(double p) {
        // Each call costs a one-sample frame. At 0 Hz that frame does not move the phase, so
        // repeated calls read independent points.
        xlfo.phaseOffset.parameter.setValue(static_cast<float>(p), 0.0f);
        return frame(1)[0];
    }
    int flags = 0;
};

// Distance around the unit cycle, for phases in [0, 1). For example, 0.95 and 0.02 are 0.93 apart
// directly but 0.07 apart across the wrap.
double circularDistance(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 1.0 - d);
}

// Sample indices at which the output steps from one sign to the other.
std::vector<std::int64_t> edges(const std::vector<float>& out, bool rising, std::int64_t from = 1) {
    std::vector<std::int64_t> found;
    // Starts at index 1 or later, since each test reads the sample before. Zero counts as
    // non-negative, so a step from −1 to 0 is a rising edge.
    for (std::size_t i = static_cast<std::size_t>(std::max<std::int64_t>(from, 1)); i < out.size(); ++i) {
        const bool up = out[i - 1] < 0.0f && out[i] >= 0.0f;
        const bool down = out[i - 1] >= 0.0f && out[i] < 0.0f;
        if (rising ? up : down) found.push_back(static_cast<std::int64_t>(i));
    }
    return found;
}

// Entry i holds the half sine at t = i / 2047 for i up to 2046, and the last two entries both hold
// exactly 1. `lookup` interpolates to within 1e-6; NaN reads the first entry and t past 1 reads
// the last.
TEST(XLFO, SineGlideTableHoldsTheHalfSineAndInterpolates) {
    const GlideSineFunction& table = GlideSineFunction::shared();
    for (int i : {0, 1, 512, 1023, 1024, 2046}) {
        const double t = static_cast<double>(i) / 2047.0;
        EXPECT_EQ(table.entry(i), static_cast<float>((std::sin((t - 0.5) * std::numbers::pi) + 1.0) / 2.0))
            << "entry " << i;
    }
    EXPECT_EQ(table.entry(2047), 1.0f);
    EXPECT_EQ(table.entry(2048), 1.0f);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 0.999f, 1.0f})
        EXPECT_NEAR(table.lookup(t), (std::sin((t - 0.5) * std::numbers::pi) + 1.0) / 2.0, 1e-6)
            << "t = " << t;
    EXPECT_EQ(table.lookup(std::numeric_limits<float>::quiet_NaN()), 0.0f) << "NaN reads the first entry";
    EXPECT_EQ(table.lookup(7.0f), 1.0f) << "beyond the end reads the last entry";
}

// Each half of the cycle, [0, balance) and [balance, 1), holds half of the steps at equal width,
// and with an odd count the middle step straddles the balance. For 5 steps at 0.8, each half holds
// 2.5 step units, so a unit is 0.32 in the first half and 0.08 in the second. Step 2 therefore
// ends at 0.64 + 0.16 + 0.04 = 0.84.
TEST(XLFO, BalanceLaysOutTheStepsOfEachHalf) {
    struct Case {
        int steps;
        float balance;
        std::vector<double> ends;
        int straddling; // step index, −1 for none
    };
    std::vector<double> sixteenths;
    for (int k = 1; k <= 16; ++k)
        sixteenths.push_back(k / 16.0);
    const Case cases[] = {
        {2, 0.5f, {0.5, 1.0}, -1},
        {16, 0.5f, sixteenths, -1},
        {4, 0.25f, {0.125, 0.25, 0.625, 1.0}, -1},
        {3, 0.25f, {1.0 / 6.0, 0.5, 1.0}, 1},
        {5, 0.8f, {0.32, 0.64, 0.84, 0.92, 1.0}, 2},
        {1, 0.3f, {1.0}, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.hertz(0.0f);
        rig.xlfo.numSteps.assign(c.steps);
        rig.xlfo.balance.parameter.setValue(c.balance);
        // Rendering one sample lays out the steps, and their fields are read afterwards.
        rig.at(0.0);
        double start = 0.0;
        for (int k = 0; k < c.steps; ++k) {
            const XLFO::Step& step = rig.xlfo.steps[static_cast<std::size_t>(k)];
            EXPECT_NEAR(step.start, start, 1e-7)
                << c.steps << " steps, balance " << c.balance << ", step " << k;
            EXPECT_NEAR(step.end, c.ends[static_cast<std::size_t>(k)], 1e-7)
                << c.steps << " steps, balance " << c.balance << ", step " << k;
            EXPECT_EQ(step.straddlesBalance, k == c.straddling)
                << c.steps << " steps, balance " << c.balance << ", step " << k;
            start = step.end;
        }
    }
}

TEST(XLFO, StraddlingStepReachesItsMiddleAtTheBalance) {
    Rig rig;
    rig.hertz(0.0f);
    rig.steps({-1.0f, 0.0f, 1.0f});
    rig.xlfo.balance.parameter.setValue(0.25f);
    rig.xlfo.steps[1].glide.assign(1.0f); // a linear ramp across step 2, so the output is its x
    struct Case {
        double phase, x;
    };
    for (const Case c : {Case{1.0 / 6.0, 0.0}, Case{5.0 / 24.0, 0.25}, Case{0.25, 0.5}, Case{0.375, 0.75}})
        EXPECT_NEAR(rig.at(c.phase), c.x, 1e-5) << "phase " << c.phase;
}

// Whether set or driven, the balance is held to [0.0001, 0.9999], and with two steps step 0 ends
// exactly at it. A driven NaN leaves the fresh rig's layout at 0.5.
TEST(XLFO, BalanceIsHeldInsideItsRangeFromBusOrProducer) {
    struct Case {
        float input, expected;
        bool connected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.0f, 0.0001f, false}, {1.0f, 0.9999f, false}, {0.3f, 0.3f, false}, {0.0f, 0.0001f, true},
        {1.0f, 0.9999f, true},  {-3.0f, 0.0001f, true}, {nan, 0.5f, true}, // NaN keeps the layout it had
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.hertz(0.0f);
        rig.steps({0.0f, 0.0f});
        Feed feed(rig.environment, {c.input});
        if (c.connected)
            rig.xlfo.balance.parameter.connect(&feed);
        else
            rig.xlfo.balance.parameter.setValue(c.input);
        rig.at(0.0);
        EXPECT_EQ(rig.xlfo.layoutBalance(), c.expected)
            << "balance " << c.input << (c.connected ? " (driven)" : "");
        EXPECT_NEAR(rig.xlfo.steps[0].end, c.expected, 1e-7) << "balance " << c.input;
    }
}

// The phase keeps its fraction of its half. For example, 0.75 is halfway through [0.5, 1), and at
// balance 0.25 halfway through [0.25, 1) is 0.625. A phase exactly at the old balance lands
// exactly at the new one, in the second half (0.5 → 0.8, half true).
TEST(XLFO, BalanceChangeKeepsThePhaseInItsPlaceWithinItsHalf) {
    struct Case {
        float from;
        double phase;
        float to;
        double expected;
        bool half;
    };
    for (const Case c : {Case{0.5f, 0.75, 0.25f, 0.625, true}, Case{0.5f, 0.25, 0.25f, 0.125, false},
                         Case{0.25f, 0.1, 0.5f, 0.2, false}, Case{0.5f, 0.5, 0.8f, 0.8, true}}) {
        Rig rig;
        rig.hertz(0.0f);
        rig.steps({0.0f, 0.0f});
        rig.xlfo.balance.parameter.setValue(c.from);
        rig.at(c.phase);
        rig.xlfo.balance.parameter.setValue(c.to);
        rig.frame(1);
        EXPECT_NEAR(rig.xlfo.phase(), c.expected, 1e-6)
            << "phase " << c.phase << ", balance " << c.from << " -> " << c.to;
        EXPECT_EQ(rig.xlfo.half(), c.half) << "phase " << c.phase << " against balance " << c.to;
    }
}

// At 100 Hz a cycle is 480 samples. Without glide the steps hold −1 then 1. With full glide each
// step ramps to the next, giving a triangle that crosses 0 at p = 0.25 and 0.75.
TEST(XLFO, TwoOppositeStepsMakeASquareOrWithFullGlideARamp) {
    struct Case {
        float glide;
        double (*expected)(double phase);
    };
    const Case cases[] = {
        {0.0f, [](double p) { return p < 0.5 ? -1.0 : 1.0; }},
        {1.0f, [](double p) { return p < 0.5 ? -1.0 + 4.0 * p : 1.0 - 4.0 * (p - 0.5); }},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.hertz(100.0f); // 480 samples per cycle
        rig.steps({-1.0f, 1.0f});
        for (int k = 0; k < 2; ++k)
            rig.xlfo.steps[static_cast<std::size_t>(k)].glide.assign(c.glide);
        const std::vector<float> out = rig.run(480);
        for (int i = 0; i < 480; ++i)
            ASSERT_NEAR(out[static_cast<std::size_t>(i)], c.expected(i / 480.0), 1e-5)
                << "glide " << c.glide << ", sample " << i;
    }
}

// Two steps, 0 then 1, at 0 Hz, so step 0 covers phase [0, 0.5) with x = 2 · phase. A glide g
// occupies the last g of the step. With g = 0.5 at phase 0.4375: x = 0.875, t = (0.875 − 0.5) /
// 0.5 = 0.75, and Sqr gives 0.5625. At x = 0.25 the glide has not begun.
TEST(XLFO, GlideCurvesShapeTheEndOfAStep) {
    struct Case {
        Curve curve;
        float glide;
        double phase; // steps 0 → 1 over [0, 0.5)
        double expected;
    };
    const double sineQuarter = (std::sin(-0.25 * std::numbers::pi) + 1.0) / 2.0;
    const Case cases[] = {
        {Curve::Linear, 1.0f, 0.125, 0.25}, {Curve::Sqr, 1.0f, 0.125, 0.0625},
        {Curve::Sqrt, 1.0f, 0.125, 0.5},    {Curve::Sine, 1.0f, 0.125, sineQuarter},
        {Curve::Sqr, 0.5f, 0.4375, 0.5625}, // t = 0.75
        {Curve::Linear, 0.5f, 0.125, 0.0},  // before the glide: the step's own value
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.hertz(0.0f);
        rig.steps({0.0f, 1.0f});
        rig.xlfo.steps[0].glide.assign(c.glide);
        rig.xlfo.steps[0].glideCurve.assign(c.curve);
        EXPECT_NEAR(rig.at(c.phase), c.expected, 1e-6)
            << "curve " << static_cast<int>(c.curve) << ", glide " << c.glide << ", phase " << c.phase;
    }
}

// The output 0 lies midway between the step values −1 and 1, which no held value could give.
TEST(XLFO, FastCyclesGetAMinimumGlide) {
    Rig rig;
    rig.hertz(2500.0f); // floor (2500 · 0.0002)² = 0.25 of each step
    rig.steps({-1.0f, 1.0f});
    // x = 0.875 of step 1: halfway through the floor's glide.
    EXPECT_NEAR(rig.at(0.4375), 0.0, 1e-5);
}

// The 25 levels over [−1, 1] are 1/12 apart. 0.04 lies below the halfway point 1/24 ≈ 0.0417 and
// rounds to 0, while 0.05 rounds up to 1/12. −0.96 · 12 = −11.52 rounds to −12.
TEST(XLFO, SnapQuantisesToTwentyFiveLevels) {
    struct Case {
        float value, expected;
    };
    for (const Case c : {Case{0.52f, 0.5f}, Case{0.04f, 0.0f}, Case{0.05f, 1.0f / 12.0f}, Case{-1.0f, -1.0f},
                         Case{1.0f, 1.0f}, Case{-0.96f, -1.0f}}) {
        Rig rig;
        rig.hertz(0.0f);
        rig.steps({c.value, 0.0f});
        rig.xlfo.steps[0].snap.assign(true);
        EXPECT_NEAR(rig.at(0.25), c.expected, 1e-6) << "value " << c.value;
    }
}

// At 120 Hz a cycle is 400 samples and each step is 400 / steps wide, so sampling each step at its
// middle gives one value per draw. Each draw must differ from the one before by at least 0.2 and
// stay within its range: [−1, 1] for bipolar, [0, 1] for unipolar. This also holds for a lone
// step, which redraws every cycle.
TEST(XLFO, RandomStepsNeverLandWithinAFifthOfTheirPredecessor) {
    struct Case {
        int steps;
        XLFO::RandomRange range;
        float low;
    };
    for (const Case c :
         {Case{4, XLFO::RandomRange::Bipolar, -1.0f}, Case{4, XLFO::RandomRange::Unipolar, 0.0f},
          Case{1, XLFO::RandomRange::Bipolar, -1.0f}}) {
        Rig rig;
        rig.hertz(120.0f); // 400 samples per cycle
        rig.xlfo.randomRange.assign(c.range);
        rig.xlfo.numSteps.assign(c.steps);
        for (int k = 0; k < c.steps; ++k)
            rig.xlfo.steps[static_cast<std::size_t>(k)].random.assign(true);
        const std::vector<float> out = rig.run(400 * 200);
        const int width = 400 / c.steps;
        std::vector<float> values; // each step's value in the middle of its pass, in playing order
        for (std::size_t i = static_cast<std::size_t>(width / 2); i < out.size();
             i += static_cast<std::size_t>(width))
            values.push_back(out[i]);
        int distinct = 0;
        for (std::size_t i = 1; i < values.size(); ++i) {
            ASSERT_GE(std::fabs(values[i] - values[i - 1]), 0.2f - 1e-6f)
                << c.steps << " steps: draw " << i << " lies within 0.2 of the one before";
            ASSERT_TRUE(values[i] >= c.low && values[i] <= 1.0f) << values[i] << " outside the range";
            distinct += values[i] != values[i - 1];
        }
        // Over 200 cycles more than 100 consecutive pairs must differ, so the draws are not stuck.
        EXPECT_GT(distinct, 100) << "the draws vary";
    }
}

// Driven through the controller at 1 Hz, the output holds −1 for the first 24000 samples, then 1.
// Ten seconds hold ten rising edges at 24000 + 48000k and nine falling ones at 48000(k + 1). A
// tenth fall would land at sample 480000, past the end.
TEST(XLFO, OneHertzSquareWaveKeepsTimeOverTenSeconds) {
    Rig rig;
    rig.controller.frequency.parameter.setValue(1.0f);
    rig.steps({-1.0f, 1.0f});
    const std::vector<float> out = rig.run(48000 * 10);
    for (float v : out)
        ASSERT_TRUE(v == -1.0f || v == 1.0f) << "a square wave holds its two values, not " << v;
    const std::vector<std::int64_t> up = edges(out, true), down = edges(out, false);
    ASSERT_EQ(up.size(), 10u);
    ASSERT_EQ(down.size(), 9u);
    // The edge falls on the first sample at or after the ideal time, in every cycle: no drift.
    for (std::size_t k = 0; k < up.size(); ++k) {
        const std::int64_t ideal = 24000 + 48000 * static_cast<std::int64_t>(k);
        EXPECT_TRUE(up[k] - ideal >= 0 && up[k] - ideal <= 1) << "rising edge " << k << " at " << up[k];
    }
    for (std::size_t k = 0; k < down.size(); ++k) {
        const std::int64_t ideal = 48000 * static_cast<std::int64_t>(k + 1);
        EXPECT_TRUE(down[k] - ideal >= 0 && down[k] - ideal <= 1)
            << "falling edge " << k << " at " << down[k];
    }
}

// At 120 bpm a beat lasts 0.5 s, so a quarter cycles at 2 Hz and a whole note at 0.5 Hz. The
// offset multiplies the rate: Whole4 at 0.125 Hz times 2 gives 0.25, and SixtyFourth at 32 Hz
// times 0.5 gives 16.
TEST(XLFOFreqController, SyncDivisionsFollowTheTempoAndTheOffset) {
    struct Case {
        Mode mode;
        float factor;
        float hertz; // at 120 bpm
    };
    const Case cases[] = {
        {Mode::Whole1, 1.0f, 0.5f},      {Mode::Quarter, 1.0f, 2.0f}, {Mode::Whole1, 2.0f, 1.0f},
        {Mode::Whole16, 1.0f, 0.03125f}, {Mode::Half, 0.5f, 0.5f},    {Mode::SixtyFourth, 0.5f, 16.0f},
        {Mode::Whole4, 2.0f, 0.25f},     {Mode::Eighth, 1.0f, 4.0f},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.controller.syncMode.assign(c.mode);
        rig.controller.frequencyOffset.parameter.setValue(c.factor);
        rig.controller.transportChanged(120.0, 0.0);
        rig.frame(64);
        const wave::BasicBlock<float>& block = *rig.controller.currentBlock;
        EXPECT_NEAR(block.data[0], c.hertz, 1e-6f * c.hertz)
            << "sync " << static_cast<int>(c.mode) << ", factor " << c.factor;
        EXPECT_TRUE(block.isConstant());
    }
}

// The Frequency input's own block passes through, so after b blocks the phase is the fraction of b
// · 512 · 3 / 48000; block 1 gives 0.032. Neither the offset of 2, the tempo nor the 13.1-beat
// jump at block 20 changes this.
TEST(XLFOFreqController, FreeModeIgnoresOffsetAndSongPosition) {
    Rig rig;
    rig.steps({-1.0f, 1.0f});
    rig.controller.frequency.parameter.setValue(3.0f);
    rig.controller.frequencyOffset.parameter.setValue(2.0f);
    double position = 7.3;
    for (int b = 1; b <= 40; ++b) {
        rig.controller.transportChanged(97.0, position);
        position += b == 20 ? 13.1 : 0.01;
        rig.frame(hostBlock);
        ASSERT_EQ(rig.controller.currentBlock, &rig.controller.frequency.parameter.block)
            << "the Frequency input's block passes unchanged";
        const double expected = std::fmod(b * hostBlock * 3.0 / rate, 1.0);
        ASSERT_NEAR(circularDistance(rig.xlfo.phase(), expected), 0.0, 1e-9) << "block " << b;
    }
}

// Eighth gives two cycles per beat, so after each block the phase must equal the fraction of twice
// the song position. The jumps to 57.37 and back to 3.01 must re-align within the block they
// happen in. At 120 bpm a 512-sample block spans 512 · 2 / 48000 ≈ 0.0213 beats.
TEST(XLFOFreqController, SyncStaysLockedToTheSongPositionAcrossJumps) {
    Rig rig;
    rig.steps({-1.0f, 1.0f});
    rig.controller.syncMode.assign(Mode::Eighth); // two cycles per beat
    const double beatsPerBlock = hostBlock * 120.0 / 60.0 / rate;
    double position = 2.4;
    for (int b = 0; b < 60; ++b) {
        if (b == 20) position = 57.37;
        if (b == 40) position = 3.01;
        rig.controller.transportChanged(120.0, position);
        rig.frame(hostBlock);
        position += beatsPerBlock;
        const double expected = std::fmod(2.0 * position, 1.0);
        ASSERT_NEAR(circularDistance(rig.xlfo.phase(), expected), 0.0, 1e-6)
            << "block " << b << ": phase " << rig.xlfo.phase() << " off the song's " << expected;
        ASSERT_NEAR(rig.xlfo.songPosition(), position, 1e-9) << "block " << b;
    }
}

// The note falls at sample 20 · 512 + 200 = 10440, which is song position 10.3 + 10440 / 24000 =
// 10.735. From there a cycle lasts 24000 samples: falling edges come at 10440 + 24000k for k ≥ 1,
// and rising edges 12000 samples into each cycle.
TEST(XLFOFreqController, MidiTriggeredSyncRestartsAtTheNoteAndKeepsItsGrid) {
    Rig rig;
    rig.steps({-1.0f, 1.0f});
    rig.controller.syncMode.assign(Mode::Quarter); // one cycle per beat: 24000 samples at 120 bpm
    const double beatsPerSample = 120.0 / 60.0 / rate;
    const int noteBlock = 20, noteOffset = 200;
    const std::int64_t noteSample = noteBlock * hostBlock + noteOffset;
    std::vector<float> out;
    double position = 10.3; // off the beat grid, so a grid counted from song position 0 fails
    for (int b = 0; b < 230; ++b) {
        rig.controller.transportChanged(120.0, position);
        std::vector<float> piece;
        // The host block is rendered as two frames, 200 samples before the note and 312 after, so
        // noteOn lands on the note's exact sample.
        if (b == noteBlock) { // the frame splits the host block at the note
            piece = rig.frame(noteOffset);
            rig.xlfo.noteOn(true);
            const std::vector<float> rest = rig.frame(hostBlock - noteOffset);
            piece.insert(piece.end(), rest.begin(), rest.end());
        } else {
            piece = rig.frame(hostBlock);
        }
        out.insert(out.end(), piece.begin(), piece.end());
        position += hostBlock * beatsPerSample;
    }
    EXPECT_NEAR(rig.xlfo.restartMarker(), 10.3 + noteSample * beatsPerSample, 1e-9)
        << "the note's song position is the grid's origin";
    EXPECT_EQ(out[static_cast<std::size_t>(noteSample)], -1.0f) << "the cycle starts at the note";
    const std::vector<std::int64_t> starts = edges(out, false, noteSample + 1);
    const std::vector<std::int64_t> middles = edges(out, true, noteSample + 1);
    ASSERT_GE(starts.size(), 4u);
    ASSERT_GE(middles.size(), 4u);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::int64_t ideal = noteSample + 24000 * static_cast<std::int64_t>(k + 1);
        EXPECT_LE(std::abs(starts[k] - ideal), 1) << "cycle " << k + 1 << " starts at " << starts[k];
    }
    for (std::size_t k = 0; k < middles.size(); ++k) {
        const std::int64_t ideal = noteSample + 12000 + 24000 * static_cast<std::int64_t>(k);
        EXPECT_LE(std::abs(middles[k] - ideal), 1) << "half cycle " << k << " at " << middles[k];
    }
}

// Set-up before the restart: quarter sync at 120 bpm, the song at 5.5, 5000 samples already run,
// and step 0's current value overwritten.
TEST(XLFO, RestartReturnsToThePhaseOffsetAndMarksTheSongPosition) {
    Rig rig;
    rig.steps({0.25f, 0.75f});
    rig.controller.syncMode.assign(Mode::Quarter);
    rig.xlfo.phaseOffset.parameter.setValue(0.2f, 0.0f);
    rig.controller.transportChanged(120.0, 5.5);
    rig.run(5000);
    rig.xlfo.steps[0].currentValue = 0.9f;
    rig.xlfo.restart();
    // Restart zeroes the accumulator, puts the phase at the 0.2 offset, restores each step's
    // current value from its Value and marks the step uncomputed.
    EXPECT_EQ(rig.xlfo.accumulator(), 0.0);
    EXPECT_NEAR(rig.xlfo.phase(), 0.2, 1e-6) << "the cycle restarts at the phase offset";
    EXPECT_TRUE(rig.xlfo.restartPending());
    EXPECT_EQ(rig.xlfo.steps[0].currentValue, 0.25f) << "step values return to their Value";
    EXPECT_FALSE(rig.xlfo.steps[0].computed);
    // The song position is still that of the last block: 5.5 + 5000 · 2 / 48000 ≈ 5.7083.
    const double songAtBlock = rig.xlfo.songPosition();
    EXPECT_NEAR(songAtBlock, 5.5 + 5000 * 120.0 / 60.0 / rate, 1e-9);
    rig.frame(64);
    EXPECT_FALSE(rig.xlfo.restartPending());
    // The next frame consumes the pending restart and takes that block's song position as the
    // marker.
    EXPECT_EQ(rig.xlfo.restartMarker(), songAtBlock) << "a pending marker becomes the block's song position";
    rig.xlfo.noteOn(false);
    EXPECT_EQ(rig.xlfo.restartMarker(), 0.0) << "without MIDI Trigger the grid counts from song position 0";
    // Reset also clears the song position, the aligned position and any pending restart.
    rig.xlfo.reset();
    EXPECT_EQ(rig.xlfo.phase(), 0.0);
    EXPECT_EQ(rig.xlfo.songPosition(), 0.0);
    EXPECT_EQ(rig.xlfo.lastAlignedPosition(), XLFO::noAlignedPosition);
    EXPECT_FALSE(rig.xlfo.restartPending());
}

// Renders 200 blocks of a five-step pattern, with random, glide and curve set per step, sixteenth
// sync at 133 bpm, a phase offset change, a MIDI trigger and a song jump. One seed must give
// identical vectors, and another seed a different one.
TEST(XLFO, SameSeedAndInputsRenderBitIdenticalOutput) {
    auto render = [](std::uint32_t seed) {
        Rig rig(seed);
        rig.steps({-0.5f, 0.3f, 0.9f, -1.0f, 0.1f});
        const Curve curves[] = {Curve::Sine, Curve::Sqr, Curve::Linear, Curve::Sqrt, Curve::Sine};
        for (std::size_t k = 0; k < 5; ++k) {
            rig.xlfo.steps[k].random.assign(k % 2 == 0);
            rig.xlfo.steps[k].glide.assign(0.2f * static_cast<float>(k));
            rig.xlfo.steps[k].glideCurve.assign(curves[k]);
        }
        rig.controller.syncMode.assign(Mode::Sixteenth);
        double position = 3.7;
        std::vector<float> out;
        for (int b = 0; b < 200; ++b) {
            rig.controller.transportChanged(133.0, position);
            if (b == 50) rig.xlfo.phaseOffset.parameter.setValue(0.37f);
            if (b == 80) rig.xlfo.noteOn(true);
            if (b == 120) position += 9.25;
            const std::vector<float> piece = rig.frame(hostBlock);
            out.insert(out.end(), piece.begin(), piece.end());
            position += hostBlock * 133.0 / 60.0 / rate;
        }
        return out;
    };
    const std::vector<float> first = render(0x123456), second = render(0x123456);
    EXPECT_TRUE(first == second) << "two runs with one seed differ";
    EXPECT_FALSE(first == render(0x654321)) << "the seed has no effect on the random steps";
}

TEST(XLFO, SteadyInputsRenderTheSamplesOfTheSampleBySamplePath) {
    // A global glide block that holds one value without saying so sends the XLFO sample by sample; the
    // same value as a constant block takes the steady path, which must give the same samples.
    struct Case {
        const char* what;
        std::vector<float> values;
        float glide, hertz, balance;
        Curve curve;
        bool random;
        int block;
    };
    const Case cases[] = {
        {"two steps, square", {-1.0f, 1.0f}, 0.0f, 2.0f, 0.5f, Curve::Linear, false, 32},
        {"linear glides", {-1.0f, 0.5f, 1.0f, 0.0f}, 0.4f, 3.0f, 0.5f, Curve::Linear, false, 32},
        {"sine glides, odd count", {-1.0f, 0.5f, 1.0f}, 0.3f, 7.0f, 0.3f, Curve::Sine, false, 256},
        {"squared glides", {0.2f, -0.7f, 0.9f, 0.1f, -0.3f, 0.6f}, 0.6f, 1.3f, 0.7f, Curve::Sqr, false, 100},
        {"root glides, full", {-1.0f, 1.0f}, 1.0f, 11.0f, 0.5f, Curve::Sqrt, false, 1},
        {"random steps", {0.0f, 0.0f, 0.0f}, 0.25f, 5.0f, 0.5f, Curve::Linear, true, 64},
        {"a lone random step", {0.0f}, 0.5f, 4.0f, 0.5f, Curve::Sine, true, 32},
        {"steps shorter than a sample", {-1.0f, 1.0f, 0.5f, -0.5f}, 0.2f, 4000.0f, 0.5f, Curve::Linear, false, 32},
    };
    for (const Case& c : cases) {
        // Both rigs share one seed, so their random steps draw alike.
        Rig steady(0x2468ac), sampled(0x2468ac);
        // The Feed's block carries no Constant flag, so `sampled` reads the glide as a per-sample
        // input while `steady` gets the same number as a set value.
        Feed glide(sampled.environment, {c.glide});
        sampled.xlfo.globalGlide.parameter.connect(&glide);
        steady.xlfo.globalGlide.parameter.setValue(c.glide, 0.0f);
        for (Rig* rig : {&steady, &sampled}) {
            rig->steps(c.values);
            rig->controller.frequency.parameter.setValue(c.hertz, 0.0f);
            rig->xlfo.balance.parameter.setValue(c.balance);
            for (std::size_t k = 0; k < c.values.size(); ++k) {
                rig->xlfo.steps[k].glideCurve.assign(c.curve);
                rig->xlfo.steps[k].random.assign(c.random);
                // Per-step glides of 0, 0.1 and 0.2 repeat across the steps, on top of the global
                // glide.
                rig->xlfo.steps[k].glide.assign(0.1f * static_cast<float>(k % 3));
            }
        }
        float worst = 0.0f;
        // 24000 samples in frames of `block`, from single samples up to 256; for example, a block
        // of 100 gives 240 frames.
        for (int b = 0; b < 24000 / c.block; ++b) {
            const std::vector<float> a = steady.frame(c.block), e = sampled.frame(c.block);
            for (int i = 0; i < c.block; ++i)
                worst = std::max(worst, std::fabs(a[static_cast<std::size_t>(i)] - e[static_cast<std::size_t>(i)]));
        }
        EXPECT_LE(worst, 1e-5f) << c.what;
        EXPECT_LT(circularDistance(steady.xlfo.phase(), sampled.xlfo.phase()), 1e-9) << c.what;
    }
}

TEST(XLFO, BlockInsideOneHeldStepIsConstant) {
    Rig rig;
    // Step 0's glide of 0.5 shapes only the later part of step 0, so the cycle opens on a held −1.
    rig.controller.frequency.parameter.setValue(0.5f, 0.0f);
    rig.steps({-1.0f, 1.0f});
    rig.xlfo.steps[0].glide.assign(0.5f);
    const std::vector<float> first = rig.frame(32);
    EXPECT_TRUE(rig.flags & wave::BasicBlock<float>::Constant);
    for (float v : first)
        ASSERT_EQ(v, -1.0f);
    rig.run(24000 - 32 - 16); // 16 samples before the middle of the cycle, inside the glide of step 1
    rig.frame(32);
    EXPECT_FALSE(rig.flags & wave::BasicBlock<float>::Constant);
}

// `idle` has the same settings but is never pulled. After each frame its phase and first sample
// must match the pulled rig's, and its block holds only that first sample, flagged constant.
TEST(XLFO, UnreadXlfoAdvancesAsIfItHadBeenRendered) {
    Rig pulled, idle;
    for (Rig* rig : {&pulled, &idle}) {
        rig->controller.frequency.parameter.setValue(3.7f);
        rig->steps({-1.0f, 0.5f, 1.0f});
        rig->xlfo.steps[1].glide.assign(0.5f);
    }
    for (int b = 0; b < 50; ++b) {
        const float first = pulled.frame(hostBlock)[0];
        idle.environment.beginFrame();
        idle.environment.advance(hostBlock, false); // nobody pulls: the environment runs it in mode 1
        ASSERT_NEAR(idle.xlfo.phase(), pulled.xlfo.phase(), 1e-9) << "block " << b;
        ASSERT_NEAR(idle.xlfo.currentBlock->data[0], first, 1e-6f) << "block " << b;
        ASSERT_TRUE(idle.xlfo.currentBlock->isConstant()) << "only the first sample was rendered";
    }
}

// The handler is registered after 12000 samples, and 187 frames of 512 samples follow (2 · 48000 /
// 512, truncated). At 1 Hz the half flips at samples 24000, 48000, 72000 and 96000, all before
// 107744, giving four notifications. At 40 Hz the flag flips too, but nothing is published and the
// published flag stays false.
TEST(XLFO, PublishedHalfFlagFollowsSlowCyclesOnly) {
    struct Case {
        float hertz;
        int expectedNotifications; // after the first quarter second
    };
    for (const Case c : {Case{1.0f, 4}, Case{40.0f, 0}}) {
        Rig rig;
        rig.hertz(c.hertz);
        rig.steps({-1.0f, 1.0f});
        rig.run(12000);
        int notifications = 0;
        bool agreed = true;
        rig.xlfo.halfChanged.addHandler([&](void* sender) {
            ++notifications;
            const XLFO& xlfo = *static_cast<XLFO*>(sender);
            agreed = agreed && xlfo.publishedHalf() == xlfo.half();
        });
        int flips = 0;
        bool half = rig.xlfo.half();
        for (int b = 0; b < 2 * 48000 / hostBlock; ++b) {
            rig.frame(hostBlock);
            flips += rig.xlfo.half() != half;
            half = rig.xlfo.half();
        }
        EXPECT_EQ(notifications, c.expectedNotifications) << c.hertz << " Hz";
        EXPECT_TRUE(agreed) << c.hertz << " Hz: a slow flag is published as it is";
        EXPECT_GE(flips, 4) << c.hertz << " Hz: the half flag itself keeps flipping";
        if (c.hertz > 16.0f) {
            EXPECT_FALSE(rig.xlfo.publishedHalf());
        }
    }
}

// The cases sit either side of steps · f / 2 = 15. 16 steps at 2 Hz give 16, which is fast; at
// 1.875 Hz they give exactly 15, which is not.
TEST(XLFO, FastChangeFlagMarksManyStepsPerSecond) {
    struct Case {
        int steps;
        float hertz;
        bool fast; // steps · f / 2 > 15
    };
    for (const Case c :
         {Case{16, 2.0f, true}, Case{16, 1.875f, false}, Case{2, 16.0f, true}, Case{2, 14.0f, false}}) {
        Rig rig;
        rig.hertz(c.hertz);
        rig.xlfo.numSteps.assign(c.steps);
        rig.frame(hostBlock);
        EXPECT_EQ((rig.flags & wave::BasicBlock<float>::ChangesFast) != 0, c.fast)
            << c.steps << " steps at " << c.hertz << " Hz";
    }
}

// Reads step value 0.5 at phase 0.25. Gains of 1, 0.5 and −2 apply as they are, while 5 is held at
// 2.
TEST(XLFO, OutputGainScalesTheBlock) {
    struct Case {
        float gain, factor;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5f}, Case{-2.0f, -2.0f}, Case{5.0f, 2.0f}}) {
        Rig rig;
        rig.hertz(0.0f);
        rig.steps({0.5f, -0.5f});
        rig.xlfo.outputGain.parameter.setValue(c.gain);
        EXPECT_FLOAT_EQ(rig.at(0.25), 0.5f * c.factor) << "gain " << c.gain;
    }
}

// Every input is driven through NaN, infinities and huge values in turn, with each Feed cycling at
// its own length. The outputs must stay finite and within ±2, and the phase and accumulator within
// [0, 1).
TEST(XLFO, NonFiniteInputsLeaveTheCycleFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Rig rig;
    rig.steps({-1.0f, 0.2f, 1.0f, 0.0f});
    rig.xlfo.steps[2].glide.assign(1.0f);
    rig.xlfo.steps[2].glideCurve.assign(Curve::Sine);
    Feed frequency(rig.environment, {nan, inf, -inf, 1e30f, 3.0f, -5.0f, 700.0f});
    Feed offset(rig.environment, {0.3f, nan, inf, -inf, 1e30f, -1e30f, 0.7f});
    Feed glide(rig.environment, {nan, inf, -inf, 0.5f});
    Feed gain(rig.environment, {nan, inf, 1.0f});
    rig.xlfo.frequency.parameter.connect(&frequency);
    rig.xlfo.phaseOffset.parameter.connect(&offset);
    rig.xlfo.globalGlide.parameter.connect(&glide);
    rig.xlfo.outputGain.parameter.connect(&gain);
    for (int b = 0; b < 100; ++b) {
        for (float v : rig.frame(hostBlock))
            ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 2.0f) << "block " << b << ": " << v;
        ASSERT_TRUE(rig.xlfo.phase() >= 0.0 && rig.xlfo.phase() < 1.0) << rig.xlfo.phase();
        ASSERT_TRUE(rig.xlfo.accumulator() >= 0.0 && rig.xlfo.accumulator() < 1.0) << rig.xlfo.accumulator();
    }
    // No tempo was ever set in this rig, so the tempo kept is the initial 120.
    rig.controller.transportChanged(nan, inf);
    EXPECT_EQ(rig.controller.tempo(), 120.0) << "a non-finite tempo keeps the last good one";
}

} // namespace
