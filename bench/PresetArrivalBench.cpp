// The worst process call of a preset change: the host restores a whole state between two calls, and the
// next call applies every value to the signal graph before it renders. Compared with a call of the same
// settings that receives nothing. 512-frame blocks, one 24 dB filter, four XLFOs on the cut-off.
#include "PluginRun.h"

#include "tools/claphost/InputEventList.h"
#include "tools/claphost/OutputEventList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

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

// Another preset of the same shape: every other parameter moves somewhere else, as between two presets of
// a library (hundreds of values change at once).
bool keepsTheShape(const std::string& name) {
    for (const char* kept : {"Num Active", "Routing", "Filter 1 Slope", "Filter 1 Enabled", "Slot 1 ", "Slot 2 ",
                             "Slot 3 ", "Slot 4 ", "Filter 2 Enabled", "Filter 3 Enabled", "Filter 4 Enabled",
                             "Audition", "Receive MIDI", "Auto Mute"})
        if (name.rfind(kept, 0) == 0) return true;
    return false;
}

void moveEverythingElse(claphost::PluginInstance& instance) {
    claphost::InputEventList events;
    uint32_t noise = 12345;
    for (uint32_t i = 0; i < instance.paramCount(); ++i) {
        const clap_param_info_t info = *instance.paramInfo(i);
        if (keepsTheShape(info.name) || info.max_value <= info.min_value) continue;
        noise = noise * 1664525u + 1013904223u;
        double value = info.min_value + (info.max_value - info.min_value) * (0.2 + 0.6 * (noise >> 8) / 16777216.0);
        if (info.flags & CLAP_PARAM_IS_STEPPED) value = std::round(value);
        events.paramValue(0, info.id, value);
    }
    claphost::OutputEventList ignored;
    instance.flushParams(events, ignored);
}

struct Run {
    PluginRun run{settingsA, blockSize};
    std::vector<uint8_t> stateA, stateB;
    Run() {
        stateA = run.saveState();
        moveEverythingElse(run.instance());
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
