// Benchmarks of one delay line per sample: settled on a constant 30 ms (a block copy out of the ring) and
// gliding, with the time jumping between 10 and 40 ms every 100 ms so that the smoother never settles.
// Items are samples; frames of 512 samples at 44.1 kHz.
#include "dsp/DelayLine.h"
#include "wave/Source.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int frameSize = 512;

// Copies a precomputed noise table into the blocks, round and round.
class NoiseLoop : public wave::Source {
public:
    std::vector<float> table = std::vector<float>(8192);
    std::size_t position = 0;
    explicit NoiseLoop(wave::Environment& environment) : wave::Source(environment) {
        unsigned seed = 1;
        for (float& v : table) {
            seed = seed * 1664525u + 1013904223u;
            v = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
    }
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        std::copy_n(table.begin() + static_cast<long>(position), count, block->data);
        position = (position + static_cast<std::size_t>(count)) % table.size();
        block->flags = 0;
    }
};

struct Line {
    wave::Environment environment;
    NoiseLoop input{environment};
    DelayLine line{environment, &input};

    float frame() {
        environment.beginFrame();
        const float last = wave::pullBlock(line, frameSize)->data[frameSize - 1];
        environment.advance(frameSize, false);
        return last;
    }
};

void BM_DelayLineSettled(benchmark::State& state) {
    Line d;
    d.line.delayTime.setValue(30.0f); // set before processing: no glide, the whole-sample read at once
    for (int i = 0; i < 20; ++i)
        d.frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.frame());
    state.SetItemsProcessed(state.iterations() * frameSize);
}
BENCHMARK(BM_DelayLineSettled);

// Argument: the read type while gliding (0 interpolated, 3 all-pass).
void BM_DelayLineGliding(benchmark::State& state) {
    Line d;
    d.line.readType.assign(static_cast<DelayLine::ReadType>(state.range(0)));
    d.line.delayTime.setValue(10.0f);
    d.frame();
    int frames = 0;
    bool longer = false;
    for (auto _ : state) {
        if (++frames % 9 == 0) { // about 100 ms
            longer = !longer;
            d.line.delayTime.setValue(longer ? 40.0f : 10.0f); // a 20 ms ramp, then the glide
        }
        benchmark::DoNotOptimize(d.frame());
    }
    state.SetItemsProcessed(state.iterations() * frameSize);
}
BENCHMARK(BM_DelayLineGliding)->Arg(0)->Arg(3);

} // namespace
