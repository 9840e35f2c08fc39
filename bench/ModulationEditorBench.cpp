// What modulation costs the editor and the audio thread: a frame of the largest editor with 24 slots whose
// knobs all show a moving live mark (only what moved redrawn, and everything redrawn), and process calls
// with the display data wanted (the editor open) against not wanted.
#include "bench/AdapterRig.h"
#include "editor/LumenorInterface.h"
#include "product/LumenorPlugin.h"
#include "tests/editor/DisplayDataFeed.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// 24 slots from six XLFOs and six EGs onto 24 different knobs; every source kind's list in use.
template <typename Set> void connectTwentyFour(LumenorParameters& p, Set set) {
    set(p.xlfos.numActiveParameter().id(), 6.0f);
    set(p.egs.numActiveParameter().id(), 6.0f);
    set(p.efs.numActiveParameter().id(), 2.0f);
    set(p.filters.numActiveParameter().id(), 4.0f);
    std::vector<int> targets;
    for (int i = 0; i < 4; ++i) {
        const FilterParameterSet& f = *p.filters.typedSet(i);
        for (int id : {f.freq.id(), f.peak.id(), f.pan.id(), f.delay.id()})
            targets.push_back(id);
    }
    for (int id : {p.inputGain.id(), p.inputPan.id(), p.outputGain.id(), p.outputPan.id(), p.mix.id()})
        targets.push_back(id);
    std::vector<int> numbers;
    for (int t = 0; t < LumenorParameters::kTargetCount && numbers.size() < 24; ++t)
        if (const ModulationTargetParameter* target = p.targetParameter(t))
            for (int id : targets)
                if (target->id() == id) numbers.push_back(t);
    // The followers' attack and release fill up the rest.
    for (int t = 0; t < LumenorParameters::kParameterTargetCount && numbers.size() < 24; ++t)
        if (const ModulationTargetParameter* target = p.targetParameter(t))
            for (int e = 0; e < 2; ++e)
                if (target->id() == p.efs.typedSet(e)->attack.id() || target->id() == p.efs.typedSet(e)->release.id())
                    numbers.push_back(t);
    set(p.slots.numActiveParameter().id(), 24.0f);
    for (int k = 0; k < 24; ++k) {
        ModulationSlotParameterSet& slot = *p.slots.typedSet(k);
        const int source = k < 12 ? 8 + k % 6 : 14 + k % 6;
        set(slot.source.id(), slot.source.internalFromUnitValue(float(source + 1)));
        set(slot.target.id(), slot.target.internalFromUnitValue(float(numbers[std::size_t(k)] + 1)));
    }
}

// range(0) = 1: every frame redraws the whole editor; 0: only what the moving marks invalidate.
void BM_EditorModulationFrame(benchmark::State& state) {
    LumenorPlugin model;
    model.settings().layout.assign(1);
    model.settings().showModulation.assign(true);
    connectTwentyFour(model, [&](int id, float value) { model.setParameterValue(id, value, 0); });
    LumenorInterface editor(model);
    std::lock_guard guard(editor.lock());
    gui::PixelBuffer picture(926, 510);
    editor.update(0.0);
    editor.render(picture, 1.0f);
    DisplayDataFeed feed;
    double now = 0.0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (std::size_t t = 0; t < feed.offsets.size(); ++t)
            feed.offsets[t] = 0.3f * std::sin(0.1f * float(frame) + float(t));
        for (std::size_t s = 0; s < feed.values.size(); ++s)
            feed.values[s] = 0.5f + 0.5f * std::sin(0.07f * float(frame) + float(s));
        feed.sendTo(model);
        now += 1.0 / 60.0;
        editor.idle(now);
        editor.update(now);
        if (state.range(0)) editor.invalidateAll();
        benchmark::DoNotOptimize(editor.render(picture, 1.0f));
    }
    state.SetLabel(state.range(0) ? "everything redrawn" : "what moved");
    state.counters["frame_ms"] =
        benchmark::Counter(double(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorModulationFrame)->ArgName("full")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// 256-frame blocks with 24 slots; range(0) = 1: the display data is asked for every third block (60 times a
// second at 48 kHz), as an open editor does, so the processor computes it.
void BM_ProcessDisplayData(benchmark::State& state) {
    AdapterRig rig;
    connectTwentyFour(rig.model(), [&](int id, float value) { rig.events.paramValue(0, clap_id(id), value); });
    rig.start();
    rig.run(); // the slots arrive
    rig.events.clear();
    int block = 0;
    for (auto _ : state) {
        if (state.range(0) && block % 3 == 0) {
            state.PauseTiming();
            rig.adapter->exchangeDisplayData(); // main thread
            state.ResumeTiming();
        }
        ++block;
        benchmark::DoNotOptimize(rig.run());
    }
    state.SetLabel(state.range(0) ? "display data wanted" : "not wanted");
    state.counters["call_us"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProcessDisplayData)->ArgName("wanted")->Arg(0)->Arg(1)->UseRealTime();

} // namespace
