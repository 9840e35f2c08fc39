// Benchmark of the step LFOs: six running XLFOs of 16 gliding steps, as the processor runs them per block.
#include "modulation/XLFO.h"
#include "modulation/XLFOFreqController.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr int blockSize = 512;
constexpr int xlfoCount = 6;

// Each XLFO at its own rate with every glide curve and two random steps; all six are pulled per block, the
// way the matrix reads its connected sources. Items are the block's samples.
void BM_XLFOSixRunning(benchmark::State& state) {
    wave::Environment environment;
    environment.setSampleRate(48000.0f);
    std::array<std::unique_ptr<XLFO>, xlfoCount> xlfos;
    std::array<std::unique_ptr<XLFOFreqController>, xlfoCount> controllers;
    const XLFO::GlideCurve curves[] = {XLFO::GlideCurve::Linear, XLFO::GlideCurve::Sqr,
                                       XLFO::GlideCurve::Sqrt, XLFO::GlideCurve::Sine};
    for (int n = 0; n < xlfoCount; ++n) {
        xlfos[n] = std::make_unique<XLFO>(environment);
        controllers[n] = std::make_unique<XLFOFreqController>(environment, *xlfos[n]);
        XLFO& xlfo = *xlfos[n];
        xlfo.seedRandom(0x2f00u + static_cast<unsigned>(n));
        xlfo.numSteps.assign(XLFO::maximumSteps);
        for (int k = 0; k < XLFO::maximumSteps; ++k) {
            XLFO::Step& step = xlfo.steps[static_cast<std::size_t>(k)];
            step.value.assign(static_cast<float>((k * 7 + n) % 16) / 7.5f - 1.0f);
            step.glide.assign(0.3f + 0.04f * static_cast<float>(k % 12));
            step.glideCurve.assign(curves[(k + n) % 4]);
            step.random.assign(k % 8 == 3);
        }
        xlfo.balance.parameter.setValue(0.35f + 0.05f * static_cast<float>(n));
        controllers[n]->frequency.parameter.setValue(0.7f + 1.5f * static_cast<float>(n));
    }
    environment.notify(wave::Environment::Reset);
    for (auto _ : state) {
        environment.beginFrame();
        for (const std::unique_ptr<XLFO>& xlfo : xlfos)
            benchmark::DoNotOptimize(wave::pullBlock(*xlfo, blockSize)->data[blockSize - 1]);
        environment.advance(blockSize, false);
    }
    state.SetItemsProcessed(state.iterations() * blockSize);
}
BENCHMARK(BM_XLFOSixRunning);

} // namespace
