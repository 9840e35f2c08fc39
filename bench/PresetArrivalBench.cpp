// The worst process call of a preset change: the host restores a whole state between two calls, and the
// next call applies every value to the signal graph before it renders. Compared with a call of the same
// settings that receives nothing. 512-frame blocks, one 24 dB filter, four XLFOs on the cut-off.
#include "PluginRun.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t blockSize = 512;

const PluginRun::Settings settingsA = {
    {"Filter 1 Slope", "24"},       {"Filter 1 Freq", "1 kHz"},       {"Filter 1 Peak", "0.5"},
    {"Num Active XLFOs", "4"},      {"XLFO 1 Frequency", "0.5 Hz"},   {"XLFO 2 Frequency", "2 Hz"},
    {"XLFO 3 Frequency", "3 Hz"},   {"XLFO 4 Frequency", "5 Hz"},     {"XLFO 1 Step 1 Value", "-1"},
    {"XLFO 2 Step 2 Value", "1"},   {"XLFO 3 Step 1 Value", "0.5"},   {"XLFO 4 Step 2 Value", "-0.5"},
    {"Num Active Slots", "4"},      {"Slot 1 Source", "XLFO 1"},      {"Slot 1 Target", "Filter 1 Freq"},
    {"Slot 2 Source", "XLFO 2"},    {"Slot 2 Target", "Filter 1 Freq"}, {"Slot 3 Source", "XLFO 3"},
    {"Slot 3 Target", "Filter 1 Peak"}, {"Slot 4 Source", "XLFO 4"},  {"Slot 4 Target", "Filter 1 Pan"},
};

// Another preset of the same shape: every value the two share moves somewhere else.
const PluginRun::Settings settingsB = {
    {"Filter 1 Freq", "400 Hz"},    {"Filter 1 Peak", "0.7"},         {"Filter 1 Characteristic", "Clean"},
    {"XLFO 1 Frequency", "1 Hz"},   {"XLFO 2 Frequency", "4 Hz"},     {"XLFO 3 Frequency", "0.2 Hz"},
    {"XLFO 4 Frequency", "8 Hz"},   {"XLFO 1 Step 1 Value", "0.3"},   {"XLFO 2 Step 2 Value", "-0.4"},
    {"XLFO 3 Step 1 Value", "-1"},  {"XLFO 4 Step 2 Value", "1"},     {"Slot 1 Level", "0.3"},
    {"Input Gain", "-3 dB"},        {"Output Gain", "2 dB"},          {"Mix", "80"},
};

struct Run {
    PluginRun run{settingsA, blockSize};
    std::vector<uint8_t> stateA, stateB;
    Run() {
        stateA = run.saveState();
        run.set(settingsB);
        stateB = run.saveState();
        for (int i = 0; i < 100; ++i)
            run.block(); // settle glides
    }
};

void report(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * blockSize);
    state.counters["call_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PresetArrivalCall(benchmark::State& state) {
    Run r;
    bool second = false;
    for (auto _ : state) {
        state.PauseTiming();
        r.run.loadState(second ? r.stateB : r.stateA);
        second = !second;
        state.ResumeTiming();
        r.run.block();
    }
    report(state);
}
BENCHMARK(BM_PresetArrivalCall)->UseRealTime();

void BM_PresetSteadyCall(benchmark::State& state) {
    Run r;
    for (auto _ : state)
        r.run.block();
    report(state);
}
BENCHMARK(BM_PresetSteadyCall)->UseRealTime();

} // namespace
