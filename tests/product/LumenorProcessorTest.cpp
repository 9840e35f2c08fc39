// The assembled processor: how routing parameters reshape each channel's graph, mid/side round trips,
// audition without a side chain, construction equal to a re-applied state, and a robustness sweep of
// random automation in every routing mode and layout that must stay finite, bounded and allocation-free.
#include "product/LumenorProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Holds one processor together with the buffers of its last run. allocations adds up across every
// run, including tick, so it keeps growing for the life of the rig.
struct Rig {
    std::unique_ptr<LumenorProcessor> p;
    std::vector<std::vector<float>> in, side, out;
    long allocations = 0;

    explicit Rig(int layout, float rate = 48000.0f)
        : p(GenericPluginProcessor::create<LumenorProcessor>(layout)) {
        // The sample rate is set before reset, so that reset is done at that rate.
        p->environment().setSampleRate(rate);
        p->reset();
    }
    int channels() const { return p->channelCount(); }
    // Shell-side value change, as host automation arrives.
    void set(AbstractPluginParameter& parameter, float internal) { parameter.setValue(internal, 1); }
    // Looks the parameter up by id and then takes the same path as the value change above.
    void set(int id, float internal) { set(*p->parameter(id), internal); }

    // Feeds `frames` frames of `signal(channel, frame)` in calls of `block` frames; keeps the output.
    template <class Signal> void run(int frames, int block, Signal signal, bool withSideChain = true) {
        const int c = channels();
        in.assign(static_cast<std::size_t>(c), std::vector<float>(static_cast<std::size_t>(frames)));
        // The side-chain buffers are always zero. They are passed only when withSideChain is true.
        side.assign(static_cast<std::size_t>(c), std::vector<float>(static_cast<std::size_t>(frames), 0.0f));
        out.assign(static_cast<std::size_t>(c), std::vector<float>(static_cast<std::size_t>(frames)));
        for (int ch = 0; ch < c; ++ch)
            for (int i = 0; i < frames; ++i)
                in[static_cast<std::size_t>(ch)][static_cast<std::size_t>(i)] = signal(ch, i);
        // The last call takes whatever frames remain. For example, 4800 frames in blocks of 17
        // make 282 full calls and one final call of 6 frames.
        for (int start = 0; start < frames; start += block) {
            const int n = std::min(block, frames - start);
            std::vector<const float*> inputs;
            std::vector<float*> outputs;
            for (int ch = 0; ch < c; ++ch)
                inputs.push_back(in[static_cast<std::size_t>(ch)].data() + start);
            // The input array holds the c main channels first, then the c side-chain channels.
            // Without the side chain, only c inputs reach process.
            if (withSideChain)
                for (int ch = 0; ch < c; ++ch)
                    inputs.push_back(side[static_cast<std::size_t>(ch)].data() + start);
            for (int ch = 0; ch < c; ++ch)
                outputs.push_back(out[static_cast<std::size_t>(ch)].data() + start);
            uint32_t status = 0;
            // The counter covers only the process call. The vectors of pointers built just above
            // are not counted.
            allocationtest::Counter counter;
            p->process(inputs.data(), static_cast<int>(inputs.size()), outputs.data(), c, n, status);
            allocations += counter.count();
        }
    }
    void tick() {
        // One 64-frame block lets the queued parameter changes take effect before a test looks at
        // the channels.
        run(64, 64, [](int, int i) { return 0.1f * std::sin(0.05f * static_cast<float>(i)); });
    }
};

float noise(unsigned& state) {
    // A linear congruential step. The top 24 bits, 0 to 16777215, divided by 2^23 and shifted down
    // by 1 give a value in [-1, 1).
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
}

TEST(LumenorProcessor, RoutingModesShapeTheChannelsRoutings) {
    struct Case {
        int layout;
        RoutingMode mode;
        int routing, filters;
        int configuration, count;
        // Each case has one row per channel of its layout. Layout 0 has a single row and layout 1
        // has two.
        std::vector<std::vector<bool>> active; // per channel and slot, with all four filters enabled
    };
    const Case cases[] = {
        {1, RoutingMode::PerChannel, 0, 3, 0, 2, {{true, false, false, false}, {false, true, false, false}}},
        {1, RoutingMode::MidSide, 3, 4, 5, 4, {{true, true, false, false}, {false, false, true, true}}},
        {0, RoutingMode::Stereo, 2, 3, 2, 3, {{true, true, true, false}}},
        {0, RoutingMode::PerChannel, 0, 4, 0, 4, {{true, true, false, false}}},
        {1, RoutingMode::Stereo, 6, 4, 6, 4, {{true, true, true, true}, {true, true, true, true}}},
    };
    for (const Case& c : cases) {
        Rig rig(c.layout);
        LumenorParameters& p = *rig.p;
        rig.set(p.routingMode, static_cast<float>(c.mode));
        rig.set(p.routing, static_cast<float>(c.routing));
        rig.set(p.filters.numActiveParameter(), static_cast<float>(c.filters));
        for (int i = 0; i < 4; ++i)
            rig.set(p.filters.typedSet(i)->enabled, 1.0f);
        rig.tick();
        for (int ch = 0; ch < rig.channels(); ++ch) {
            LumenorChannel& channel = rig.p->lumenorChannel(ch);
            SCOPED_TRACE(testing::Message() << "layout " << c.layout << " mode " << static_cast<int>(c.mode)
                                            << " channel " << ch);
            // The channel's configuration index and filter count are read after tick, once the
            // parameter changes have been applied.
            EXPECT_EQ(channel.routing().configurationIndex.value(), c.configuration);
            EXPECT_EQ(channel.filterCount(), c.count);
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(channel.routing().element(slot).active(),
                          c.active[static_cast<std::size_t>(ch)][static_cast<std::size_t>(slot)])
                    << "slot " << slot;
        }
    }
}

TEST(LumenorProcessor, MidSideWithoutActiveFiltersGivesTheInputBack) {
    Rig rig(1);
    rig.set(rig.p->routingMode, static_cast<float>(RoutingMode::MidSide));
    rig.set(rig.p->routing, 3.0f);
    unsigned state = 5;
    // The two channels get different DC offsets, so mid and side both carry signal. Output must
    // match input within 1e-6 on both.
    rig.run(4096, 256, [&](int ch, int) { return 0.3f * noise(state) + (ch == 0 ? 0.1f : -0.2f); });
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < 4096; ++i)
            ASSERT_NEAR(rig.out[static_cast<std::size_t>(ch)][i], rig.in[static_cast<std::size_t>(ch)][i],
                        1e-6f);
}

TEST(LumenorProcessor, AuditioningAnAbsentSideChainIsSilent) {
    Rig rig(1);
    rig.set(rig.p->auditionSignal, static_cast<float>(AuditionSignal::SideChain));
    // This first tick still supplies the zero side chain. The checked run after it omits the
    // side-chain inputs.
    rig.tick();
    rig.run(
        512, 512, [](int, int i) { return 0.5f * std::sin(0.01f * static_cast<float>(i)); }, false);
    for (const auto& channel : rig.out)
        for (float v : channel)
            ASSERT_EQ(v, 0.0f);
}

TEST(LumenorProcessor, ConstructionEqualsAStateWithEveryParameterAppliedAgain) {
    auto configure = [](Rig& rig) {
        LumenorParameters& p = *rig.p;
        rig.set(p.filters.typedSet(0)->enabled, 1.0f);
        rig.set(p.filters.typedSet(0)->freq, 0.5f);
        rig.set(p.filters.typedSet(0)->peak, 0.6f);
    };
    Rig fresh(1), reapplied(1);
    configure(fresh);
    configure(reapplied);
    // Only reapplied queues every parameter again. Given the same noise seeds, both outputs must
    // then match exactly.
    reapplied.p->queueAllParameters();
    unsigned a = 9, b = 9;
    fresh.run(8192, 512, [&](int, int) { return 0.25f * noise(a); });
    reapplied.run(8192, 512, [&](int, int) { return 0.25f * noise(b); });
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(fresh.out[static_cast<std::size_t>(ch)], reapplied.out[static_cast<std::size_t>(ch)]);
}

// Every parameter automated at random while music plays: finite, below +60 dBFS, and process never allocates.
TEST(LumenorProcessor, RandomAutomationStaysFiniteBoundedAndAllocationFree) {
    for (int layout : {0, 1}) {
        for (int mode = 0; mode < 3; ++mode) {
            for (int block : {1, 17, 512, 4096}) {
                for (unsigned seed : {1u, 2u}) {
                    Rig rig(layout);
                    // Each combination of layout, mode, block size and seed gets its own generator
                    // seed. That gives 48 distinct runs, each reproducible.
                    std::mt19937 random(seed * 7919u +
                                        static_cast<unsigned>(block + mode * 10 + layout * 100));
                    rig.set(rig.p->routingMode, static_cast<float>(mode));
                    // Everything in use, so the automation reaches every source and filter.
                    LumenorParameters& p = *rig.p;
                    // Each list's active count is set to its maximum.
                    for (AbstractParameterSetList* list : std::initializer_list<AbstractParameterSetList*>{
                             &p.filters, &p.xlfos, &p.egs, &p.efs, &p.midiSources, &p.slots,
                             &p.xyControllers})
                        rig.set(list->numActiveParameter(), list->numActiveParameter().maximum());
                    rig.tick();
                    // Block size 1 runs one chunk of 4800 frames. The other block sizes run five
                    // chunks.
                    const int frames = block == 1 ? 4800 : 24000;
                    unsigned state = seed;
                    long worst = 0;
                    float peak = 0.0f;
                    bool finite = true;
                    for (int chunk = 0; chunk < frames; chunk += 4800) {
                        for (int k = 0; k < 40; ++k) {
                            // Forty random parameters, picked by id from 0 to 708, get a uniform
                            // value in their range before each chunk.
                            AbstractPluginParameter& q = *rig.p->parameter(static_cast<int>(random() % 709));
                            std::uniform_real_distribution<float> value(q.minimum(), q.maximum());
                            rig.set(q, value(random));
                        }
                        rig.run(4800, block, [&](int ch, int i) {
                            return 0.4f * std::sin(0.013f * static_cast<float>(i + ch)) + 0.2f * noise(state);
                        });
                        // Since allocations is a running total that includes the setup tick, worst
                        // ends up equal to the final total.
                        worst = std::max(worst, rig.allocations);
                        for (const auto& channel : rig.out)
                            for (float v : channel) {
                                finite = finite && std::isfinite(v);
                                peak = std::max(peak, std::fabs(v));
                            }
                    }
                    SCOPED_TRACE(testing::Message() << "layout " << layout << " mode " << mode << " block "
                                                    << block << " seed " << seed);
                    EXPECT_TRUE(finite);
                    // A magnitude of 1000 is +60 dBFS, because 20 × log10(1000) = 60.
                    EXPECT_LT(peak, 1000.0f) << "above +60 dBFS";
                    EXPECT_EQ(worst, 0) << "process allocated";
                }
            }
        }
    }
}

} // namespace
