// Tests of the envelope follower: its level scale, the 90 % step response after the attack and release
// times, the start from −180 dB, the output gain and bad input.
#include "modulation/EnvelopeFollower.h"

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
        // With the Constant flag only data[0] counts. The zeros behind it would expose any
        // consumer that reads further.
        block->flags = constantBlocks ? wave::BasicBlock<float>::Constant : 0;
    }
};

struct Rig {
    wave::Environment environment;
    Script input{environment};
    EnvelopeFollower follower{environment, &input};
    std::vector<float> out;

    explicit Rig(float rate = 48000.0f) { environment.setSampleRate(rate); }
    void run(int samples, int block = 64) {
        // Each block is one frame: begin, pull n samples, record them, then advance time by n. The
        // last block may be short, so 600 samples in blocks of 64 give nine blocks of 64 and one
        // of 24.
        for (int done = 0; done < samples; done += block) {
            const int n = std::min(block, samples - done);
            environment.beginFrame();
            const wave::BasicBlock<float>* b = wave::pullBlock(follower, n);
            out.insert(out.end(), b->data, b->data + n);
            environment.advance(n, false);
        }
    }
    // Silence long enough for the level to settle at 0 (−60 dB and below).
    void settle() {
        // A 0.5 ms attack lets the level fall to its floor within 4800 samples (0.1 s at 48 kHz).
        // Clearing out makes index 0 the first sample after settling.
        follower.attackTime.parameter.setValue(0.0005f, 0.0f);
        run(4800);
        out.clear();
    }
};

// Sets a fixed value on the bus's parameter instead of connecting a producer to it.
void set(FloatParameterBus& input, float value) {
    input.parameter.setValue(value, 0.0f);
}

TEST(EnvelopeFollower, StartsFromMinus180Decibels) {
    Rig rig;
    // level() can be read before any block is pulled, and it reports the starting level.
    EXPECT_EQ(rig.follower.level(), -180.0f);
    rig.run(64);
    EXPECT_GT(rig.out[0], -3.0f);
    EXPECT_LT(rig.out[0], -2.5f) << "the first output lies near −3";
    EXPECT_GT(rig.out[63], rig.out[0]) << "and rises towards the silent input's 0";
    rig.run(4800);
    EXPECT_NEAR(rig.out.back(), 0.0f, 1e-4f) << "silence gives 0";
}

TEST(EnvelopeFollower, StepReachesNinetyPercentAfterTheAttackTime) {
    struct Case {
        float rate, attack;
        int samples;
    };
    for (const Case c :
         {Case{48000.0f, 0.001f, 48}, Case{44100.0f, 0.01f, 441}, Case{96000.0f, 0.0005f, 48}}) {
        Rig rig(c.rate);
        rig.settle();
        set(rig.follower.attackTime, c.attack);
        rig.input.value = [](std::int64_t) { return 1.0f; }; // 0 dB
        rig.run(c.samples + 64);
        const std::size_t n = static_cast<std::size_t>(c.samples);
        EXPECT_NEAR(rig.out[n - 1], 0.9f, 1e-4f) << c.attack << " s at " << c.rate << " Hz, sample " << n;
        EXPECT_LT(rig.out[n - 2], 0.9f) << "not before";
    }
}

TEST(EnvelopeFollower, ReleaseFallsToTenPercentAfterTheReleaseTime) {
    Rig rig;
    set(rig.follower.releaseTime, 5.0f);
    rig.input.value = [](std::int64_t t) { return t < 4800 ? 1.0f : 0.0f; };
    // 5 s at 48 kHz is 240000 samples, run after the 4800 samples of 0 dB.
    rig.run(4800 + 240000);
    EXPECT_NEAR(rig.out[4799], 1.0f, 1e-4f) << "0 dB followed";
    EXPECT_NEAR(rig.out[4800 + 239999], 0.1f, 1e-3f) << "10 % of the dB-above-−60 level after 5 s";
}

TEST(EnvelopeFollower, LevelScale) {
    struct Case {
        float amplitude, output;
    };
    // The cases fit an output of (dB + 60) / 60 taken from the magnitude. 0.1 is −20 dB, giving
    // 40/60; −0.5 is −6.0206 dB; 10 is +20 dB, giving 80/60, so there is no upper limit. 0.001 is
    // −60 dB, and 1e-6 is held at 0.
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.001f, 0.0f}, Case{1e-6f, 0.0f}, Case{0.1f, 40.0f / 60.0f},
                         Case{-0.5f, (60.0f - 6.0206f) / 60.0f}, Case{10.0f, 80.0f / 60.0f}}) {
        Rig rig;
        rig.input.value = [a = c.amplitude](std::int64_t) { return a; };
        rig.run(4800);
        EXPECT_NEAR(rig.out.back(), c.output, 1e-4f) << "amplitude " << c.amplitude;
    }
}

TEST(EnvelopeFollower, FullScaleSineSettlesNearOne) {
    Rig rig;
    // 1 kHz at 48 kHz gives 48 samples per cycle, so the last 480 samples span ten whole cycles,
    // peaks and zero crossings included.
    rig.input.value = [](std::int64_t t) {
        return std::sin(2.0f * 3.14159265f * 1000.0f * static_cast<float>(t) / 48000.0f);
    };
    rig.run(24000);
    const auto [low, high] = std::minmax_element(rig.out.end() - 480, rig.out.end());
    // The output must stay above 0.85 between peaks, so the release may not fall far within one
    // cycle.
    EXPECT_GT(*low, 0.85f);
    EXPECT_LE(*high, 1.0f);
    EXPECT_GT(*high, 0.99f) << "the peaks are followed";
}

TEST(EnvelopeFollower, OutputGainScales) {
    Rig rig;
    set(rig.follower.outputGain, -0.5f);
    rig.input.value = [](std::int64_t) { return 1.0f; };
    rig.run(4800);
    // A settled 1 is scaled by −0.5, so a negative gain is allowed.
    EXPECT_NEAR(rig.out.back(), -0.5f, 1e-4f);
}

TEST(EnvelopeFollower, ProducerDrivenTimesMatchTheBus) {
    // Renders the same run twice, once with the attack time from a producer and once as a set
    // value. The whole outputs must match exactly, not within a tolerance.
    auto render = [](bool driven) {
        Rig rig;
        Script attack(rig.environment);
        attack.value = [](std::int64_t) { return 0.002f; };
        if (driven)
            rig.follower.attackTime.parameter.connect(&attack);
        else
            set(rig.follower.attackTime, 0.002f);
        // The rise over the first 200 samples depends on the attack time. The fall to 0.01
        // afterwards shows that the two runs stay equal once the attack is over.
        rig.input.value = [](std::int64_t t) { return t < 200 ? 1.0f : 0.01f; };
        rig.run(600);
        return rig.out;
    };
    EXPECT_EQ(render(true), render(false));
}

TEST(EnvelopeFollower, ConstantInputBlocksAreReadAtTheirFirstSample) {
    Rig rig;
    rig.input.constantBlocks = true; // later samples hold 0
    rig.input.value = [](std::int64_t) { return 1.0f; };
    rig.run(4800);
    // A follower that read past data[0] would take in the zeros and settle below 1.
    EXPECT_NEAR(rig.out.back(), 1.0f, 1e-4f);
}

TEST(EnvelopeFollower, BadSamplesAndTimesRecover) {
    Rig rig;
    Script release(rig.environment);
    // The release time is NaN for the first 1000 samples, while the input is infinite for its
    // first 100 samples and NaN for the next 100.
    release.value = [](std::int64_t t) { return t < 1000 ? std::numeric_limits<float>::quiet_NaN() : 0.01f; };
    rig.follower.releaseTime.parameter.connect(&release);
    rig.input.value = [](std::int64_t t) {
        if (t < 100) return std::numeric_limits<float>::infinity();
        if (t < 200) return std::numeric_limits<float>::quiet_NaN();
        return 1.0f;
    };
    rig.run(9600);
    // ASSERT stops at the first non-finite sample instead of reporting every one of the 9600.
    for (float v : rig.out)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_NEAR(rig.out.back(), 1.0f, 1e-4f) << "follows the clean input again";
}

TEST(EnvelopeFollower, SameInputGivesBitIdenticalOutput) {
    auto render = [] {
        Rig rig;
        Script release(rig.environment);
        release.value = [](std::int64_t t) {
            return 0.05f + 0.04f * std::sin(0.0007f * static_cast<float>(t));
        };
        rig.follower.releaseTime.parameter.connect(&release);
        rig.input.value = [](std::int64_t t) {
            // A sine switched between full and 1 % amplitude every 2000 samples, with a moving
            // release time and 100-sample blocks that do not line up with 64.
            return std::sin(0.05f * static_cast<float>(t)) * ((t / 2000) % 2 == 0 ? 1.0f : 0.01f);
        };
        rig.run(20000, 100);
        return rig.out;
    };
    const std::vector<float> a = render();
    const std::vector<float> b = render();
    ASSERT_EQ(a.size(), b.size());
    // memcmp compares bit patterns, so even a difference within rounding error fails.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

} // namespace
