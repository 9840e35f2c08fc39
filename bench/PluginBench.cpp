// Benchmarks of the whole plug-in as a host runs it: loaded through the CLAP ABI from the built
// Lumenor.clap, 48 kHz stereo, 256-frame blocks, a playing transport. Items are stereo frames; the real-time
// factor is audio seconds per CPU second.
#include "tools/claphost/Host.h"
#include "tools/claphost/InputEventList.h"
#include "tools/claphost/OutputEventList.h"
#include "tools/claphost/PluginInstance.h"
#include "tools/claphost/PluginModule.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double rate = 48000.0;
constexpr uint32_t blockSize = 256;

struct Scenario {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings; // parameter name, value text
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

class PluginRun {
public:
    explicit PluginRun(const Scenario& scenario) {
        std::string error;
        module_ = claphost::PluginModule::load(LUMENOR_CLAP_PATH, error);
        if (!module_) throw std::runtime_error(error);
        instance_ = claphost::PluginInstance::create(*module_, host_, module_->descriptor(0)->id, error);
        if (!instance_ || !instance_->init())
            throw std::runtime_error("the plug-in failed to start: " + error);
        claphost::InputEventList settings;
        for (const auto& [name, text] : scenario.settings) {
            const clap_id id = find(name);
            const std::optional<double> value = instance_->textToValue(id, text);
            if (!value) throw std::runtime_error(std::string("cannot read '") + text + "' for " + name);
            settings.paramValue(0, id, *value);
        }
        claphost::OutputEventList ignored;
        instance_->flushParams(settings, ignored);
        if (!instance_->activate(rate, 1, blockSize) || !instance_->startProcessing())
            throw std::runtime_error("the plug-in failed to activate");
        // Pregenerated music-like noise, a different stretch every block, so the loop measures the plug-in.
        for (int c = 0; c < 2; ++c) {
            music_[c].resize(blockSize * musicBlocks);
            for (float& v : music_[c]) {
                noise_ = noise_ * 1664525u + 1013904223u;
                v = 0.3f * (static_cast<float>(noise_ >> 8) / 8388608.0f - 1.0f);
            }
        }
        for (int c = 0; c < 2; ++c) {
            input_[c].assign(blockSize, 0.0f);
            side_[c].assign(blockSize, 0.0f);
            output_[c].assign(blockSize, 0.0f);
            inputPointers_[c] = input_[c].data();
            sidePointers_[c] = side_[c].data();
            outputPointers_[c] = output_[c].data();
        }
        silent_ = scenario.silent;
        std::memset(&transport_, 0, sizeof transport_);
        transport_.header.size = sizeof transport_;
        transport_.header.type = CLAP_EVENT_TRANSPORT;
        transport_.flags =
            CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
        transport_.tempo = 120.0;
    }

    ~PluginRun() {
        if (instance_) {
            instance_->stopProcessing();
            instance_->deactivate();
        }
    }

    void block() {
        if (!silent_) {
            for (int c = 0; c < 2; ++c)
                inputPointers_[c] = music_[c].data() + blockSize * next_;
            next_ = (next_ + 1) % musicBlocks;
        }
        // Hosts flag silent buffers as constant.
        const uint64_t silence = silent_ ? 0x3 : 0;
        const claphost::PluginInstance::AudioBus inputs[2] = {{inputPointers_, silence},
                                                              {sidePointers_, 0x3}};
        const claphost::PluginInstance::AudioBus outputs[1] = {{outputPointers_}};
        claphost::PluginInstance::ProcessRequest request;
        request.frameCount = blockSize;
        request.inputs = inputs;
        request.outputs = outputs;
        request.transport = &transport_;
        const auto result = instance_->process(request);
        benchmark::DoNotOptimize(result.status);
        transport_.song_pos_beats +=
            static_cast<clap_beattime>(blockSize / rate * 2.0 * CLAP_BEATTIME_FACTOR);
    }

private:
    clap_id find(const char* name) const {
        for (uint32_t i = 0; i < instance_->paramCount(); ++i) {
            const auto info = instance_->paramInfo(i);
            if (info && std::strcmp(info->name, name) == 0) return info->id;
        }
        throw std::runtime_error(std::string("no parameter ") + name);
    }

    std::unique_ptr<claphost::PluginModule> module_;
    claphost::Host host_;
    std::unique_ptr<claphost::PluginInstance> instance_;
    static constexpr uint32_t musicBlocks = 64;
    std::vector<float> music_[2], input_[2], side_[2], output_[2];
    uint32_t next_ = 0;
    float* inputPointers_[2];
    float* sidePointers_[2];
    float* outputPointers_[2];
    clap_event_transport_t transport_;
    bool silent_ = false;
    unsigned noise_ = 1;
};

void BM_Plugin(benchmark::State& state) {
    const Scenario& scenario = scenarios[state.range(0)];
    state.SetLabel(scenario.name);
    PluginRun run(scenario);
    for (int i = 0; i < 200; ++i)
        run.block(); // settle glides and envelopes
    for (auto _ : state)
        run.block();
    const double frames = static_cast<double>(state.iterations()) * blockSize;
    state.SetItemsProcessed(static_cast<int64_t>(frames));
    state.counters["per_frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime"] =
        benchmark::Counter(frames / rate, benchmark::Counter::kIsRate); // audio seconds per second
}
BENCHMARK(BM_Plugin)->ArgName("scenario")->DenseRange(0, 3)->UseRealTime();

} // namespace
