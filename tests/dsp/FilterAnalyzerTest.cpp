// Tests of the auto-mute detector's gate: open above the threshold, proportional below it, and its 20 ms
// smoothing.
#include "dsp/FilterAnalyzer.h"

#include "wave/ConstValueBlock.h"
#include "wave/Source.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Level : public wave::Source {
public:
    float value = 0.0f;
    using wave::Source::Source;
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        // Every sample gets the same level, so the gate's input never varies within a test step.
        std::fill(block->data, block->data + count, value);
    }
};

// At 48 kHz with a 20 ms time constant, the per-sample smoothing factor is 1/960, with the gate
// threshold at 0.005.
struct Detector {
    wave::Environment environment;
    Level level{environment};
    FilterAnalyzer analyzer{environment, &level};
    Detector() {
        environment.setSampleRate(48000.0f);
        analyzer.timeConstant.assign(20.0f);
        analyzer.threshold.assign(0.005f);
    }
    // Pulls 480-sample (10 ms) blocks, so samples is rounded up to a multiple of 480. All gate
    // samples are returned in order.
    std::vector<float> run(float value, int samples) {
        level.value = value;
        std::vector<float> gate;
        for (int done = 0; done < samples; done += 480) {
            environment.beginFrame();
            const auto* block = wave::pullBlock(analyzer, 480);
            gate.insert(gate.end(), block->data, block->data + 480);
            environment.advance(480, false);
        }
        return gate;
    }
};

TEST(FilterAnalyzer, SettledGateIsOpenAboveTheThresholdAndProportionalBelow) {
    struct Case {
        float level, gate;
    };
    // 48000 samples is 50 time constants, long enough to settle. Below the threshold the gate is
    // level / 0.005, so 0.0025 gives 0.5. At exactly 0.005 the gate is fully open.
    for (const Case c : {Case{0.01f, 1.0f}, Case{0.0025f, 0.5f}, Case{0.0f, 0.0f}, Case{0.005f, 1.0f}}) {
        Detector d;
        EXPECT_NEAR(d.run(c.level, 48000).back(), c.gate, 1e-3f) << c.level;
    }
}

TEST(FilterAnalyzer, GateFallsWithTheTwentyMillisecondDecay) {
    Detector d;
    d.run(0.01f, 48000);
    const std::vector<float> gate = d.run(0.0f, 9600);
    // From a level of 0.01 the gate reaches 0.5 when the level has fallen to 0.0025.
    const double perSample = 1.0 - 1000.0 / (48000.0 * 20.0);
    // The level falls as 0.01·p^k with p = 1 − 1/960. It reaches 0.0025 when p^k = 0.25, so k = ln
    // 0.25 / ln p ≈ 1330 samples.
    const double expected = std::log(0.25) / std::log(perSample);
    std::size_t crossing = 0;
    while (crossing < gate.size() && gate[crossing] > 0.5f)
        ++crossing;
    EXPECT_NEAR(static_cast<double>(crossing), expected, 1.5);
    // At 0.4 of that, about 532 samples, the level is near 0.01·e^(−0.554) ≈ 0.0057, still above
    // 0.005, so the gate stays at 1.
    EXPECT_EQ(gate[static_cast<std::size_t>(expected * 0.4)], 1.0f)
        << "still open while the level is above 0.005";
    d.analyzer.reset();
    EXPECT_EQ(d.analyzer.smoothedLevel(), 0.0f);
}

// A level that moves per sample: loud noise, then silence from an odd sample on, in blocks longer and
// shorter than the follower works on at once.
class Moving : public wave::Source {
public:
    // Index of the first silent sample. Here it is 9601, odd and not a multiple of any tested
    // block size.
    long silentFrom = 0;
    long position = 0;
    unsigned seed = 1;
    using wave::Source::Source;
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        for (int i = 0; i < count; ++i, ++position) {
            // Each call advances the seed once per sample, so two Moving sources with the same
            // start seed produce identical sequences.
            seed = seed * 1664525u + 1013904223u;
            // Dips under the threshold now and then while loud, as a real input's magnitude does.
            const float loud = static_cast<float>(seed >> 8) / 16777216.0f * 0.3f;
            block->data[i] = position < silentFrom ? loud : 0.0f;
        }
        block->flags = 0;
    }
};

TEST(FilterAnalyzer, GateAndLevelFollowThePerSampleRecurrenceWhateverTheBlockSize) {
    for (int block : {32, 100, 480}) {
        wave::Environment environment;
        environment.setSampleRate(48000.0f);
        Moving level{environment};
        level.silentFrom = 9601;
        FilterAnalyzer analyzer{environment, &level};
        analyzer.timeConstant.assign(20.0f);
        analyzer.threshold.assign(0.005f);
        const double c = 1000.0 / (48000.0 * 20.0);
        // Runs in lockstep with level and fills input with the same samples the analyzer receives,
        // so the reference recurrence sees identical data.
        Moving reference{environment};
        reference.silentFrom = level.silentFrom;
        wave::BasicBlock<float> input(environment);
        double expected = 0.0;
        // 24000 divides evenly by 32, 100 and 480, so every block size covers the same samples.
        for (int done = 0; done < 24000; done += block) {
            environment.beginFrame();
            reference.produce(&input, block, 0);
            const auto* gate = wave::pullBlock(analyzer, block);
            for (int i = 0; i < block; ++i) {
                // The per-sample one-pole step expected += c·(x − expected). The analyzer must
                // match it whatever the block size.
                expected += c * (input.data[i] - expected);
                const double open = expected >= 0.005 ? 1.0 : expected / 0.005;
                ASSERT_NEAR(gate->data[gate->isConstant() ? 0 : i], open, 1e-5)
                    << "block " << block << ", sample " << done + i;
            }
            // The tolerance scales with the level, plus a tiny floor so the check still works as
            // the level decays toward 0.
            ASSERT_NEAR(analyzer.smoothedLevel(), expected, 1e-5 * expected + 1e-12) << block;
            environment.advance(block, false);
        }
        // About 14400 silent samples, roughly 15 time constants, must bring the level under the
        // threshold.
        EXPECT_LT(expected, 0.005) << "the gate has begun to close";
    }
}

} // namespace
