// Benchmarks of the whole plug-in as a host runs it: loaded through the CLAP ABI from the built
// Lumenor.clap, 48 kHz stereo, 256-frame blocks, a playing transport. Items are stereo frames; the real-time
// factor is audio seconds per CPU second.
#include "PluginRun.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t blockSize = 256;

struct Scenario {
    const char* name;
    PluginRun::Settings settings;
    bool silent = false;
};

const Scenario scenarios[] = {
    {"default state", {}},
    {"one filter 24 dB/oct",
     {{"Filter 1 Enabled", "Enabled"},
      {"Filter 1 Freq", "1 kHz"},
      {"Filter 1 Slope", "24"},
      {"Filter 1 Peak", "0.5"}}},
    {"four filters 48 dB/oct, four XLFOs and two EGs",
     {{"Num Active Filters", "4"},        {"Routing", "2"},
      {"Filter 1 Enabled", "Enabled"},    {"Filter 2 Enabled", "Enabled"},
      {"Filter 3 Enabled", "Enabled"},    {"Filter 4 Enabled", "Enabled"},
      {"Filter 1 Slope", "48"},           {"Filter 2 Slope", "48"},
      {"Filter 3 Slope", "48"},           {"Filter 4 Slope", "48"},
      {"Filter 1 Freq", "500 Hz"},        {"Filter 2 Freq", "1 kHz"},
      {"Filter 3 Freq", "2 kHz"},         {"Filter 4 Freq", "4 kHz"},
      {"Filter 1 Peak", "0.6"},           {"Filter 3 Peak", "0.4"},
      {"Num Active XLFOs", "4"},          {"XLFO 1 Frequency", "0.5 Hz"},
      {"XLFO 2 Frequency", "1 Hz"},       {"XLFO 3 Frequency", "3 Hz"},
      {"XLFO 4 Frequency", "7 Hz"},       {"XLFO 1 Step 1 Value", "-1"},
      {"XLFO 2 Step 2 Value", "1"},       {"XLFO 3 Step 1 Value", "0.5"},
      {"XLFO 1 Step 1 Glide", "0.5"},     {"Num Active EGs", "2"},
      {"Num Active Slots", "6"},          {"Slot 1 Source", "XLFO 1"},
      {"Slot 1 Target", "Filter 1 Freq"}, {"Slot 2 Source", "XLFO 2"},
      {"Slot 2 Target", "Filter 2 Freq"}, {"Slot 3 Source", "XLFO 3"},
      {"Slot 3 Target", "Filter 3 Freq"}, {"Slot 4 Source", "XLFO 4"},
      {"Slot 4 Target", "Filter 4 Freq"}, {"Slot 5 Source", "EG 1"},
      {"Slot 5 Target", "Filter 1 Peak"}, {"Slot 6 Source", "EG 2"},
      {"Slot 6 Target", "Filter 2 Freq"}}},
    {"idle, silent input", {}, true},
};

void BM_Plugin(benchmark::State& state) {
    const Scenario& scenario = scenarios[state.range(0)];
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
BENCHMARK(BM_Plugin)->ArgName("scenario")->DenseRange(0, 3)->UseRealTime();

} // namespace
