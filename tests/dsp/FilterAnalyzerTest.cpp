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
        std::fill(block->data, block->data + count, value);
    }
};

struct Detector {
    wave::Environment environment;
    Level level{environment};
    FilterAnalyzer analyzer{environment, &level};
    Detector() {
        environment.setSampleRate(48000.0f);
        analyzer.timeConstant.assign(20.0f);
        analyzer.threshold.assign(0.005f);
    }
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
    const double expected = std::log(0.25) / std::log(perSample);
    std::size_t crossing = 0;
    while (crossing < gate.size() && gate[crossing] > 0.5f)
        ++crossing;
    EXPECT_NEAR(static_cast<double>(crossing), expected, 1.5);
    EXPECT_EQ(gate[static_cast<std::size_t>(expected * 0.4)], 1.0f)
        << "still open while the level is above 0.005";
    d.analyzer.reset();
    EXPECT_EQ(d.analyzer.smoothedLevel(), 0.0f);
}

} // namespace
