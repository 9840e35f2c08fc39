// Benchmarks of the modulation matrix: rendering all 113 targets for one block with 24 active slots, fed
// from constant sources and from per-sample sources.
#include "core/DenormalGuard.h"
#include "modulation/ModulationMatrix.h"
#include "product/LumenorModulation.h"
#include "wave/Source.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int blockSize = 512;

// Gives the same 512-sample table in every block: either a constant seed, flagged Constant, or a
// ramp from 0 up towards seed with no flag.
class Signal : public wave::Source {
public:
    std::vector<float> samples;
    bool constant;
    Signal(wave::Environment& environment, bool perSample, float seed)
        : wave::Source(environment), samples(blockSize), constant(!perSample) {
        for (int i = 0; i < blockSize; ++i)
            samples[static_cast<std::size_t>(i)] =
                perSample ? seed * static_cast<float>(i) / blockSize : seed;
    }
    // Copies from the table's start on every call, so count must not exceed blockSize; the
    // benchmark always pulls exactly that many.
    void produce(wave::BasicBlock<float>* block, int count, int) override {
        std::copy_n(samples.begin(), count, block->data);
        block->flags = constant ? wave::BasicBlock<float>::Constant : 0;
    }
};

void BM_MatrixAllTargets(benchmark::State& state) {
    DenormalGuard guard;
    wave::Environment environment;
    environment.setSampleRate(48000.0f);
    ModulationMatrix matrix(environment, lumenorMatrixDescription());
    std::vector<std::unique_ptr<Signal>> sources;
    // Source s gets seed 0.01 × s, so source 0 is zero in both modes. Every source index is
    // registered, whether a slot uses it or not.
    for (int s = 0; s < matrix.sourceCount(); ++s) {
        sources.push_back(
            std::make_unique<Signal>(environment, state.range(0) != 0, 0.01f * static_cast<float>(s)));
        matrix.registerSource(s, sources.back().get(), 0);
    }
    for (int t = 0; t < matrix.targetCount(); ++t)
        matrix.setBaseValue(t, 0.5f);
    // 24 slots: XY, MIDI and follower sources onto filter, gain and XLFO targets (none of them loops).
    const int sourcesUsed[] = {0, 1, 2, 3, 24, 25, 26, 27, 20, 21, 22, 23};
    const int targetsUsed[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                               12, 13, 14, 15, 84, 85, 86, 87, 88, 16, 17, 18};
    // slot % 12 reuses the twelve sources for slots 12 to 23, so each source drives two different
    // targets.
    for (int slot = 0; slot < 24; ++slot) {
        matrix.setSlotSource(slot, sourcesUsed[slot % 12]);
        matrix.setSlotTarget(slot, targetsUsed[slot]);
    }
    int active = 0;
    // Counts the slots the matrix left active after setup and reports them as active_slots, so a
    // run shows how many of the 24 took effect.
    for (int slot = 0; slot < 24; ++slot)
        active += matrix.connection(slot).state != ModulationMatrix::Inactive;
    for (auto _ : state) {
        environment.beginFrame();
        // Every target is pulled each block, not only the modulated ones, so the time includes the
        // unmodulated targets too.
        for (int t = 0; t < matrix.targetCount(); ++t)
            benchmark::DoNotOptimize(wave::pullBlock(*matrix.targetProducer(t), blockSize)->data);
        environment.advance(blockSize, false);
    }
    state.counters["active_slots"] = active;
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_MatrixAllTargets)->ArgName("per_sample_sources")->Arg(0)->Arg(1);

} // namespace
