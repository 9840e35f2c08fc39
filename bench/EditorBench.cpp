// The editor's costs: a full frame of the largest editor at scale 1 and 2 (everything drawn, as after
// opening or a rescale), and what an open editor costs the audio thread — process calls with host
// automation on every block, with and without an editor listening to the model.
#include "bench/AdapterRig.h"
#include "editor/FilterController.h"
#include "editor/LumenorInterface.h"
#include "product/LumenorPlugin.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_EditorFullFrame(benchmark::State& state) {
    const float scale = float(state.range(0));
    LumenorPlugin model;
    model.settings().layout.assign(1);
    model.settings().showModulation.assign(true);
    LumenorInterface editor(model);
    std::lock_guard guard(editor.lock());
    gui::PixelBuffer picture(int(926 * scale), int(510 * scale));
    editor.update(0.0);
    for (auto _ : state) {
        editor.invalidateAll();
        benchmark::DoNotOptimize(editor.render(picture, scale));
    }
    state.counters["frame_ms"] =
        benchmark::Counter(double(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorFullFrame)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A dot dragged across the filter display with four filters: each frame takes one mouse move, the edits
// it makes, the model's notifications and the redraw of what they invalidated.
void BM_EditorDotDragFrame(benchmark::State& state) {
    const float scale = float(state.range(0));
    LumenorPlugin model;
    model.settings().layout.assign(1);
    model.settings().showModulation.assign(false);
    LumenorInterface editor(model);
    std::lock_guard guard(editor.lock());
    model.setParameterValue(model.filters.numActiveParameter().id(), 4.0f, 0);
    for (int i = 0; i < 4; ++i) {
        model.setParameterValue(model.filters.typedSet(i)->enabled.id(), 1.0f, 0);
        model.setParameterValue(model.filters.typedSet(i)->freq.id(), 0.2f + 0.2f * float(i), 0);
        model.setParameterValue(model.filters.typedSet(i)->peak.id(), 0.6f, 0);
    }
    gui::PixelBuffer picture(int(926 * scale), int(317 * scale));
    editor.update(0.0);
    editor.render(picture, scale);
    FilterController& display = editor.display();
    const gui::Point start = display.toRoot(display.dotCentre(1));
    editor.mouseMove({start, 0, gui::MouseButton::Left});
    editor.mouseDown({start, gui::Modifier::LeftButton, gui::MouseButton::Left});
    int frame = 0;
    double now = 0.0;
    for (auto _ : state) {
        const float phase = float(frame++ % 120) / 120.0f;
        const gui::Point at{start.x + 200.0f * (phase < 0.5f ? phase : 1.0f - phase), start.y + 20.0f * phase};
        editor.mouseMove({at, gui::Modifier::LeftButton, gui::MouseButton::Left});
        now += 1.0 / 60.0;
        editor.update(now);
        benchmark::DoNotOptimize(editor.render(picture, scale));
    }
    editor.mouseUp({start, 0, gui::MouseButton::Left});
    state.counters["frame_ms"] =
        benchmark::Counter(double(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorDotDragFrame)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The product's halves behind the adapter in this process, processing 256-frame blocks with one automated
// parameter per block; range(0) = 1 keeps an editor open on the model.
void BM_ProcessWithEditor(benchmark::State& state) {
    AdapterRig rig;
    rig.start();
    std::unique_ptr<LumenorInterface> editor;
    if (state.range(0)) editor = std::make_unique<LumenorInterface>(rig.model());
    const clap_id mix = clap_id(rig.model().mix.id());
    int block = 0;
    for (auto _ : state) {
        rig.events.clear();
        rig.events.paramValue(0, mix, double(block++ % 100));
        benchmark::DoNotOptimize(rig.run());
    }
    editor.reset();
    state.SetLabel(state.range(0) ? "editor open" : "no editor");
    state.counters["call_us"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProcessWithEditor)->ArgName("editor")->Arg(0)->Arg(1)->UseRealTime();

} // namespace
