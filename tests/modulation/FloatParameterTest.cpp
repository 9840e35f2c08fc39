// Tests of the smoothed control value: when it glides and when it jumps, how long glides take, wrapping,
// ranges, and its connection to a driving producer.
#include "modulation/FloatParameter.h"
#include "modulation/FloatParameterBus.h"
#include "modulation/FloatParameterSource.h"

#include "wave/Source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Drives a parameter through frames at 48 kHz and records whether the last rendered block was
// constant.
struct Clock {
    wave::Environment environment;
    Clock() { environment.setSampleRate(48000.0f); }
    // One processing frame in which the parameter renders.
    std::vector<float> frame(FloatParameter& p, int count) {
        // beginFrame must come before render and advance after it, so that each frame's samples
        // follow on from the previous frame's samples.
        environment.beginFrame();
        const wave::BasicBlock<float>* block = p.render(count);
        std::vector<float> out(block->data, block->data + count);
        constant = block->isConstant();
        environment.advance(count, false);
        return out;
    }
    // Frames until the value holds its target; answers the samples that took.
    int samplesToSettle(FloatParameter& p, int limit = 48000) {
        // Checks in 64-sample frames and returns the first sample that equals the target once the
        // ramp has ended. If the value never settles it returns limit, and 48000 is a whole number
        // of 64-sample frames.
        int samples = 0;
        while (samples < limit) {
            const std::vector<float> out = frame(p, 64);
            for (int i = 0; i < 64; ++i)
                if (out[static_cast<std::size_t>(i)] == p.targetValue() && !p.isRamping()) return samples + i;
            samples += 64;
        }
        return samples;
    }
    bool constant = false;
};

// In these cases an initial value of 20 gives [0, 20], -3 gives [-3, 1] with step scale 4, which
// is the span of that range, and 0.5 gives [0, 1].
TEST(FloatParameter, ConstructionSetsTheRangeAroundTheInitialValue) {
    wave::Environment environment;
    FloatParameter a(environment, 20.0f), b(environment, -3.0f), c(environment, 0.5f);
    EXPECT_EQ(a.minimum(), 0.0f);
    EXPECT_EQ(a.maximum(), 20.0f);
    EXPECT_EQ(b.minimum(), -3.0f);
    EXPECT_EQ(b.maximum(), 1.0f);
    EXPECT_EQ(b.stepScale(), 4.0f);
    EXPECT_EQ(c.minimum(), 0.0f);
    EXPECT_EQ(c.maximum(), 1.0f);
}

// Before the first render, and after a frame that began and advanced without rendering the
// parameter, setValue jumps instead of gliding.
TEST(FloatParameter, JumpsWhileNotRunning) {
    Clock clock;
    FloatParameter p(clock.environment, 0.0f);
    p.setValue(0.7f);
    EXPECT_FALSE(p.isRamping()) << "never rendered";
    EXPECT_EQ(clock.frame(p, 32)[0], 0.7f);
    EXPECT_TRUE(clock.constant);
    // A frame in which it was not rendered: no longer running.
    clock.environment.beginFrame();
    clock.environment.advance(32, false);
    p.setValue(0.2f);
    EXPECT_FALSE(p.isRamping());
}

TEST(FloatParameter, GlideTimesFollowTheStepSize) {
    struct Case {
        float from, to;
        double ms;
    };
    // Each expected time in ms becomes samples at 48 samples per ms. The tolerance is 1 % plus 2
    // samples.
    for (const Case c : {Case{0.0f, 0.01f, 141.478}, Case{0.0f, 0.5f, 20.0}, Case{0.2f, 0.2001f, 149.9},
                         Case{1.0f, 0.75f, 23.611}}) {
        Clock clock;
        FloatParameter p(clock.environment, c.from);
        p.setRange(0.0f, 1.0f);
        // One rendered frame makes the parameter running, so the setValue that follows glides.
        clock.frame(p, 64);
        p.setValue(c.to);
        EXPECT_TRUE(p.isRamping());
        const int samples = clock.samplesToSettle(p);
        EXPECT_NEAR(samples, c.ms * 48.0, 0.01 * c.ms * 48.0 + 2) << c.from << " -> " << c.to;
    }
}

TEST(FloatParameter, GlideIsLinearAndNewTargetsStartFromTheCurrentValue) {
    Clock clock;
    FloatParameter p(clock.environment, 0.0f);
    clock.frame(p, 64);
    p.setValue(1.0f, 10.0f); // 480 samples
    const std::vector<float> first = clock.frame(p, 240);
    EXPECT_FALSE(clock.constant);
    EXPECT_EQ(first[0], 0.0f);
    // A rise of 1 over 480 samples steps by 1/480 per sample, and the first sample of the frame
    // still holds the start value.
    for (std::size_t i = 1; i < first.size(); ++i)
        ASSERT_NEAR(first[i] - first[i - 1], 1.0f / 480.0f, 1e-6f);
    p.setValue(0.0f, 10.0f);
    // After 240 of 480 samples the glide stands at 0.5, so the new glide toward 0 starts there.
    const std::vector<float> second = clock.frame(p, 240);
    EXPECT_NEAR(second[0], 0.5f, 1e-5f) << "continues from where the glide was";
    EXPECT_LT(second[239], second[0]);
}

TEST(FloatParameter, DiscontinuityFinishesAGlide) {
    Clock clock;
    FloatParameter p(clock.environment, 0.0f);
    clock.frame(p, 64);
    p.setValue(1.0f, 100.0f);
    clock.frame(p, 64);
    // The jump notification makes the next frame start at the target, 1, and hold it, although
    // only 64 of the 4800 samples of the 100 ms glide have passed.
    clock.environment.notify(wave::Environment::ParameterJump);
    EXPECT_EQ(clock.frame(p, 64)[0], 1.0f);
    EXPECT_TRUE(clock.constant);
}

TEST(FloatParameter, SkippedSamplesAdvanceTheGlide) {
    Clock clock;
    FloatParameter p(clock.environment, 0.0f);
    clock.frame(p, 64);
    p.setValue(1.0f, 10.0f); // 480 samples
    clock.frame(p, 100);
    clock.environment.beginFrame();
    clock.environment.advance(200, false); // not rendered
    // 100 rendered plus 200 skipped samples make 300 of the 480, so the next sample is 300/480 =
    // 0.625.
    EXPECT_NEAR(clock.frame(p, 1)[0], 300.0f / 480.0f, 1e-5f);
}

TEST(FloatParameter, WrappedValuesGlideTheShortWayRound) {
    Clock clock;
    FloatParameter p(clock.environment, 0.0f);
    p.setRange(-1.0f, 2.0f, 1.0f);
    // With wrap period 1 the stored 0.9 counts as -0.1. The glide to 0.1 therefore crosses 0 and
    // covers 0.2, instead of falling by 0.8, and every sample stays within [-0.1, 0.1].
    p.wrapPeriod = 1.0f;
    p.setValue(0.9f);
    clock.frame(p, 64);
    p.setValue(0.1f, 10.0f);
    const std::vector<float> out = clock.frame(p, 480);
    EXPECT_NEAR(out[0], -0.1f, 1e-5f) << "0.9 is −0.1 one period down";
    for (float v : out)
        ASSERT_TRUE(v >= -0.1001f && v <= 0.1001f) << v;
}

TEST(FloatParameter, RangesClampAndNanIsIgnored) {
    Clock clock;
    FloatParameter p(clock.environment, 0.5f);
    // The range [0, 1] comes from the initial 0.5. NaN leaves the target unchanged, and 7 is
    // clamped to the maximum.
    p.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p.targetValue(), 0.5f);
    p.setValue(7.0f);
    EXPECT_EQ(p.targetValue(), 1.0f);
    // Narrowing the range also clamps the current target, and the rendered value follows it.
    p.setRange(0.0f, 0.25f);
    EXPECT_EQ(p.targetValue(), 0.25f);
    EXPECT_EQ(clock.frame(p, 16)[15], 0.25f);
    p.setRange(1.0f, 0.0f); // inverted: refused
    EXPECT_EQ(p.maximum(), 0.25f);
}

TEST(FloatParameter, ConnectedProducerReplacesTheSmoothedValue) {
    class Ramp : public wave::Source {
    public:
        using wave::Source::Source;
        // Writes each sample's index into it, so the last of eight samples holds 7.
        void produce(wave::BasicBlock<float>* block, int count, int) override {
            for (int i = 0; i < count; ++i)
                block->data[i] = static_cast<float>(i);
        }
    };
    wave::Environment environment;
    Ramp ramp(environment);
    FloatParameter p(environment, 0.5f);
    environment.beginFrame();
    EXPECT_EQ(p.pull(8)->data[0], 0.5f);
    p.connect(&ramp);
    environment.beginFrame();
    const wave::BasicBlock<float>* block = p.pull(8);
    // Once connected, pull hands out the producer's own block instead of the smoothed value's
    // block.
    EXPECT_EQ(block, ramp.currentBlock);
    EXPECT_EQ(block->data[7], 7.0f);
}

} // namespace

namespace {

TEST(FloatParameterBus, AssigningGlidesLikeTheValueAndSourcesForwardItsBlock) {
    wave::Environment environment;
    environment.setSampleRate(48000.0f);
    FloatParameterBus bus(environment, 0.0f);
    // The forwarder hands out the bus parameter's block itself, while the source renders a
    // constant 0.25.
    FloatParameterForwarder forwarder(environment, bus.parameter);
    FloatParameterSource source(environment, 0.25f);
    environment.beginFrame();
    EXPECT_EQ(wave::pullBlock(forwarder, 16), &bus.parameter.block);
    EXPECT_EQ(wave::pullBlock(source, 16)->data[15], 0.25f);
    environment.advance(16, false);
    // assign is reached through the ValueAssignable interface. After the rendered frame the
    // parameter is running, so the assignment glides.
    static_cast<ValueAssignable<float>&>(bus).assign(1.0f);
    EXPECT_TRUE(bus.parameter.isRamping()) << "running: assignments glide";
    environment.beginFrame();
    const wave::BasicBlock<float>* block = wave::pullBlock(forwarder, 16);
    // Sixteen samples into a glide from 0 to 1, the value lies strictly between the two.
    EXPECT_GT(block->data[15], 0.0f);
    EXPECT_LT(block->data[15], 1.0f);
}

} // namespace
