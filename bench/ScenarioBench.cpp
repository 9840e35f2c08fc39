// The whole plug-in's cost in the five scenarios of Scenarios.h at 32- and 256-frame blocks, through the
// CLAP ABI (48 kHz stereo, noise plus saw). Items are stereo frames. For instruction counts, run the same
// scenario under callgrind with bench/scenario's driver (README, Benchmarks).
#include "PluginRun.h"
#include "Scenarios.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Scenario(benchmark::State& state) {
    const scenarios::Scenario& scenario = scenarios::all()[static_cast<std::size_t>(state.range(0))];
    const auto blockSize = static_cast<uint32_t>(state.range(1));
    state.SetLabel(scenario.name);
    PluginRun run(scenario.settings, blockSize,
                  scenario.silent ? PluginRun::Input::UnflaggedSilence : PluginRun::Input::NoiseSaw);
    for (uint32_t frames = 0; frames < 9600; frames += blockSize)
        run.block(); // settle glides and envelopes
    for (auto _ : state)
        run.block();
    const double frames = static_cast<double>(state.iterations()) * blockSize;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Scenario)
    ->ArgNames({"scenario", "block"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {32, 256}})
    ->UseRealTime();

} // namespace
