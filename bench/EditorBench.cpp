// The editor's costs: a full frame of the largest editor at scale 1 and 2 (everything drawn, as after
// opening or a rescale), and what an open editor costs the audio thread — process calls with host
// automation on every block, with and without an editor listening to the model.
#include "clap/ClapPluginAdapter.h"
#include "editor/FilterController.h"
#include "editor/LumenorInterface.h"
#include "product/LumenorInstanceFactory.h"
#include "product/LumenorPlugin.h"
#include "tools/claphost/Host.h"
#include "tools/claphost/InputEventList.h"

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
    claphost::Host host;
    LumenorInstanceFactory factory;
    clap_plugin_descriptor_t descriptor{};
    descriptor.clap_version = CLAP_VERSION_1_2_5;
    descriptor.id = "bench";
    auto* adapter = new ClapPluginAdapter(host.clapHost(), &descriptor, factory);
    const clap_plugin_t* plugin = adapter->clapPlugin();
    plugin->init(plugin);
    plugin->activate(plugin, 48000.0, 1, 256);
    plugin->start_processing(plugin);
    std::unique_ptr<LumenorInterface> editor;
    if (state.range(0)) editor = std::make_unique<LumenorInterface>(static_cast<LumenorPlugin&>(*adapter->model()));
    const clap_id mix = clap_id(static_cast<LumenorPlugin&>(*adapter->model()).mix.id());

    std::vector<float> in(256), out[2] = {std::vector<float>(256), std::vector<float>(256)};
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = 0.25f * float((i * 7919) % 256) / 256.0f - 0.1f;
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    clap_audio_buffer_t inBuffer{inputs, nullptr, 2, 0, 0}, outBuffer{outputs, nullptr, 2, 0, 0};
    claphost::InputEventList events;
    clap_process_t process{};
    process.frames_count = 256;
    process.audio_inputs = &inBuffer;
    process.audio_inputs_count = 1;
    process.audio_outputs = &outBuffer;
    process.audio_outputs_count = 1;
    process.in_events = events.clapEvents();
    int block = 0;
    for (auto _ : state) {
        events.clear();
        events.paramValue(0, mix, double(block++ % 100));
        benchmark::DoNotOptimize(plugin->process(plugin, &process));
    }
    editor.reset();
    plugin->destroy(plugin);
    state.SetLabel(state.range(0) ? "editor open" : "no editor");
    state.counters["call_us"] =
        benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProcessWithEditor)->ArgName("editor")->Arg(0)->Arg(1)->UseRealTime();

} // namespace
