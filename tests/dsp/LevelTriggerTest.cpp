// Tests of the level trigger: where on and off events fall for level shapes in both threshold domains, the
// hold time, once-per-frame evaluation and bad levels.
#include "dsp/Trigger.h"

#include "wave/Source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A level given as runs of (value, samples); the last value holds afterwards.
using Runs = std::vector<std::pair<float, int>>;

class RunSource : public wave::Source {
public:
    Runs runs;
    bool constantBlocks = false;
    using wave::Source::Source;

    // Walks the runs, subtracting each run's length until t falls inside one. Past the end the
    // last value holds, and no runs gives 0. For example, with {{0, 10}, {0.95, 100}} and t = 10,
    // the first run fails (10 < 10 is false) and leaves t = 0, which lies inside the second run,
    // so the result is 0.95.
    float at(std::int64_t t) const {
        for (const auto& [value, length] : runs) {
            if (t < length) return value;
            t -= length;
        }
        return runs.empty() ? 0.0f : runs.back().first;
    }
    // Samples are indexed from environment->currentTime, so the level is continuous across frames
    // whatever the block size. In constant mode only data[0] carries the level and the rest are 0,
    // so any reader that looks past the first sample sees a drop.
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        const std::int64_t now = environment->currentTime;
        for (int i = 0; i < count; ++i)
            block->data[i] = constantBlocks && i > 0 ? 0.0f : at(now + i);
        block->flags = constantBlocks ? wave::BasicBlock<float>::Constant : 0;
    }
};

// An event with its absolute sample position; the defaulted == lets EXPECT_EQ compare whole
// vectors by type and position.
struct Event {
    Trigger::EventType type;
    std::int64_t at; // absolute sample
    bool operator==(const Event&) const = default;
};

// Renders events for failure messages, e.g. "on@10 off@730 ".
std::string describe(const std::vector<Event>& events) {
    std::ostringstream text;
    for (const Event& e : events)
        text << (e.type == Trigger::EventType::On ? "on@" : "off@") << e.at << ' ';
    return text.str();
}

// The members are initialised in declaration order, so environment exists before level and trigger
// are constructed from it.
struct Rig {
    wave::Environment environment;
    RunSource level{environment};
    Trigger trigger{environment};

    explicit Rig(float rate = 48000.0f) {
        environment.setSampleRate(rate);
        trigger.setInput(&level);
    }
    // Splits the run into frames of `block` samples, with a shorter last frame when needed (20000
    // at 64 gives 312 full frames and one of 32). Positions are frame-relative, so they are made
    // absolute with currentTime before advance moves it on.
    std::vector<Event> run(int samples, int block = 64) {
        std::vector<Event> events;
        for (int done = 0; done < samples; done += block) {
            const int n = std::min(block, samples - done);
            environment.beginFrame();
            trigger.evaluate(n);
            for (const Trigger::Event& e : trigger.events())
                events.push_back({e.type, environment.currentTime + e.position});
            environment.advance(n, false);
        }
        return events;
    }
};

constexpr auto On = Trigger::EventType::On;
constexpr auto Off = Trigger::EventType::Off;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(LevelTrigger, LinearThresholdEvents) {
    // Default threshold 0.9, release below 0.45 for more than 15 ms (720 samples at 48 kHz).
    struct Case {
        const char* name;
        Runs runs;
        std::vector<Event> expected;
    };
    // Traces at 48 kHz: on at 0, the level below 0.45 from sample 10, and samples 10…729 are the
    // 720 held ones, so off falls at 730. After that off, 0.95 returns at 10 + 800 = 810. The NaN
    // case expects exactly what a 0 level gives, so NaN counts as below.
    const Case cases[] = {
        {"rising above 0.9 fires at the first sample above", {{0.0f, 10}, {0.95f, 100}}, {{On, 10}}},
        {"exactly at the threshold does not fire", {{0.9f, 2000}}, {}},
        {"dropping to 0.5 stays on", {{0.95f, 10}, {0.5f, 2000}}, {{On, 0}}},
        {"720 samples below 0.45 stay on", {{0.95f, 10}, {0.4f, 720}, {0.95f, 100}}, {{On, 0}}},
        {"the 721st sample below 0.45 turns off", {{0.95f, 10}, {0.4f, 2000}}, {{On, 0}, {Off, 730}}},
        {"hovering between 0.45 and 0.9 never releases",
         {{0.95f, 1}, {0.46f, 5000}, {0.89f, 5000}, {0.46f, 5000}},
         {{On, 0}}},
        {"re-crossing after an off fires again",
         {{0.95f, 10}, {0.0f, 800}, {0.95f, 5}},
         {{On, 0}, {Off, 730}, {On, 810}}},
        {"a NaN level releases instead of sticking",
         {{0.95f, 10}, {nan, 800}, {0.95f, 5}},
         {{On, 0}, {Off, 730}, {On, 810}}},
        {"an infinite level fires", {{0.0f, 3}, {std::numeric_limits<float>::infinity(), 5}}, {{On, 3}}},
        {"negative samples count by magnitude", {{0.0f, 3}, {-0.95f, 5}}, {{On, 3}}},
    };
    // Each case gets a fresh Rig so no trigger state leaks between cases.
    for (const Case& c : cases) {
        Rig rig;
        rig.level.runs = c.runs;
        const std::vector<Event> events = rig.run(20000);
        EXPECT_EQ(events, c.expected)
            << c.name << ": got " << describe(events) << "expected " << describe(c.expected);
    }
}

TEST(LevelTrigger, DecibelThreshold) {
    // −6 dB is 0.501187; half of it 0.250594.
    struct Case {
        const char* name;
        Runs runs;
        std::vector<Event> expected;
    };
    // The off at 725 is the 5 samples above the threshold plus the 720 held samples. 0.2507 lies
    // above 0.250594 and holds, while 0.2505 lies below it and releases.
    const Case cases[] = {
        {"0.5 stays below −6 dB", {{0.5f, 2000}}, {}},
        {"0.502 fires", {{0.0f, 5}, {0.502f, 10}}, {{On, 5}}},
        {"0.2507 holds", {{0.502f, 5}, {0.2507f, 5000}}, {{On, 0}}},
        {"0.2505 releases after the hold", {{0.502f, 5}, {0.2505f, 5000}}, {{On, 0}, {Off, 725}}},
    };
    for (const Case& c : cases) {
        Rig rig;
        // The domain is switched before the threshold is set, because switching clamps the
        // threshold into the new range (next test); in the linear domain −6 would end up as 0.
        rig.trigger.gainChangeDomain.assign(Trigger::GainChangeDomain::Decibels);
        rig.trigger.threshold.setValue(-6.0f, 0.0f);
        rig.level.runs = c.runs;
        const std::vector<Event> events = rig.run(6000);
        EXPECT_EQ(events, c.expected)
            << c.name << ": got " << describe(events) << "expected " << describe(c.expected);
    }
}

TEST(LevelTrigger, DomainSetsTheThresholdRangeAndClamps) {
    Rig rig;
    rig.trigger.gainChangeDomain.assign(Trigger::GainChangeDomain::Decibels);
    EXPECT_EQ(rig.trigger.threshold.minimum(), -180.0f);
    EXPECT_EQ(rig.trigger.threshold.maximum(), 0.0f);
    EXPECT_EQ(rig.trigger.threshold.targetValue(), 0.0f) << "0.9 clamped into −180 … 0";
    rig.trigger.threshold.setValue(-20.0f, 0.0f);
    rig.trigger.gainChangeDomain.assign(Trigger::GainChangeDomain::LinearGain);
    EXPECT_EQ(rig.trigger.threshold.minimum(), 0.0f);
    EXPECT_EQ(rig.trigger.threshold.maximum(), 1.0f);
    EXPECT_EQ(rig.trigger.threshold.targetValue(), 0.0f) << "−20 clamped into 0 … 1";
}

TEST(LevelTrigger, HoldSamplesFollowHoldTimeAndRate) {
    struct Case {
        float rate, ms;
        int samples;
    };
    // The expected counts are ms × rate / 1000 with the fraction dropped (661.5 gives 661, 2.4
    // gives 2, 1.44 gives 1). The count is never below 1 (0 ms gives 1), and an infinite time
    // stops at 1000000000.
    for (const Case c : {Case{48000.0f, 15.0f, 720}, Case{44100.0f, 15.0f, 661}, Case{48000.0f, 1.0f, 48},
                         Case{48000.0f, 0.05f, 2}, Case{48000.0f, 0.03f, 1}, Case{48000.0f, 0.0f, 1},
                         Case{48000.0f, std::numeric_limits<float>::infinity(), 1000000000}}) {
        Rig rig(c.rate);
        rig.trigger.holdTime.assign(c.ms);
        EXPECT_EQ(rig.trigger.holdSamples(), c.samples) << c.ms << " ms at " << c.rate << " Hz";
    }
    Rig rig;
    rig.trigger.holdTime.assign(1.0f);
    // With a 48-sample hold, the level goes below from sample 10, so the 49th sample below, number
    // 58, turns it off.
    rig.level.runs = {{0.95f, 10}, {0.0f, 100}};
    EXPECT_EQ(rig.run(200), (std::vector<Event>{{On, 0}, {Off, 58}})) << "off after 48 + 1 samples below";
}

TEST(LevelTrigger, NoisyLevelsFollowThePerSampleRuleAtEveryBlockSize) {
    // A level that swings around both thresholds in runs of every length; the events must be the ones the
    // rule gives sample by sample: on above the threshold, off once more than the hold's samples in a row lie
    // below half of it.
    Runs runs;
    // A linear congruential generator with a fixed seed, so the level sequence is the same on
    // every run.
    std::uint32_t state = 12345;
    for (int k = 0; k < 600; ++k) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state divided by 2^24 give a value in [0, 1).
        const float value = static_cast<float>(state >> 8) / 16777216.0f; // 0 … 1
        // Every fifth run is 200…1098 samples long, so even the 720-sample hold can expire. The
        // others are 1…97 samples, so short excursions across both thresholds are exercised.
        const int length = k % 5 == 0 ? 200 + static_cast<int>(state % 900) : 1 + static_cast<int>(state % 97);
        // Every seventh value is negated, so the magnitude rule is covered too.
        runs.push_back({k % 7 == 0 ? -value : value, length});
    }
    for (float ms : {0.05f, 1.0f, 15.0f}) {
        std::vector<Event> expected;
        {
            Rig model;
            model.trigger.holdTime.assign(ms);
            const int hold = model.trigger.holdSamples();
            model.level.runs = runs;
            bool on = false;
            int below = 0;
            for (std::int64_t t = 0; t < 30000; ++t) {
                const float x = std::fabs(model.level.at(t));
                if (!on) {
                    // The model fires strictly above 0.9 plus a small margin of about 1.19e-7. It
                    // resets the below-count so an earlier streak cannot shorten the next release.
                    if (x > 0.9f + 1.1920929e-7f) {
                        on = true;
                        below = 0;
                        expected.push_back({On, t});
                    }
                } else if (x >= 0.45f + 1.1920929e-7f) {
                    below = 0;
                } else if (++below > hold) {
                    on = false;
                    below = 0;
                    expected.push_back({Off, t});
                }
            }
        }
        // Block sizes include 1, and 7 does not divide 30000, so the trigger's state across frame
        // edges and a short final frame must both give the per-sample events.
        for (int block : {1, 7, 32, 64, 500}) {
            Rig rig;
            rig.trigger.holdTime.assign(ms);
            rig.level.runs = runs;
            const std::vector<Event> events = rig.run(30000, block);
            EXPECT_EQ(events, expected) << ms << " ms hold, block " << block;
        }
        // Guards against a level that never crosses, which would make the comparison above pass
        // trivially.
        EXPECT_GT(expected.size(), 4u) << ms << " ms hold";
    }
}

TEST(LevelTrigger, EvaluatesOncePerFrame) {
    Rig rig;
    rig.level.runs = {{0.95f, 64}};
    rig.environment.beginFrame();
    rig.trigger.evaluate(64);
    rig.trigger.evaluate(64);
    // Both calls fall in one frame, and the single event left shows the second call did not
    // replace the first call's events.
    ASSERT_EQ(rig.trigger.events().size(), 1u) << "a second evaluation would have found no new crossing";
    EXPECT_EQ(rig.trigger.events()[0].type, On);
}

TEST(LevelTrigger, DisabledOrUnconnectedGivesNoEvents) {
    Rig rig;
    rig.level.runs = {{0.95f, 64}};
    rig.trigger.enabled.assign(false);
    EXPECT_TRUE(rig.run(64).empty());
    rig.trigger.enabled.assign(true);
    // The level holds 0.95 after its run, and the disabled frame fired nothing, so re-enabling
    // fires one on in samples 64…127.
    EXPECT_EQ(rig.run(64).size(), 1u) << "enabled again";
    // A trigger with no input set yields no events even when evaluated.
    Trigger unconnected(rig.environment);
    rig.environment.beginFrame();
    unconnected.evaluate(64);
    EXPECT_TRUE(unconnected.events().empty());
}

TEST(LevelTrigger, ConstantBlocksAreReadAtTheirFirstSample) {
    Rig rig;
    rig.level.constantBlocks = true; // later samples hold 0, which would release after one sample
    rig.trigger.holdTime.assign(0.0f);
    rig.level.runs = {{0.95f, 64}};
    // With a one-sample hold, reading data[1] and data[2] as 0 would add an off at 2, so a lone on
    // shows only data[0] was read.
    EXPECT_EQ(rig.run(64), (std::vector<Event>{{On, 0}}));
}

} // namespace
