// The software canvas drawing a whole editor frame (bench/CanvasFrame.h) at the display scales that
// matter, one core, the canvas made anew each frame as an editor's render does.
#include "CanvasFrame.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CanvasEditorFrame(benchmark::State& state) {
    const float scale = float(state.range(0));
    gui::PixelBuffer target(int(editorframe::kWidth * scale), int(editorframe::kHeight * scale));
    editorframe::Counts counts;
    for (auto _ : state) {
        gui::Canvas canvas(target);
        canvas.scale(scale, scale);
        counts = editorframe::draw(canvas);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["shapes"] = counts.shapes;
    state.counters["labels"] = counts.labels;
    state.SetLabel(std::to_string(target.width()) + "x" + std::to_string(target.height()));
}
BENCHMARK(BM_CanvasEditorFrame)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
