// Tests of the filter routing: every topology with test elements whose gains (2, 3, 5, 7) make each output
// an exact, hand-checkable number; cross-fades when elements switch; pass-through without copies; and no
// clicks when the topology changes under real filters.
#include "dsp/FilterMeasurement.h"

#include "dsp/DelayLine.h"
#include "dsp/FilterRouting.h"
#include "dsp/MultiDesignFilter.h"
#include "wave/Source.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A source whose samples are a function of the absolute sample index, counted from construction,
// so consecutive frames continue one signal instead of restarting it.
class Signal : public wave::Source {
public:
    std::function<float(long)> at;
    long position = 0;
    Signal(wave::Environment& environment, std::function<float(long)> f)
        : wave::Source(environment), at(std::move(f)) {}
    // Fills count samples from the running position, then advances it; flags are cleared, so the
    // block never carries the Constant flag and consumers read every sample.
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        for (int i = 0; i < count; ++i)
            block->data[i] = at(position + i);
        position += count;
        block->flags = 0;
    }
};

// A stand-in filter: its input times a gain.
class Gain : public wave::Filter {
public:
    // A fixed multiplier; the routing tests use 2, 3, 5 and 7 so every product or average of
    // elements comes out as a distinct number.
    float gain;
    Gain(wave::Environment& environment, float g) : wave::Filter(environment), gain(g) {}
    // Memoryless, so any sample of any block already shows the topology's full gain with no
    // settling.
    void process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>* out, int count, int) override {
        for (int i = 0; i < count; ++i)
            out->data[i] = gain * in->data[i];
        out->flags = 0;
    }
};

// Members are initialised in declaration order, so the environment exists before the input and
// routing that take it; being destroyed in reverse order, the routing goes before the elements it
// points at.
struct TestRouting {
    wave::Environment environment;
    // A constant 1.0 input, so each output sample equals the routing's total gain.
    Signal input{environment, [](long) { return 1.0f; }};
    std::array<std::unique_ptr<Gain>, 4> elements;
    FilterRouting routing{environment, &input};
    TestRouting() {
        environment.setSampleRate(48000.0f);
        const float gains[] = {2.0f, 3.0f, 5.0f, 7.0f};
        for (int e = 0; e < 4; ++e) {
            elements[static_cast<std::size_t>(e)] = std::make_unique<Gain>(environment, gains[e]);
            // Each Gain is passed as both arguments: the node the routing feeds and the node it
            // reads back are one object here, whereas the filter chain below passes a filter and
            // the delay line that follows it.
            routing.addElement(elements[static_cast<std::size_t>(e)].get(),
                               elements[static_cast<std::size_t>(e)].get());
        }
    }
    // One processing frame: beginFrame, pull count samples from the routing, then advance with
    // false, which marks the frame as contiguous rather than skipped.
    const wave::BasicBlock<float>* frame(int count = 64) {
        environment.beginFrame();
        const wave::BasicBlock<float>* out = wave::pullBlock(routing, count);
        environment.advance(count, false);
        return out;
    }
};

TEST(FilterRouting, EveryConfigurationAndActiveCountGivesItsTopology) {
    // Output for a unit input; element n has gain 2, 3, 5, 7.
    const double expected[8][4] = {
        {2, 6, 30, 210},              // 1 → 2 → 3 → 4
        {2, 2.5, 10.0 / 3, 4.25},     // 1 ‖ 2 ‖ 3 ‖ 4
        {2, 6, 5.5, 20.5},            // (1 → 2) ‖ (3 → 4)
        {2, 2.5, 12.5, 15},           // (1 ‖ 2) → (3 ‖ 4)
        {2, 6, 30, 18.5},             // (1 → 2 → 3) ‖ 4
        {2, 2.5, 10.0 / 3, 70.0 / 3}, // (1 ‖ 2 ‖ 3) → 4
        {2, 6, 5.5, 6},               // (1 → 2) ‖ 3 ‖ 4
        {2, 2.5, 12.5, 87.5},         // (1 ‖ 2) → 3 → 4
    };
    // Parallel branches are averaged and elements past activeCount are dropped: configuration 2
    // with three active is (2·3 + 5) / 2 = 5.5, and configuration 3 with four active is
    // ((2+3)/2)·((5+7)/2) = 2.5·6 = 15.
    for (int configuration = 0; configuration < 8; ++configuration) {
        for (int active = 1; active <= 4; ++active) {
            // A fresh rig per case, with settings assigned before the first pull, so the value at
            // sample 9 must already be final with no glide from an earlier setting.
            TestRouting r;
            r.routing.configurationIndex.assign(configuration);
            r.routing.activeCount.assign(active);
            EXPECT_NEAR(r.frame()->data[9], expected[configuration][active - 1], 1e-5)
                << "configuration " << configuration << " with " << active << " active";
        }
    }
}

TEST(FilterRouting, DisabledElementsPassThroughAndParallelOnesAreLeftOut) {
    struct Case {
        int configuration;
        std::array<bool, 4> enabled;
        double expected;
    };
    // Disabled serial elements act as a wire and disabled parallel ones drop out of the average:
    // configuration 2 with element 1 off is (3 + 5·7) / 2 = 19, configuration 1 with element 3 off
    // is (2+3+7) / 3 = 4, and with all four off the parallel sum falls back to the dry input, 1.
    // In the per-channel rows, configuration 4 with only 3 and 4 on gives (5 + 7) / 2 = 6.
    const Case cases[] = {
        {0, {1, 0, 1, 1}, 70},
        {1, {1, 1, 0, 1}, 4},
        {2, {0, 1, 1, 1}, 19},
        {2, {1, 0, 1, 0}, 3.5},
        {3, {0, 1, 1, 1}, 18},
        {4, {0, 1, 1, 1}, 11},
        {5, {1, 1, 1, 0}, 10.0 / 3},
        {6, {0, 1, 1, 1}, 5},
        {1, {0, 0, 0, 0}, 1},
        // The per-channel modes: four filters, channel 0 using 1 and 2, channel 1 using 3 and 4.
        {4, {1, 1, 0, 0}, 6},
        {4, {0, 0, 1, 1}, 6},
        {5, {1, 1, 0, 0}, 2.5},
        {5, {0, 0, 1, 1}, 35},
    };
    for (const Case& c : cases) {
        TestRouting r;
        r.routing.configurationIndex.assign(c.configuration);
        for (int e = 0; e < 4; ++e)
            r.routing.element(e).enabled.assign(c.enabled[static_cast<std::size_t>(e)]);
        EXPECT_NEAR(r.frame()->data[9], c.expected, 1e-5)
            << "configuration " << c.configuration << " enabled " << c.enabled[0] << c.enabled[1]
            << c.enabled[2] << c.enabled[3];
    }
}

TEST(FilterRouting, ExcludedBranchesAreNotComputed) {
    TestRouting r;
    r.routing.configurationIndex.assign(1);
    r.routing.activeCount.assign(2);
    r.frame();
    // Parallel with two active leaves elements 3 and 4 out; the expected mask sets bits 3 and 4,
    // numbering bits by the 1-based element number.
    EXPECT_EQ(r.routing.excludedMask(), (1u << 3) | (1u << 4)) << "elements 3 and 4 add no dry signal";
    EXPECT_NE(r.elements[0]->lastFrame, r.elements[2]->lastFrame) << "an element nobody hears is not run";
}

TEST(FilterRouting, PassThroughPathsCopyNothing) {
    // The default settings are expected to give the full serial chain, whose last element's block
    // must be returned as the routing output itself.
    TestRouting serial;
    const wave::BasicBlock<float>* out = serial.frame();
    EXPECT_EQ(out, serial.elements[3]->currentBlock) << "the chain's end is the output block";
    TestRouting bypassed;
    // With no element active the routing must hand back the input's own block.
    bypassed.routing.activeCount.assign(0);
    out = bypassed.frame();
    EXPECT_EQ(out, bypassed.input.currentBlock) << "nothing active: the input block itself";
}

TEST(FilterRouting, DisablingAnElementCrossFadesToBypassIn20Milliseconds) {
    TestRouting r;
    // One settled frame at 210 first, so the disable lands at a frame boundary on a steady value.
    r.frame(480);
    r.routing.element(1).enabled.assign(false);
    std::vector<float> out;
    // Four 480-sample frames, 1920 samples, cover the whole 960-sample glide (20 ms at 48 kHz) and
    // its settled tail.
    for (int f = 0; f < 4; ++f) {
        const auto* block = r.frame(480);
        out.insert(out.end(), block->data, block->data + 480);
    }
    // 2·3·5·7 = 210 becomes 2·5·7 = 70 over the router's 960-sample glide.
    EXPECT_NEAR(out[0], 210.0f, 0.2f);
    // Halfway through the glide a linear fade gives (210 + 70) / 2 = 140.
    EXPECT_NEAR(out[480], 140.0f, 1.0f);
    EXPECT_NEAR(out[960], 70.0f, 0.01f);
    // ASSERT stops at the first rising sample; equal neighbours are allowed.
    for (std::size_t i = 1; i < 960; ++i)
        ASSERT_LE(out[i], out[i - 1]) << "monotonic fade at " << i;
}

// Four real filters, each followed by its delay line, on a 150 Hz sine: switching topologies and elements
// must not click.
struct FilterChain {
    wave::Environment environment;
    // Declared before the units, which take the style set by reference, so it is destroyed after
    // them.
    std::shared_ptr<const MultiDesignFilter::Style> styles = MultiDesignFilter::Style::shared();
    // A 0.5-amplitude 150 Hz sine at 48 kHz, computed from the absolute sample index so it is
    // continuous across frames.
    Signal input{environment, [](long i) {
                     return 0.5f * std::sin(2.0f * 3.14159265f * 150.0f * static_cast<float>(i) / 48000.0f);
                 }};
    // Owned through unique_ptr so the addresses handed to the routing and the delay lines stay
    // fixed while the vectors grow.
    std::vector<std::unique_ptr<MultiDesignFilter::ParallelUnit>> units;
    std::vector<std::unique_ptr<MultiDesignFilter>> filters;
    std::vector<std::unique_ptr<DelayLine>> delays;
    FilterRouting routing{environment, &input};
    FilterChain() {
        environment.setSampleRate(48000.0f);
        const float cutoffs[] = {3000.0f, 1500.0f, 6000.0f, 800.0f};
        for (int e = 0; e < 4; ++e) {
            units.push_back(std::make_unique<MultiDesignFilter::ParallelUnit>(environment, *styles));
            filters.push_back(std::make_unique<MultiDesignFilter>(environment, *units.back()));
            // Frequencies are set in log2 Hz.
            filters.back()->frequency.setValue(std::log2(cutoffs[e]));
            filters.back()->peak.setValue(0.3f);
            filters.back()->slope.assign(GenericFilter::Slope::Db24);
            delays.push_back(std::make_unique<DelayLine>(environment, filters.back().get()));
            // Only the third element delays, by 1.5 ms (72 samples at 48 kHz), so branches of
            // different latency meet in the parallel topologies.
            delays.back()->delayTime.setValue(e == 2 ? 1.5f : 0.0f); // ms
            // The filter is the node the routing feeds; the delay line, whose input is that
            // filter, is the node whose output the routing reads.
            routing.addElement(filters.back().get(), delays.back().get());
        }
    }
    // Runs frames of 256 samples and concatenates the routing output; 60 frames are 15360 samples,
    // 320 ms at 48 kHz.
    std::vector<float> run(int frames) {
        std::vector<float> out;
        for (int f = 0; f < frames; ++f) {
            environment.beginFrame();
            const auto* block = wave::pullBlock(routing, 256);
            out.insert(out.end(), block->data, block->data + 256);
            environment.advance(256, false);
        }
        return out;
    }
};

TEST(FilterRouting, SwitchingUnderASineMakesNoStepsBeyondTheSignalsOwn) {
    const std::vector<std::function<void(FilterRouting&)>> switches = {
        [](FilterRouting& r) { r.configurationIndex.assign(1); },
        [](FilterRouting& r) { r.configurationIndex.assign(6); },
        [](FilterRouting& r) { r.element(1).enabled.assign(false); },
        [](FilterRouting& r) { r.activeCount.assign(2); },
    };
    for (std::size_t s = 0; s < switches.size(); ++s) {
        // A fresh chain per switch, so each starts from the same settled state.
        FilterChain chain;
        const std::vector<float> before = chain.run(60);
        switches[s](chain.routing);
        const std::vector<float> after = chain.run(40);
        // The reference skips the first 8000 samples so the filters' start-up transients do not
        // inflate the sine's own largest step.
        const float own = filtertest::maximumStep(std::vector<float>(before.begin() + 8000, before.end()));
        const float around = filtertest::maximumStep(after);
        // Guards against a silent chain, for which any step bound would pass trivially.
        EXPECT_GT(own, 0.005f);
        // A switch may raise the largest step by less than 25 % over the signal's own.
        EXPECT_LT(around, 1.25f * own) << "switch " << s;
    }
}

// An element switched on is fed unheard until its delay line holds its delayed signal, then fades in; the
// element it takes over from in the chain stays until then, so the chain never plays its input unfiltered.
TEST(FilterRouting, ElementsSwitchedOnWarmUpBeforeTheyAreHeard) {
    FilterChain chain;
    // 10 ms is 480 samples at 48 kHz, longer than one 256-sample frame, so the warm-up spans
    // frames.
    chain.delays[2]->delayTime.setValue(10.0f); // ms
    chain.routing.element(2).enabled.assign(false);
    const std::vector<float> before = chain.run(60);
    // Both changes in one step: element 1 must keep playing until element 2 is ready to be heard.
    chain.routing.element(1).enabled.assign(false);
    chain.routing.element(2).enabled.assign(true);
    EXPECT_TRUE(chain.routing.warmingUp(2));
    EXPECT_TRUE(chain.routing.element(1).router->selectedInput.value() == 0) << "element 2 is not heard yet";
    // Two frames are 512 samples, 10.7 ms: past the 480-sample delay but before the fade-in has
    // finished.
    std::vector<float> after = chain.run(2); // 10.7 ms: the delay plus most of the settling time
    EXPECT_TRUE(chain.routing.warmingUp(2));
    // While warming up, element 2's router still selects input 1, the bypass; once it is heard it
    // selects 0, as checked below.
    EXPECT_EQ(chain.routing.element(2).router->selectedInput.value(), 1);
    const std::vector<float> rest = chain.run(40);
    after.insert(after.end(), rest.begin(), rest.end());
    EXPECT_FALSE(chain.routing.warmingUp(2));
    EXPECT_EQ(chain.routing.element(1).router->selectedInput.value(), 1) << "gone once element 2 is in";
    EXPECT_EQ(chain.routing.element(2).router->selectedInput.value(), 0);
    // The same reference as the switching test: the largest step of the settled run from sample
    // 8000 on.
    const float own = filtertest::maximumStep(std::vector<float>(before.begin() + 8000, before.end()));
    EXPECT_LT(filtertest::maximumStep(after), 1.25f * own);
}

} // namespace
