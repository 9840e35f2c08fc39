// Benchmarks of the whole plug-in as a host runs it: loaded through the CLAP ABI from the built
// Lumenor.clap, 48 kHz stereo, 256-frame blocks, a playing transport. Items are stereo frames; the real-time
// factor is audio seconds per CPU second.
#include "PluginRun.h"
#include "Scenarios.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t blockSize = 256;

void BM_Plugin(benchmark::State& state) {
    // The same scenarios as the instruction counts, here for the real-time factor.
    const scenarios::Scenario& scenario = scenarios::all()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(scenario.name);
    PluginRun run(scenario.settings, blockSize, scenario.silent);
    for (int i = 0; i < 200; ++i)
        run.block(); // settle glides and envelopes
    for (auto _ : state)
        run.block();
    const double frames = static_cast<double>(state.iterations()) * blockSize;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] =
        benchmark::Counter(frames / PluginRun::rate, benchmark::Counter::kIsRate); // audio seconds per second
}
BENCHMARK(BM_Plugin)
    ->ArgName("scenario")
    ->DenseRange(0, static_cast<int>(scenarios::all().size()) - 1)
    ->UseRealTime();

} // namespace
