// Tests of the delay line driven through the block graph: the whole-sample and interpolated reads, the 5 Hz
// glide and its settling, the all-pass and cross-fading reads, re-ranging, resizing, gaps and bad values.
#include "dsp/DelayLine.h"

#include "wave/Source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

namespace {

using ReadType = DelayLine::ReadType;
using Interpretation = DelayLine::DelayInterpretation;

// Every sample count below assumes the environment runs at 44.1 kHz. For example, 30 ms is 1323
// samples and the 50 ms maximum is 2205 samples.
constexpr float rate = 44100.0f;

// Gives a repeatable pseudo-random sample for any index, so an expectation can recompute exactly
// what the source produced. The top 24 bits of the mixed word, divided by 2^23, span 0 to just
// under 2, so the result lies in [-1, 1).
float noiseAt(long n) {
    auto x = static_cast<unsigned>(n) * 2654435761u + 12345u;
    x ^= x >> 13;
    x *= 1274126177u;
    return static_cast<float>(x >> 8) / 8388608.0f - 1.0f;
}

// Audio in: sample n is signal(n), a counter by default, so that a delay of d reads n − d exactly (linear
// interpolation of a straight line is exact). Keeps everything it produced.
class SignalSource : public wave::Source {
public:
    // Stays replaceable per test. Whatever function is set must be deterministic, because
    // expectations read the recorded history rather than calling it again.
    std::function<float(long)> signal = [](long n) { return static_cast<float>(n); };
    std::vector<float> history;
    using wave::Source::Source;
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        for (int i = 0; i < count; ++i) {
            // The history length is the absolute sample number since the rig started, so indices
            // stay continuous across blocks and match the indices of Rig::output.
            block->data[i] = signal(static_cast<long>(history.size()));
            history.push_back(block->data[i]);
        }
        // Clearing the flags marks the block as per-sample, so readers must take every entry
        // rather than just data[0].
        block->flags = 0;
    }
    // Indices before 0 give 0, which is what an empty ring should produce. For example, with a
    // 44-sample delay, out(10) is expected to equal at(-34), which is 0.
    float at(long n) const { return n >= 0 && n < static_cast<long>(history.size()) ? history[n] : 0.0f; }
};

// Delay-time values: value(n) per sample while moving, otherwise value at the block start as a constant
// block (only its first sample filled, as readers may assume).
class TimeSource : public wave::Source {
public:
    // Called with the absolute sample index, so a test can describe the delay as a function of
    // time independent of block size.
    std::function<float(long)> value = [](long) { return 0.0f; };
    bool moving = false;
    // Advances in both modes, so switching moving on or off keeps value() on the same timeline as
    // SignalSource.
    long position = 0;
    using wave::Source::Source;
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        if (moving) {
            for (int i = 0; i < count; ++i)
                block->data[i] = value(position + i);
            block->flags = 0;
        } else {
            block->data[0] = value(position);
            block->flags = wave::BasicBlock<float>::Constant;
        }
        // Counts samples asked for, not samples filled, so a constant block still moves the
        // timeline by the whole block length.
        position += count;
    }
};

// environment is declared first because the two sources and the line are built from it, and
// members are constructed in declaration order.
struct Rig {
    wave::Environment environment;
    SignalSource input{environment};
    TimeSource time{environment};
    DelayLine line{environment, &input};
    std::vector<float> output;

    // The line's delay time then comes from the TimeSource block each frame. Tests that call
    // connect(nullptr) switch back to the parameter's own value.
    Rig() { line.delayTime.connect(&time); }
    void setValue(float v) {
        // Takes effect at the next produce call, that is, from the next block pulled.
        time.value = [v](long) { return v; };
    }
    // The loop runs in whole blocks, so samples is rounded up. For example, run(100) still pulls
    // and records 256 samples, and later indices must allow for that.
    void run(int samples, int block = 256) {
        for (int done = 0; done < samples; done += block) {
            environment.beginFrame();
            const wave::BasicBlock<float>* out = wave::pullBlock(line, block);
            for (int i = 0; i < block; ++i)
                output.push_back(out->data[out->isConstant() ? 0 : i]);
            // false marks a normal frame. ProcessingAfterAGapStartsSilent passes true to simulate
            // a skipped one.
            environment.advance(block, false);
        }
    }
    // n is the absolute sample index across every run call, matching SignalSource::at.
    float out(long n) const { return output[static_cast<std::size_t>(n)]; }
};

// With the default time of 0 and a constant source, each read type must hand back the noise bit
// for bit. Any interpolation or fade would change some sample.
TEST(DelayLine, ZeroDelayPassesTheInputExactlyWhateverTheReadType) {
    for (ReadType type : {ReadType::Interpolated, ReadType::FadeCurved, ReadType::FadeLinear,
                          ReadType::AllPassInterpolated}) {
        SCOPED_TRACE(static_cast<int>(type));
        Rig rig;
        rig.input.signal = noiseAt;
        rig.line.readType.assign(type);
        rig.run(2048);
        for (long n = 0; n < 2048; ++n)
            ASSERT_EQ(rig.out(n), rig.input.at(n)) << "at " << n;
    }
}

TEST(DelayLine, JumpTo30MsGlidesCriticallyDampedWithoutOvershootThenReadsWholeSamples) {
    constexpr int block = 256;
    constexpr double target = 1323.0; // 30 ms at 44.1 kHz
    Rig rig;
    // Starting at the largest long keeps the input a counter, so n − out(n) is the delay being
    // read. Once settled, the input switches to noise, which makes the whole-sample check exact
    // and would expose any leftover interpolation.
    long noiseFrom = std::numeric_limits<long>::max();
    rig.input.signal = [&](long n) { return n < noiseFrom ? static_cast<float>(n) : noiseAt(n); };
    // Two moving blocks at 0 start the glide at rest; then the time jumps to 30 ms and stays there.
    rig.time.moving = true;
    // Two blocks at 0 with per-sample values bring the line's glide to rest at 0 before the step.
    rig.run(2 * block, block);
    rig.time.moving = false;
    rig.setValue(30.0f);

    // g is the per-sample coefficient for a 5 Hz glide. e and v are a reference two-stage smoother
    // (position and velocity) that the line's read must track.
    const double g = 2.0 * std::sin(std::numbers::pi * 5.0 / rate);
    const double omega = 2.0 * std::numbers::pi * 5.0;
    double e = 0.0, v = 0.0;
    const long start = 2 * block;
    long settledAt = -1;
    for (long blockStart = start; blockStart < start + 2 * 44100; blockStart += block) {
        // Checked before each block is pulled, so the switch to noise starts exactly at the first
        // sample of a settled block.
        if (settledAt < 0 && std::fabs(e - target) < 0.001) settledAt = noiseFrom = blockStart;
        rig.run(block, block);
        for (long n = blockStart; n < blockStart + block; ++n) {
            if (settledAt >= 0) {
                ASSERT_EQ(rig.out(n), rig.input.at(n - 1323))
                    << "whole-sample read of 1323 after settling, at " << n;
                continue;
            }
            // Applies e += g·v and then v += g·(target − 2v − e). Feeding the new e into the
            // velocity update keeps the discrete response critically damped: it rises without
            // overshoot.
            e += g * v;
            v += g * (target - 2.0 * v - e);
            // With a counter input, out(n) = n − delay, so this recovers the fractional delay the
            // line actually read at sample n.
            const double read = static_cast<double>(n) - rig.out(n);
            // The first sample after the jump counts as t = 1/44100, not 0.
            const double seconds = static_cast<double>(n - start + 1) / rate;
            // The continuous critically damped step response target·(1 − (1 + ωt)·e^(−ωt)) with ω
            // = 2π·5. The discrete smoother must stay within 0.1 samples of it.
            const double analog = target * (1.0 - (1.0 + omega * seconds) * std::exp(-omega * seconds));
            ASSERT_NEAR(read, e, 0.002) << "delay read at " << n << " follows the smoother";
            ASSERT_LE(read, target + 0.002) << "no overshoot at " << n;
            ASSERT_NEAR(e, analog, 0.1) << "5 Hz critically damped step response at " << n;
        }
    }
    ASSERT_GE(settledAt, 0) << "settled within 0.001 samples inside two seconds";
    // Getting within 0.001 of 1323 needs (1 + ωt)·e^(−ωt) below about 7.6e-7, which gives ωt ≈ 17.
    // That is t ≈ 0.54 s, or about 23900 samples.
    EXPECT_NEAR(static_cast<double>(settledAt - start), 24000.0, 2000.0)
        << "a 5 Hz glide settles within 0.001 samples after about 0.55 s";
}

// With smoothing off, each per-sample time value must be read directly, to within 0.005 samples of
// linear interpolation.
TEST(DelayLine, WithoutSmoothingAMovingDelayIsReadInterpolatedAtEverySample) {
    struct Case {
        Interpretation interpretation;
        double samplesPerUnit;
    };
    for (const Case c :
         {Case{Interpretation::Milliseconds, rate / 1000.0}, Case{Interpretation::Samples, 1.0}}) {
        SCOPED_TRACE(static_cast<int>(c.interpretation));
        Rig rig;
        rig.line.smoothingEnabled.assign(false);
        rig.line.delayInterpretation.assign(c.interpretation);
        // The middle of the sweep is 400 samples in either unit (about 9.07 ms). The factor 1 ±
        // 0.6 swings the delay between 160 and 640 samples.
        const double middle = 400.0 / c.samplesPerUnit;
        rig.time.value = [&](long n) {
            return static_cast<float>(middle * (1.0 + 0.6 * std::sin(0.0021 * static_cast<double>(n))));
        };
        rig.time.moving = true;
        rig.run(8192);
        // Starting at 1024 means every read, at most 640 samples back, falls inside written input.
        for (long n = 1024; n < 8192; ++n) {
            const double delay = static_cast<double>(rig.time.value(n)) * c.samplesPerUnit;
            ASSERT_NEAR(static_cast<double>(n) - rig.out(n), delay, 0.005) << "at " << n;
        }
    }
}

// Constant times are expected to take effect without any glide, from sample 0 on. Before the delay
// has filled, the output is silence, because at() returns 0 for negative indices.
TEST(DelayLine, ConstantDelaysReadWholeSamplesFromTheFirstBlock) {
    struct Case {
        Interpretation interpretation;
        float value;
        // For example, 1.018 ms is 44.89 samples, which truncates to 44. In sample units, 44.5
        // rounds to 45.
        long samples; // ms truncated, samples rounded
        ReadType type;
    };
    const Case cases[] = {
        {Interpretation::Milliseconds, 1.0f, 44, ReadType::Interpolated},   // 44.1
        {Interpretation::Milliseconds, 1.018f, 44, ReadType::Interpolated}, // 44.89
        {Interpretation::Samples, 44.4f, 44, ReadType::Interpolated},
        {Interpretation::Samples, 44.5f, 45, ReadType::Interpolated},
        {Interpretation::Samples, 1000.0f, 1000, ReadType::FadeCurved},
        {Interpretation::Samples, 1000.0f, 1000, ReadType::FadeLinear}, // no fade in from tap 0
        {Interpretation::Samples, 1000.0f, 1000, ReadType::AllPassInterpolated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " type " << static_cast<int>(c.type));
        Rig rig;
        rig.line.delayInterpretation.assign(c.interpretation);
        rig.line.readType.assign(c.type);
        rig.setValue(c.value);
        rig.run(2048);
        for (long n = 0; n < 2048; ++n)
            ASSERT_EQ(rig.out(n), rig.input.at(n - c.samples)) << "at " << n;
    }
}

// The 1024 constant samples at 30 ms leave the glide partway to 1323. A ParameterJump notice must
// then make the very next block read 1323 whole samples.
TEST(DelayLine, AParameterJumpEndsTheGlideAtItsTarget) {
    Rig rig;
    rig.time.moving = true;
    rig.run(512); // the glide has run
    rig.time.moving = false;
    rig.setValue(30.0f);
    rig.run(1024);
    ASSERT_LT(rig.line.smoothedDelay(), 1000.0) << "still gliding";
    rig.environment.notify(wave::Environment::ParameterJump);
    rig.run(512);
    // The check starts at 1536, which is 512 + 1024, the first sample after the notice.
    for (long n = 1536; n < 1536 + 512; ++n)
        ASSERT_EQ(rig.out(n), rig.input.at(n - 1323)) << "at " << n;
}

TEST(DelayLine, LinkedLinesGlideWithTheFirstLinesCoefficient) {
    Rig rig;
    DelayLine linked(rig.environment, &rig.input);
    linked.delayTime.connect(&rig.time);
    // Only the first line gets the 50 Hz glide. The linked line, still at its default, must match
    // its smoothed delay exactly.
    rig.line.link(linked);
    rig.line.glideFrequency.assign(50.0f);
    // Six 512-sample frames: two at 0 to start both glides, then four frames (2048 samples, about
    // 46 ms) toward 30 ms.
    for (int frame = 0; frame < 6; ++frame) {
        rig.time.moving = frame < 2; // starts the glides at 0
        if (frame == 2) rig.setValue(30.0f);
        rig.environment.beginFrame();
        // Pulled in this order every frame, first line before linked line.
        wave::pullBlock(rig.line, 512);
        wave::pullBlock(linked, 512);
        rig.environment.advance(512, false);
    }
    EXPECT_GT(rig.line.smoothedDelay(), 1000.0) << "a 50 Hz glide is most of the way after 46 ms";
    EXPECT_EQ(linked.smoothedDelay(), rig.line.smoothedDelay()) << "the linked line glides at 50 Hz too";
}

TEST(DelayLine, SamplesInterpretationReRangesTheTimeAndClearsTheRing) {
    Rig rig;
    // Disconnected, so delayTime.setValue below is the value the line reads.
    rig.line.delayTime.connect(nullptr);
    rig.input.signal = [](long) { return 1.0f; };
    rig.line.delayTime.setValue(30.0f);
    rig.run(2048);
    ASSERT_EQ(rig.out(2047), 1.0f);
    EXPECT_EQ(rig.line.delayTime.maximum(), 50.0f);

    // The range becomes 0 to 2205 samples and the value 30 stays numerically, now meaning 30
    // samples. The ring is also expected to be cleared, so the constant 1 input reappears only
    // after 30 zero samples.
    rig.line.delayInterpretation.assign(Interpretation::Samples);
    EXPECT_EQ(rig.line.delayTime.minimum(), 0.0f);
    EXPECT_EQ(rig.line.delayTime.maximum(), 2205.0f) << "50 ms at 44.1 kHz in samples";
    EXPECT_EQ(rig.line.delayTime.targetValue(), 30.0f) << "the value stays, now in samples";
    rig.run(256);
    for (long n = 2048; n < 2048 + 256; ++n)
        ASSERT_EQ(rig.out(n), n < 2048 + 30 ? 0.0f : 1.0f)
            << "cleared ring, then the input 30 samples late, at " << n;

    // 2000 samples would be about 45 ms, yet the expected value is 50. The number itself is kept
    // and clamped into the millisecond range rather than converted.
    rig.line.delayTime.setValue(2000.0f);
    rig.line.delayInterpretation.assign(Interpretation::Milliseconds);
    EXPECT_EQ(rig.line.delayTime.maximum(), 50.0f);
    EXPECT_EQ(rig.line.delayTime.targetValue(), 50.0f) << "clamped into the range in ms";
}

TEST(DelayLine, AllPassReadDelaysASineByTheFractionalDelay) {
    for (float delay : {100.0f, 100.25f, 100.5f, 100.75f, 7.618f}) {
        SCOPED_TRACE(delay);
        Rig rig;
        rig.line.readType.assign(ReadType::AllPassInterpolated);
        rig.line.smoothingEnabled.assign(false);
        rig.line.delayInterpretation.assign(Interpretation::Samples);
        // 441 Hz gives exactly 100 samples per period at 44.1 kHz. The quarter-sample delays
        // therefore shift the sine by known fractions of one sample.
        const double w = 2.0 * std::numbers::pi * 441.0 / rate;
        rig.input.signal = [w](long n) { return static_cast<float>(std::sin(w * static_cast<double>(n))); };
        rig.time.moving = true; // keeps the per-sample read at the fraction
        rig.setValue(delay);
        // The checks start at 1024, after the all-pass's own start-up transient.
        rig.run(4096);
        // The all-pass's own phase error here stays below 4e-5; linear interpolation would be off by 4e-4.
        for (long n = 1024; n < 4096; ++n)
            ASSERT_NEAR(rig.out(n), std::sin(w * (static_cast<double>(n) - delay)), 6e-5) << "at " << n;
    }
}

TEST(DelayLine, AllPassReadStaysBoundedOverALongSweepAndRecoversFromNaNInput) {
    Rig rig;
    rig.line.readType.assign(ReadType::AllPassInterpolated);
    rig.input.signal = [](long n) {
        return n == 100000 ? std::numeric_limits<float>::quiet_NaN() : noiseAt(n);
    };
    rig.time.moving = true;
    // Delay swings between 0.01 and 49.99 ms, staying inside the 50 ms range, with one cycle about
    // every 20900 samples.
    rig.time.value = [](long n) { return 25.0f + 24.99f * static_cast<float>(std::sin(0.0003 * n)); };
    const long total = 10 * 44100;
    rig.run(static_cast<int>(total));
    for (long n = 0; n < total; ++n) {
        // The 2300-sample window is longer than the 2205-sample maximum delay, so it covers every
        // delay the single NaN can come out at.
        if (n >= 100000 && n < 100000 + 2300) continue; // the NaN passes through once
        ASSERT_TRUE(std::isfinite(rig.out(n)) && std::fabs(rig.out(n)) <= 4.0f) << rig.out(n) << " at " << n;
    }
}

TEST(DelayLine, CrossFadesFollowTheirCurves) {
    struct Case {
        ReadType type;
        long length;
        // x is k / L, the fraction of the fade elapsed, for fade length L.
        std::function<double(double)> oldWeight; // of k/L
    };
    const Case cases[] = {
        {ReadType::FadeCurved, 3748,
         [](double x) { return 1.0 - x > 0.1 ? std::pow(10.0, -x * 1.8) : 0.23988324 * (1.0 - x); }},
        {ReadType::FadeLinear, 8820, [](double x) { return 1.0 - x; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Rig rig;
        rig.line.readType.assign(c.type);
        rig.line.smoothingEnabled.assign(false);
        rig.line.delayInterpretation.assign(Interpretation::Samples);
        // One block with the delay at 0 sets the old tap to 0 before the fade.
        rig.run(1024); // at tap 0
        const long start = 1024;
        rig.time.moving = true;
        // Jumps to 1000 at start, then to 500 halfway through the fade. The expectations assume
        // the line finishes fading to 1000 first.
        rig.time.value = [&](long n) { return n < start + c.length / 2 ? 1000.0f : 500.0f; };
        rig.run(static_cast<int>(c.length + 512));
        // Samples the fade at its start, a quarter, just after the 500 arrives, 95% and the last
        // sample.
        for (const long k : {0L, c.length / 4, c.length / 2 + 1, c.length * 19 / 20, c.length - 1}) {
            const long n = start + k;
            // With a counter input, out = w·n + (1 − w)·(n − 1000) = n − 1000·(1 − w), so w is the
            // old tap's weight. For example, n − out = 250 gives w = 0.75.
            const double w = 1.0 - (static_cast<double>(n) - rig.out(n)) / 1000.0;
            EXPECT_NEAR(w, c.oldWeight(static_cast<double>(k) / static_cast<double>(c.length)), 1e-5)
                << "weight of the old tap at k = " << k << " (the change to 500 waits)";
        }
        // From the end of the fade, the 1000-sample tap is read alone and whole.
        for (long n = start + c.length; n < start + c.length + 10; ++n)
            EXPECT_EQ(rig.out(n), rig.input.at(n - 1000)) << "the new tap alone after the fade, at " << n;
    }
}

// The ring length is expected to be the next power of two above the maximum: 2205 gives 4096, 4800
// gives 8192, and 19200 gives 32768.
TEST(DelayLine, SampleRateAndMaximumChangesResizeTheRing) {
    Rig rig;
    EXPECT_EQ(rig.line.maximumDelaySamples(), 2205);
    EXPECT_EQ(rig.line.delay.size, 4096);
    rig.setValue(30.0f);
    rig.environment.setSampleRate(96000.0f);
    EXPECT_EQ(rig.line.maximumDelaySamples(), 4800);
    EXPECT_EQ(rig.line.delay.size, 8192);
    EXPECT_EQ(rig.line.delayTime.maximum(), 50.0f);
    // At 96 kHz, 30 ms is 2880 samples, so checks start once every read lies inside written input.
    rig.run(4096);
    for (long n = 2880; n < 4096; ++n)
        ASSERT_EQ(rig.out(n), rig.input.at(n - 2880)) << "30 ms at 96 kHz, at " << n;

    rig.line.setMaximumDelay(200.0f);
    EXPECT_EQ(rig.line.maximumDelaySamples(), 19200);
    EXPECT_EQ(rig.line.delay.size, 32768);
    EXPECT_EQ(rig.line.delayTime.maximum(), 200.0f);
    // The resize is expected to be applied during setMaximumDelay, not deferred to the next block.
    EXPECT_FALSE(rig.line.resizePending);
}

TEST(DelayLine, ProcessingAfterAGapStartsSilent) {
    Rig rig;
    rig.input.signal = [](long) { return 1.0f; };
    rig.setValue(1.0f); // 44 samples
    rig.run(1024);
    ASSERT_EQ(rig.output.back(), 1.0f);
    rig.environment.beginFrame();
    // A frame is advanced without pulling the line and flagged as a gap. The next block must start
    // from an empty ring, so 44 zeros come before the constant 1 returns.
    rig.environment.advance(256, true); // a skipped frame
    rig.run(256);
    for (long n = 1024; n < 1024 + 256; ++n)
        ASSERT_EQ(rig.out(n), n < 1024 + 44 ? 0.0f : 1.0f) << "at " << n;
}

// Idle is expected only once more quiet samples have passed than the 2205-sample maximum delay.
TEST(DelayLine, IsIdleOnlyOnceTheRingCanNoLongerSound) {
    Rig rig;
    EXPECT_TRUE(rig.line.isIdle()) << "nothing written yet";
    rig.input.signal = [](long n) { return n < 256 ? 1.0f : 0.0f; };
    rig.run(256);
    EXPECT_FALSE(rig.line.isIdle());
    rig.run(2048);
    // After 2304 samples in all, 2048 of them quiet, an old nonzero sample could still be read.
    EXPECT_FALSE(rig.line.isIdle()) << "2048 quiet samples are within the 2205-sample maximum";
    rig.run(256);
    // Now 2304 quiet samples exceed 2205, so nothing left in the ring can reach the output.
    EXPECT_TRUE(rig.line.isIdle());
}

TEST(DelayLine, NaNAndInfiniteDelaysReadInsideTheRing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        // The whole-sample delay the bad value is expected to fall back to: 0 for NaN and
        // non-positive values, 2205 (the maximum) for huge ones.
        double used; // samples
    };
    for (const Case c :
         {Case{nan, 0.0}, Case{inf, 2205.0}, Case{-inf, 0.0}, Case{-5.0f, 0.0}, Case{1e30f, 2205.0}}) {
        for (ReadType type : {ReadType::Interpolated, ReadType::FadeCurved, ReadType::FadeLinear,
                              ReadType::AllPassInterpolated}) {
            for (const bool smoothing : {true, false}) {
                for (const bool moving : {true, false}) {
                    SCOPED_TRACE(testing::Message() << c.value << " type " << static_cast<int>(type)
                                                    << " smoothing " << smoothing << " moving " << moving);
                    Rig rig;
                    rig.line.readType.assign(type);
                    rig.line.smoothingEnabled.assign(smoothing);
                    rig.time.moving = true;
                    // The first 512 samples, at 0 and per-sample, start the glide before the bad
                    // value arrives.
                    rig.run(512); // the glide has run
                    rig.time.moving = moving;
                    rig.setValue(c.value);
                    rig.run(4096);
                    for (long n = 0; n < 4608; ++n)
                        ASSERT_TRUE(std::isfinite(rig.out(n))) << "at " << n;
                    // Only the plain read without smoothing is expected to land exactly on the
                    // fallback delay. The other combinations are only checked for finite output.
                    if (type != ReadType::Interpolated || smoothing) continue;
                    // From 3000, beyond 512 + 2205, the fallback read has reached written input.
                    for (long n = 3000; n < 4608; ++n)
                        ASSERT_EQ(rig.out(n), rig.input.at(n - static_cast<long>(c.used))) << "at " << n;
                }
            }
        }
    }
}

} // namespace
