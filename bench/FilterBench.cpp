// Benchmarks of one stereo filter as the product runs it: a left and a right MultiDesignFilter node on the
// slot's shared unit, pulled per frame of 512 samples, static or with the cut-off modulated per sample.
// "Clean" runs either as the product does, both channels as lanes of the slot's shared biquad (cleanlanes
// 1), or, for comparison, on a private biquad per node, one channel after the other (cleanlanes 0).
// Items are stereo sample frames, so the time per item is the cost of one stereo frame. The input and the
// modulation are precomputed tables copied into the blocks, so nearly all the cost is the filter's.
//
// Instructions per stereo frame, repeatably (callgrind counts instructions, not time): run one
// BM_StereoFilterCount case under valgrind --tool=callgrind with
// --toggle-collect='GenericFilter::ParallelFilterUnit::processNodes*' and
// --toggle-collect='GenericFilter::FilterUnit::processBlock*' (the full name, ending in /cleanlanes:1 or
// /cleanlanes:0, so one case runs), and divide the instructions collected by StereoFilter::countedFrames ×
// 512.

#include "core/DenormalGuard.h"
#include "dsp/BiQuadFilter.h"
#include "dsp/FilterAnalyzer.h"
#include "dsp/MultiDesignFilter.h"
#include "wave/Source.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int frameSize = 512;
constexpr float rate = 48000.0f;

// Copies a precomputed signal into the blocks, round and round.
class Loop : public wave::Source {
public:
    std::vector<float> signal;
    std::size_t position = 0;
    Loop(wave::Environment& environment, std::vector<float> samples)
        : wave::Source(environment), signal(std::move(samples)) {}
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        for (int done = 0; done < count;) {
            const int n = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(count - done), signal.size() - position));
            std::copy_n(signal.begin() + static_cast<long>(position), n, block->data + done);
            done += n;
            position = (position + static_cast<std::size_t>(n)) % signal.size();
        }
        block->flags = 0;
    }
};

std::vector<float> noise(unsigned seed) {
    std::vector<float> samples(8192);
    for (float& v : samples) {
        seed = seed * 1664525u + 1013904223u;
        v = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return samples;
}

// A sine LFO on the cut-off: 5 Hz, ±2 octaves around 1 kHz (plus a pan offset), per sample.
std::vector<float> cutoffLfo(float offset) {
    std::vector<float> period(9600);
    for (std::size_t i = 0; i < period.size(); ++i)
        period[i] = static_cast<float>(std::log2(1000.0) + offset +
                                       2.0 * std::sin(2.0 * 3.141592653589793 * static_cast<double>(i) /
                                                      static_cast<double>(period.size())));
    return period;
}

struct StereoFilter {
    // Frames one BM_StereoFilterCount run pulls in all (the first 20 warm up).
    static constexpr int countedFrames = 1000;
    wave::Environment environment;
    std::shared_ptr<const MultiDesignFilter::Style> styles = MultiDesignFilter::Style::shared();
    MultiDesignFilter::ParallelUnit unit{environment, *styles};
    Loop left{environment, noise(1)}, right{environment, noise(2)};
    Loop lfoLeft{environment, cutoffLfo(0.0f)}, lfoRight{environment, cutoffLfo(0.3f)};
    FilterAnalyzer gate{environment, &left};
    MultiDesignFilter l{environment, unit, &left};
    MultiDesignFilter r{environment, unit, &right};

    StereoFilter(int characteristic, GenericFilter::Slope slope, bool modulated, bool autoMute,
                 bool cleanLanes = true) {
        environment.setSampleRate(rate);
        gate.timeConstant.assign(20.0f);
        gate.threshold.assign(0.005f);
        for (MultiDesignFilter* node : {&l, &r}) {
            if (cleanLanes)
                node->addSharedEntry(unit.clean());
            else
                node->addPrivateEntry(std::make_unique<BiQuadFilter>(environment));
            node->characteristic.assign(characteristic);
            node->slope.assign(slope);
            node->frequency.setValue(std::log2(1000.0f));
            node->peak.setValue(0.6f);
            node->setGate(&gate);
            node->autoMute.assign(autoMute);
        }
        if (modulated) {
            l.frequency.connect(&lfoLeft);
            r.frequency.connect(&lfoRight);
        }
    }

    void frame() {
        environment.beginFrame();
        benchmark::DoNotOptimize(wave::pullBlock(l, frameSize)->data);
        benchmark::DoNotOptimize(wave::pullBlock(r, frameSize)->data);
        environment.advance(frameSize, false);
    }
};

void configure(benchmark::internal::Benchmark* b) {
    b->ArgNames({"character", "slope", "modulated", "automute", "cleanlanes"})
        ->ArgsProduct({{0, 10}, {1, 2, 3}, {0, 1}, {0}, {1}})
        ->Args({0, 2, 0, 1, 1});
    // "Clean" on a private biquad per channel, as it ran before its channels shared a four-lane unit.
    b->ArgsProduct({{10}, {2, 3}, {0, 1}, {0}, {0}});
}

// Arguments: characteristic (0 "Quorvane One", 10 "Clean"), slope (1, 2, 3 = 12, 24, 48 dB/oct),
// modulated cut-off, auto-mute gate, "Clean" as lanes of a shared unit.
void BM_StereoFilter(benchmark::State& state) {
    DenormalGuard guard;
    StereoFilter filter(static_cast<int>(state.range(0)), static_cast<GenericFilter::Slope>(state.range(1)),
                        state.range(2) != 0, state.range(3) != 0, state.range(4) != 0);
    for (int i = 0; i < 20; ++i)
        filter.frame(); // past the start-up glides
    for (auto _ : state)
        filter.frame();
    state.SetItemsProcessed(state.iterations() * frameSize);
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * frameSize),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StereoFilter)->Apply(configure);

// The same with a fixed amount of work, for instruction counts under callgrind: the graph is built and
// warmed up once, then exactly countedFrames frames run.
void BM_StereoFilterCount(benchmark::State& state) {
    DenormalGuard guard;
    StereoFilter filter(static_cast<int>(state.range(0)), static_cast<GenericFilter::Slope>(state.range(1)),
                        state.range(2) != 0, state.range(3) != 0, state.range(4) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 20; ++i)
            filter.frame();
        state.ResumeTiming();
        for (int i = 0; i < StereoFilter::countedFrames - 20; ++i)
            filter.frame();
    }
}
BENCHMARK(BM_StereoFilterCount)->Apply(configure)->Iterations(1);

} // namespace
