// Tests of the MIDI modulation source and its shared cache: what each MIDI input stores, response
// curves, the mapping onto the source's range, smoothing, pending values, re-reading on setting changes,
// zero-on-reset, the output gain, the display value, and bit-identical output for identical input.
#include "modulation/MidiModSource.h"
#include "midi/DefaultEventReceiver.h"
#include "midi/MidiDecoder.h"
#include "modulation/MidiModSourceCache.h"
#include "tests/parameters/ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Input = MidiModSource::MidiInput;
using Curve = MidiModSource::ResponseCurve;
using Range = MidiModSource::Range;
using Cache = MidiModSource::Cache;

constexpr float kSampleRate = 48000.0f;

// Owns the environment, the cache and one source, declared in that order. The source is therefore
// built after, and destroyed before, the two objects it is constructed from.
struct Rig {
    wave::Environment environment;
    Cache cache;
    MidiModSource source{environment, cache};

    Rig() { environment.setSampleRate(kSampleRate); }
    // One processing frame in which the source is pulled.
    std::vector<float> frame(int count = 64) {
        environment.beginFrame();
        const wave::BasicBlock<float>* block = wave::pullBlock(source, count);
        std::vector<float> out(block->data, block->data + count);
        constant = block->isConstant();
        environment.advance(count, false);
        return out;
    }
    // Samples until the rendered value holds its target.
    int samplesToSettle(int limit = 48000) {
        // Works in 16-sample frames and returns the first sample equal to the target once the ramp
        // has ended. It returns limit if the value never settles.
        int samples = 0;
        while (samples < limit) {
            const std::vector<float> out = frame(16);
            for (int i = 0; i < 16; ++i)
                if (out[static_cast<std::size_t>(i)] == source.value.targetValue() &&
                    !source.value.isRamping())
                    return samples + i;
            samples += 16;
        }
        return samples;
    }
    bool constant = false;
};

// Every entry starts at 0 except velocity (entry 130), which starts at 0.5, and key (entry 132),
// which starts at 48. Reads at -1 and at 133 answer 0.
TEST(MidiModSourceCacheTest, StartsWithMiddleVelocityAndKey48) {
    Cache cache;
    for (int entry = 0; entry < Cache::kEntryCount; ++entry) {
        const float expected = entry == 130 ? 0.5f : entry == 132 ? 48.0f : 0.0f;
        EXPECT_EQ(cache.value(entry), expected) << "entry " << entry;
    }
    EXPECT_EQ(cache.value(-1), 0.0f);
    EXPECT_EQ(cache.value(133), 0.0f);
}

TEST(MidiModSourceCacheTest, EachMidiInputHasItsEntry) {
    struct Case {
        const char* what;
        void (*send)(Cache&);
        int entry;
        float expected;
    };
    // Controllers 0 and 74 land in the entries of their own numbers. Entry 128 holds the mod
    // wheel, 129 pitch bend, 130 velocity, 131 both kinds of pressure and 132 the key. Note off
    // changes neither velocity nor key. Controller 128 does not reach the mod wheel entry, and -1
    // does not reach entry 127.
    const Case cases[] = {
        {"controller 74", [](Cache& c) { c.controller(74, 100, 0.25f); }, 74, 0.25f},
        {"controller 0", [](Cache& c) { c.controller(0, 100, 0.75f); }, 0, 0.75f},
        {"mod wheel", [](Cache& c) { c.modWheel(0.4f); }, 128, 0.4f},
        {"pitch bend", [](Cache& c) { c.pitchBend(-0.3f); }, 129, -0.3f},
        {"note on: velocity", [](Cache& c) { c.noteOn(64, 0.9f); }, 130, 0.9f},
        {"note on: key", [](Cache& c) { c.noteOn(64, 0.9f); }, 132, 64.0f},
        {"channel pressure", [](Cache& c) { c.channelPressure(0.6f); }, 131, 0.6f},
        {"poly pressure", [](Cache& c) { c.polyPressure(10, 0.7f); }, 131, 0.7f},
        {"note off keeps velocity", [](Cache& c) { c.noteOff(64, 0.1f); }, 130, 0.5f},
        {"note off keeps key", [](Cache& c) { c.noteOff(64, 0.1f); }, 132, 48.0f},
        {"controller 128 is no mod wheel", [](Cache& c) { c.controller(128, 100, 0.8f); }, 128, 0.0f},
        {"negative controller", [](Cache& c) { c.controller(-1, 100, 0.8f); }, 127, 0.0f},
    };
    // Each case starts from a fresh cache, so only its own message has been seen.
    for (const Case& c : cases) {
        Cache cache;
        c.send(cache);
        EXPECT_EQ(cache.value(c.entry), c.expected) << c.what;
    }
}

TEST(MidiModSourceCacheTest, KeyFilterIgnoresOtherKeys) {
    // With keyFilter 60, note on and poly pressure for key 61 leave velocity, key and aftertouch
    // at their start values, while key 60 updates them.
    Cache cache;
    cache.keyFilter = 60;
    cache.noteOn(61, 1.0f);
    cache.polyPressure(61, 1.0f);
    EXPECT_EQ(cache.value(Cache::kVelocity), 0.5f);
    EXPECT_EQ(cache.value(Cache::kKey), 48.0f);
    EXPECT_EQ(cache.value(Cache::kAftertouch), 0.0f);
    cache.noteOn(60, 1.0f);
    cache.polyPressure(60, 0.3f);
    EXPECT_EQ(cache.value(Cache::kVelocity), 1.0f);
    EXPECT_EQ(cache.value(Cache::kKey), 60.0f);
    EXPECT_EQ(cache.value(Cache::kAftertouch), 0.3f);
    cache.channelPressure(0.8f);
    EXPECT_EQ(cache.value(Cache::kAftertouch), 0.8f) << "channel pressure has no key";
}

// A source registers with its cache on construction and unregisters when destroyed. Destroying the
// cache first leaves the source with a null cache, and a later setting change then leaves its
// target at 0.
TEST(MidiModSourceCacheTest, SourcesRegisterAndEitherMayGoFirst) {
    wave::Environment environment;
    auto cache = std::make_unique<Cache>();
    {
        MidiModSource a(environment, *cache);
        EXPECT_EQ(cache->sourceCount(), 1);
        EXPECT_EQ(a.cache(), cache.get());
    }
    EXPECT_EQ(cache->sourceCount(), 0);
    MidiModSource b(environment, *cache);
    cache.reset();
    EXPECT_EQ(b.cache(), nullptr);
    b.input.assign(Input::Velocity); // no cache to read from: nothing happens
    EXPECT_EQ(b.value.targetValue(), 0.0f);
}

TEST(MidiModSourceTest, ResponseCurves) {
    struct Case {
        Curve curve;
        float x;
        float expected;
    };
    // The expected outputs are fixed reference values. Every curve maps 1 to 1 and 0 to 0 and is
    // odd, so a negated input gives exactly the negated output.
    const Case cases[] = {
        {Curve::Linear, 0.3f, 0.3f},       {Curve::Linear, 1.0f, 1.0f},
        {Curve::Exp, 0.05f, 0.011994162f}, {Curve::Exp, 0.1f, 0.023988324f},
        {Curve::Exp, 0.5f, 0.12589254f},   {Curve::Exp, 1.0f, 1.0f},
        {Curve::Log, 0.5f, 0.74722171f},   {Curve::Log, 1.0f, 1.0f},
        {Curve::Sqr, 0.5f, 0.25f},         {Curve::Sqr, 1.0f, 1.0f},
        {Curve::Sqrt, 0.25f, 0.5f},        {Curve::Sqrt, 1.0f, 1.0f},
        {Curve::Sine, 0.5f, 0.5f},         {Curve::Sine, 0.25f, 0.14644661f},
        {Curve::Sine, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const int curve = static_cast<int>(c.curve);
        EXPECT_NEAR(MidiModSource::shape(c.curve, c.x), c.expected, 1e-6f)
            << "curve " << curve << " at " << c.x;
        EXPECT_EQ(MidiModSource::shape(c.curve, -c.x), -MidiModSource::shape(c.curve, c.x))
            << "curve " << curve << " is odd-symmetric at " << c.x;
        EXPECT_EQ(MidiModSource::shape(c.curve, 0.0f), 0.0f) << "curve " << curve;
    }
}

TEST(MidiModSourceTest, ExpCurveIsContinuousAtItsKnee) {
    const float below = MidiModSource::shape(Curve::Exp, 0.1f);
    // Compares 0.1 with the next float above it, so any step at that point would show as a
    // difference.
    const float above = MidiModSource::shape(Curve::Exp, std::nextafter(0.1f, 1.0f));
    EXPECT_NEAR(below, above, 1e-7f) << "-32.4 dB on both sides of 0.1";
}

TEST(MidiModSourceTest, InputsMapOntoTheRange) {
    struct Case {
        const char* what;
        Input input;
        int controller;
        Range range;
        Curve curve;
        void (*send)(Cache&);
        float expected;
    };
    // For velocity the cases give 2v - 1 when bipolar and v - 1 when negative, so 0 maps to -1 and
    // 0.5 to -0.5. Key maps 60 to 0, 120 to 0.5 and 0 to -0.5 when bipolar. Pitch bend 0.25 gives
    // 0.5, and with Sqr, -0.25 gives -0.25. A full-down pitch bend reaches -1 even under the
    // Positive range.
    const Case cases[] = {
        {"controller 74 ignores controller 1", Input::Controller, 74, Range::Bipolar, Curve::Linear,
         [](Cache& c) { c.controller(1, 100, 0.8f); }, 0.0f},
        {"controller 74", Input::Controller, 74, Range::Bipolar, Curve::Linear,
         [](Cache& c) { c.controller(74, 100, 0.8f); }, 0.8f},
        {"mod wheel, Exp", Input::ModWheel, 0, Range::Bipolar, Curve::Exp, [](Cache& c) { c.modWheel(0.5f); },
         0.12589254f},
        {"pitch bend up", Input::PitchBend, 0, Range::Bipolar, Curve::Linear,
         [](Cache& c) { c.pitchBend(0.25f); }, 0.5f},
        {"pitch bend down, Sqr", Input::PitchBend, 0, Range::Bipolar, Curve::Sqr,
         [](Cache& c) { c.pitchBend(-0.25f); }, -0.25f},
        {"pitch bend full down", Input::PitchBend, 0, Range::Positive, Curve::Linear,
         [](Cache& c) { c.pitchBend(-0.5f); }, -1.0f},
        {"aftertouch", Input::Aftertouch, 0, Range::Bipolar, Curve::Sqrt,
         [](Cache& c) { c.channelPressure(0.25f); }, 0.5f},
        {"velocity 1, bipolar", Input::Velocity, 0, Range::Bipolar, Curve::Linear,
         [](Cache& c) { c.noteOn(60, 1.0f); }, 1.0f},
        {"velocity 0, bipolar", Input::Velocity, 0, Range::Bipolar, Curve::Linear,
         [](Cache& c) { c.noteOn(60, 0.0f); }, -1.0f},
        {"velocity 1, negative", Input::Velocity, 0, Range::Negative, Curve::Linear,
         [](Cache& c) { c.noteOn(60, 1.0f); }, 0.0f},
        {"velocity 0.5, negative", Input::Velocity, 0, Range::Negative, Curve::Linear,
         [](Cache& c) { c.noteOn(60, 0.5f); }, -0.5f},
        {"velocity 0.5, positive, Sqr", Input::Velocity, 0, Range::Positive, Curve::Sqr,
         [](Cache& c) { c.noteOn(60, 0.5f); }, 0.25f},
        {"key 60, bipolar", Input::KeyTrack, 0, Range::Bipolar, Curve::Linear,
         [](Cache& c) { c.noteOn(60, 1.0f); }, 0.0f},
        {"key 120, bipolar", Input::KeyTrack, 0, Range::Bipolar, Curve::Linear,
         [](Cache& c) { c.noteOn(120, 1.0f); }, 0.5f},
        {"key 0, bipolar", Input::KeyTrack, 0, Range::Bipolar, Curve::Linear,
         [](Cache& c) { c.noteOn(0, 1.0f); }, -0.5f},
        {"key 120, bipolar, Sqr", Input::KeyTrack, 0, Range::Bipolar, Curve::Sqr,
         [](Cache& c) { c.noteOn(120, 1.0f); }, 0.75f},
        {"key 60, negative", Input::KeyTrack, 0, Range::Negative, Curve::Linear,
         [](Cache& c) { c.noteOn(60, 1.0f); }, -0.5f},
        {"key 90, positive", Input::KeyTrack, 0, Range::Positive, Curve::Linear,
         [](Cache& c) { c.noteOn(90, 1.0f); }, 0.75f},
    };
    for (const Case& c : cases) {
        Rig rig;
        // Each assign already re-reads the initial cache, so the settings are made before the MIDI
        // is sent.
        rig.source.controllerNumber.assign(c.controller);
        rig.source.range.assign(c.range);
        rig.source.responseCurve.assign(c.curve);
        rig.source.input.assign(c.input);
        // Sets the value to 0 with a zero glide time, clearing whatever the assigns read, so the
        // target checked next comes only from the message sent.
        rig.source.value.setValue(0.0f, 0.0f);
        c.send(rig.cache);
        EXPECT_NEAR(rig.source.value.targetValue(), c.expected, 1e-6f) << c.what;
        EXPECT_NEAR(rig.frame()[0], c.expected, 1e-6f) << c.what << ": not running yet, so it jumps";
    }
}

TEST(MidiModSourceTest, WatchedEntries) {
    struct Case {
        Input input;
        int controller;
        int expected;
    };
    const Case cases[] = {
        {Input::ModWheel, 7, 128},   {Input::PitchBend, 7, 129},     {Input::Velocity, 7, 130},
        {Input::Aftertouch, 7, 131}, {Input::KeyTrack, 7, 132},      {Input::Controller, 7, 7},
        {Input::Controller, 0, 0},   {Input::Controller, 127, 127},  {Input::Controller, 128, -1},
        {Input::Controller, -3, -1}, {static_cast<Input>(6), 7, -1}, {static_cast<Input>(-1), 7, -1},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.source.controllerNumber.assign(c.controller);
        rig.source.input.assign(c.input);
        EXPECT_EQ(rig.source.watchedEntry(), c.expected)
            << "input " << static_cast<int>(c.input) << ", controller " << c.controller;
    }
}

TEST(MidiModSourceTest, GlideTimes) {
    struct Case {
        const char* what;
        Input input;
        float noteSmoothingMs;
        void (*send)(Cache&);
        double expectedMs;
    };
    const Case cases[] = {
        // Step scale 0.5: a change of 0.15 or more takes the shortest time.
        {"mod wheel by 0.5", Input::ModWheel, -1.0f, [](Cache& c) { c.modWheel(0.5f); }, 20.0},
        {"mod wheel by 0.15", Input::ModWheel, -1.0f, [](Cache& c) { c.modWheel(0.15f); }, 20.0},
        {"mod wheel by 0.05", Input::ModWheel, -1.0f, [](Cache& c) { c.modWheel(0.05f); }, 77.78},
        {"velocity, automatic", Input::Velocity, -1.0f, [](Cache& c) { c.noteOn(60, 1.0f); }, 20.0},
        {"velocity, 5 ms", Input::Velocity, 5.0f, [](Cache& c) { c.noteOn(60, 1.0f); }, 5.0},
        {"key, 40 ms", Input::KeyTrack, 40.0f, [](Cache& c) { c.noteOn(100, 1.0f); }, 40.0},
        {"key, 40 ms, is for notes only", Input::ModWheel, 40.0f, [](Cache& c) { c.modWheel(0.5f); }, 20.0},
    };
    // Note smoothing -1 leaves the time to the step size. A fixed time applies to velocity and key
    // only, so the mod wheel case with 40 ms still takes 20 ms.
    for (const Case& c : cases) {
        Rig rig;
        rig.source.input.assign(c.input);
        rig.source.noteSmoothingMs = c.noteSmoothingMs;
        rig.frame(); // running from here on
        c.send(rig.cache);
        ASSERT_TRUE(rig.source.value.isRamping()) << c.what;
        // Samples are converted to ms at 48 kHz and must land within half a millisecond, which is
        // 24 samples.
        const double ms = rig.samplesToSettle() * 1000.0 / kSampleRate;
        EXPECT_NEAR(ms, c.expectedMs, 0.5) << c.what;
    }
}

TEST(MidiModSourceTest, AtNoteModeHoldsNoteValuesBack) {
    Rig rig;
    // In AtNote mode a velocity or key change is held as a pending value until applyPendingValue
    // moves it into the target. The first call takes the cache's initial middle velocity, which
    // maps to 0 when bipolar.
    rig.cache.keyHandlingMode = MidiModSource::KeyHandlingMode::AtNote;
    rig.source.input.assign(Input::Velocity);
    rig.source.applyPendingValue(); // the initial middle velocity
    EXPECT_FALSE(rig.source.hasPendingValue());
    EXPECT_EQ(rig.source.value.targetValue(), 0.0f);

    rig.cache.noteOn(60, 1.0f);
    EXPECT_TRUE(rig.source.hasPendingValue());
    EXPECT_EQ(rig.source.pendingValue(), 1.0f);
    EXPECT_EQ(rig.source.value.targetValue(), 0.0f) << "held back until the note";
    rig.source.applyPendingValue();
    EXPECT_FALSE(rig.source.hasPendingValue());
    EXPECT_EQ(rig.source.value.targetValue(), 1.0f);

    // A second source on the same cache starts on the mod wheel input and takes the new value at
    // once.
    MidiModSource wheel(rig.environment, rig.cache);
    rig.cache.modWheel(0.5f);
    EXPECT_FALSE(wheel.hasPendingValue()) << "only velocity and key wait for the note";
    EXPECT_EQ(wheel.value.targetValue(), 0.5f);
}

TEST(MidiModSourceTest, SettingChangesRereadTheCache) {
    Rig rig;
    // The cache is filled before any setting changes. Each assign below then re-reads the watched
    // entry and reshapes it at once, with no frame rendered in between.
    rig.cache.modWheel(0.5f);
    rig.cache.controller(20, 0, 0.36f);
    rig.cache.pitchBend(0.1f);
    EXPECT_EQ(rig.source.value.targetValue(), 0.5f) << "mod wheel is the initial input";
    rig.source.responseCurve.assign(Curve::Sqr);
    EXPECT_EQ(rig.source.value.targetValue(), 0.25f) << "new curve";
    rig.source.input.assign(Input::Controller);
    EXPECT_EQ(rig.source.value.targetValue(), 0.0f) << "controller 0";
    rig.source.controllerNumber.assign(20);
    EXPECT_NEAR(rig.source.value.targetValue(), 0.1296f, 1e-6f) << "controller 20, squared";
    rig.source.input.assign(Input::PitchBend);
    EXPECT_NEAR(rig.source.value.targetValue(), 0.04f, 1e-6f) << "pitch bend 0.1 doubled, squared";
    rig.source.responseCurve.assign(Curve::Linear);
    rig.source.input.assign(Input::Velocity);
    EXPECT_EQ(rig.source.value.targetValue(), 0.0f) << "middle velocity, bipolar";
    rig.source.range.assign(Range::Positive);
    EXPECT_EQ(rig.source.value.targetValue(), 0.5f) << "middle velocity, positive";
}

TEST(MidiModSourceTest, ZeroOnResetZeroesNoteAndPressureInputs) {
    struct Case {
        Input input;
        bool flag;
        bool zeroed;
    };
    // With zeroOnReset set, the Reset notification zeroes only the velocity, aftertouch and key
    // inputs. Mod wheel, pitch bend and controller keep their value, and so does velocity without
    // the flag.
    const Case cases[] = {
        {Input::Velocity, true, true},   {Input::Aftertouch, true, true}, {Input::KeyTrack, true, true},
        {Input::ModWheel, true, false},  {Input::PitchBend, true, false}, {Input::Controller, true, false},
        {Input::Velocity, false, false},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.source.input.assign(c.input);
        rig.source.zeroOnReset.assign(c.flag);
        // Every input first gets a nonzero cache value, so a zeroed target can be told apart from
        // one that was already 0.
        rig.cache.noteOn(90, 0.9f);
        rig.cache.channelPressure(0.9f);
        rig.cache.modWheel(0.9f);
        rig.cache.pitchBend(0.4f);
        rig.cache.controller(0, 114, 0.9f);
        const float before = rig.source.value.targetValue();
        ASSERT_NE(before, 0.0f) << "input " << static_cast<int>(c.input);
        // Rendering once makes the source running. The frame after the reset already holding the
        // final value at its first sample therefore shows that the reset jumped instead of
        // gliding.
        rig.frame();
        rig.environment.notify(wave::Environment::Reset);
        EXPECT_EQ(rig.source.value.targetValue(), c.zeroed ? 0.0f : before)
            << "input " << static_cast<int>(c.input);
        EXPECT_EQ(rig.source.wasZeroedByReset(), c.zeroed) << "input " << static_cast<int>(c.input);
        EXPECT_EQ(rig.frame()[0], c.zeroed ? 0.0f : before)
            << "input " << static_cast<int>(c.input) << ", no glide";
    }
}

TEST(MidiModSourceTest, ZeroedValueIgnoresSettingChangesUntilMidiArrives) {
    // Once zeroed, changes of curve or input keep the target at 0 and the zeroed flag set. The
    // next note clears the flag, and velocity 0.5 squared to 0.25 maps bipolar to 2 × 0.25 - 1 =
    // -0.5.
    Rig rig;
    rig.source.input.assign(Input::Aftertouch);
    rig.source.zeroOnReset.assign(true);
    rig.cache.channelPressure(0.8f);
    rig.cache.noteOn(60, 1.0f);
    rig.source.reset();
    ASSERT_EQ(rig.source.value.targetValue(), 0.0f);
    rig.source.responseCurve.assign(Curve::Sqr);
    rig.source.input.assign(Input::Velocity);
    EXPECT_EQ(rig.source.value.targetValue(), 0.0f) << "no new value since the reset";
    EXPECT_TRUE(rig.source.wasZeroedByReset());
    rig.cache.noteOn(60, 0.5f);
    EXPECT_FALSE(rig.source.wasZeroedByReset());
    EXPECT_EQ(rig.source.value.targetValue(), -0.5f) << "0.5 squared, bipolar";
}

TEST(MidiModSourceTest, ResetDuringAGlideToZeroStopsIt) {
    // The rendered frame makes the source running, so pressure 0 starts a glide, and reset must
    // end it for the next frame to start at 0.
    Rig rig;
    rig.source.input.assign(Input::Aftertouch);
    rig.source.zeroOnReset.assign(true);
    rig.cache.channelPressure(1.0f);
    rig.frame();
    rig.cache.channelPressure(0.0f);
    ASSERT_TRUE(rig.source.value.isRamping());
    rig.source.reset();
    EXPECT_FALSE(rig.source.value.isRamping());
    EXPECT_EQ(rig.frame()[0], 0.0f);
}

TEST(MidiModSourceTest, OutputIsTheValueTimesTheGain) {
    // At gain 1 the source hands out the value's own block. After the gain has settled at 0.5, it
    // hands out its own block instead.
    Rig rig;
    rig.cache.modWheel(0.8f);
    const std::vector<float> full = rig.frame();
    EXPECT_EQ(rig.source.currentBlock, &rig.source.value.block) << "full gain hands out the value's block";
    EXPECT_EQ(full[0], 0.8f);
    EXPECT_TRUE(rig.constant);

    // Because the gain glides, 200 further frames of 64 samples, 12800 samples in all, let it
    // settle at 0.8 × 0.5 = 0.4.
    rig.source.outputGain.assign(0.5f); // glides: the source is running
    const std::vector<float> gliding = rig.frame();
    EXPECT_FALSE(rig.constant);
    EXPECT_LT(gliding[63], gliding[0]);
    for (int i = 0; i < 200; ++i)
        rig.frame();
    const std::vector<float> half = rig.frame();
    EXPECT_TRUE(rig.constant);
    for (float sample : half)
        EXPECT_FLOAT_EQ(sample, 0.4f);
    EXPECT_EQ(rig.source.currentBlock, rig.source.ownBlock.get());

    // A gain of 2 is clamped to 1, which gives the full 0.8 again.
    rig.source.outputGain.assign(2.0f);
    for (int i = 0; i < 200; ++i)
        rig.frame();
    EXPECT_EQ(rig.frame()[0], 0.8f) << "gain is limited to 1";
}

TEST(MidiModSourceTest, DisplayValue) {
    struct Case {
        const char* what;
        Input input;
        Range range;
        void (*send)(Cache&);
        float expected;
    };
    // For velocity the display value is the velocity itself under every range, so 0.2 under
    // Negative shows 0.2, although the source maps it to -0.8.
    const Case cases[] = {
        {"velocity 0.8, bipolar", Input::Velocity, Range::Bipolar, [](Cache& c) { c.noteOn(60, 0.8f); },
         0.8f},
        {"velocity 0.8, negative", Input::Velocity, Range::Negative, [](Cache& c) { c.noteOn(60, 0.8f); },
         0.8f},
        {"velocity 0.8, positive", Input::Velocity, Range::Positive, [](Cache& c) { c.noteOn(60, 0.8f); },
         0.8f},
        {"velocity 0.2, negative", Input::Velocity, Range::Negative, [](Cache& c) { c.noteOn(60, 0.2f); },
         0.2f},
        {"pitch bend down", Input::PitchBend, Range::Bipolar, [](Cache& c) { c.pitchBend(-0.25f); }, 0.5f},
        {"key 0, bipolar", Input::KeyTrack, Range::Bipolar, [](Cache& c) { c.noteOn(0, 1.0f); }, 0.5f},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.source.range.assign(c.range);
        rig.source.input.assign(c.input);
        c.send(rig.cache);
        EXPECT_NEAR(rig.source.displayValue(), c.expected, 1e-6f) << c.what;
    }
    Rig zeroed;
    zeroed.source.input.assign(Input::Velocity);
    zeroed.source.zeroOnReset.assign(true);
    zeroed.cache.noteOn(60, 0.8f);
    zeroed.source.reset();
    EXPECT_EQ(zeroed.source.displayValue(), 0.0f) << "a zeroed velocity shows 0, not the middle";
}

// Decoder, receivers, cache and ten differently set sources, fed one MIDI sequence between blocks.
std::vector<float> renderSequence() {
    // The processor's callbacks do nothing. The sources see the messages through the cache, which
    // is added below as a listener on the channel event receiver.
    struct NoProcessor : IMidiEventProcessor {
        void midiNoteOn(int, float) override {}
        void midiNoteOff(int, float) override {}
        void midiControllerReceived(int) override {}
    } processor;
    parameter_test::TestParameterRoot parameters;
    wave::Environment environment;
    environment.setSampleRate(44100.0f);
    DefaultEventReceiver receivers(processor, parameters);
    MidiDecoder decoder(receivers);
    Cache cache;
    receivers.channelEventReceiver().addListener(cache);
    std::vector<std::unique_ptr<MidiModSource>> sources;
    // The ten sources cycle through input values 0 to 5, curves in the order (i × 5) mod 6, and
    // three ranges. The first five leave note smoothing automatic, the others use 3 × i ms (15 to
    // 27 ms), and the last has gain 0.7.
    for (int i = 0; i < 10; ++i) {
        auto source = std::make_unique<MidiModSource>(environment, cache);
        source->input.assign(static_cast<Input>(i % 6));
        source->controllerNumber.assign(70 + i);
        source->responseCurve.assign(static_cast<Curve>((i * 5) % 6));
        source->range.assign(static_cast<Range>(i % 3));
        source->noteSmoothingMs = i < 5 ? -1.0f : 3.0f * static_cast<float>(i);
        source->outputGain.assign(i == 9 ? 0.7f : 1.0f);
        sources.push_back(std::move(source));
    }
    const MidiMessage sequence[] = {
        {0xB0, 1, 100, 0, 0},  {0x90, 64, 90, 0, 0},  {0xE0, 0, 100, 0, 0}, {0xB0, 74, 20, 0, 0},
        {0xD0, 70, 0, 0, 0},   {0xB0, 75, 127, 0, 0}, {0x90, 30, 10, 0, 0}, {0xB0, 1, 3, 0, 0},
        {0xE0, 127, 10, 0, 0}, {0x80, 64, 0, 0, 0},   {0xB0, 79, 64, 0, 0}, {0x90, 100, 127, 0, 0},
    };
    std::vector<float> out;
    int next = 0;
    for (int block = 0; block < 60; ++block) {
        // One message goes in before blocks 1, 6, 11 and so on, so all twelve have been sent by
        // block 56, ahead of that block's rendering.
        if (block % 5 == 1 && next < static_cast<int>(std::size(sequence))) decoder.receive(sequence[next++]);
        // Block sizes run from 37 to 126 samples and change from block to block, so glides are cut
        // at shifting points.
        const int count = 37 + (block * 11) % 90;
        environment.beginFrame();
        for (auto& source : sources) {
            const wave::BasicBlock<float>* rendered = wave::pullBlock(*source, count);
            // Each block's samples from all ten sources are appended in source order, so two runs
            // line up sample for sample.
            out.insert(out.end(), rendered->data, rendered->data + count);
        }
        environment.advance(count, false);
    }
    return out;
}

TEST(MidiModSourceTest, SameMidiGivesBitIdenticalOutput) {
    const std::vector<float> first = renderSequence();
    const std::vector<float> second = renderSequence();
    ASSERT_EQ(first.size(), second.size());
    // memcmp compares raw bits, so even differences that float equality ignores, such as 0 against
    // -0, fail the test.
    ASSERT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0)
        << "the same MIDI and settings must render the same bits";
    // Counts changes between neighbouring samples, because a constant output would also pass the
    // comparison above.
    int moving = 0;
    for (std::size_t i = 1; i < first.size(); ++i)
        moving += first[i] != first[i - 1] ? 1 : 0;
    EXPECT_GT(moving, 1000) << "the sequence should make the sources glide";
}

} // namespace
