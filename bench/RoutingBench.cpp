// Benchmarks of the signal plumbing alone: a stereo pair of filter routings whose four elements pass their
// input through untouched, so the time is what the routers and junction mixers cost per stereo frame.
#include "core/DenormalGuard.h"
#include "dsp/FilterRouting.h"
#include "wave/Source.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int frameSize = 512;

class Noise : public wave::Source {
public:
    std::vector<float> samples;
    explicit Noise(wave::Environment& environment) : wave::Source(environment), samples(frameSize) {
        unsigned state = 7;
        for (float& v : samples) {
            state = state * 1664525u + 1013904223u;
            v = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
        }
    }
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        std::copy_n(samples.begin(), count, block->data);
        block->flags = 0;
    }
};

// A filter that is not there: its output is its input block.
class PassThrough : public wave::Filter {
public:
    using wave::Filter::Filter;
    void process(const wave::BasicBlock<float>* in, wave::BasicBlock<float>*, int, int) override {
        currentBlock = in;
    }
};

struct Channel {
    Noise input;
    std::array<std::unique_ptr<PassThrough>, 4> elements;
    FilterRouting routing;
    Channel(wave::Environment& environment, int configuration)
        : input(environment), routing(environment, &input) {
        for (auto& element : elements) {
            element = std::make_unique<PassThrough>(environment);
            routing.addElement(element.get(), element.get());
        }
        routing.configurationIndex.assign(configuration);
    }
};

void BM_RoutingPlumbing(benchmark::State& state) {
    DenormalGuard guard;
    wave::Environment environment;
    environment.setSampleRate(48000.0f);
    Channel left(environment, static_cast<int>(state.range(0)));
    Channel right(environment, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        environment.beginFrame();
        benchmark::DoNotOptimize(wave::pullBlock(left.routing, frameSize)->data);
        benchmark::DoNotOptimize(wave::pullBlock(right.routing, frameSize)->data);
        environment.advance(frameSize, false);
    }
    state.SetItemsProcessed(state.iterations() * frameSize);
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * frameSize),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutingPlumbing)->ArgName("configuration")->DenseRange(0, 7);

} // namespace
