// The product's halves behind the CLAP adapter in this process, ready to process 256-frame stereo blocks
// of a fixed test signal: for benchmarks of what the editor and its display data cost the audio thread.
#pragma once

#include "clap/ClapPluginAdapter.h"
#include "product/LumenorInstanceFactory.h"
#include "product/LumenorPlugin.h"
#include "tools/claphost/Host.h"
#include "tools/claphost/InputEventList.h"

#include <vector>

struct AdapterRig {
    static constexpr uint32_t kFrames = 256;

    claphost::Host host;
    LumenorInstanceFactory factory;
    clap_plugin_descriptor_t descriptor{};
    ClapPluginAdapter* adapter = nullptr;
    const clap_plugin_t* plugin = nullptr;
    claphost::InputEventList events; // sent with every process call
    std::vector<float> in = std::vector<float>(kFrames), left = std::vector<float>(kFrames),
                       right = std::vector<float>(kFrames);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {left.data(), right.data()};
    clap_audio_buffer_t inBuffer{inputs, nullptr, 2, 0, 0}, outBuffer{outputs, nullptr, 2, 0, 0};
    clap_process_t process{};

    AdapterRig() {
        descriptor.clap_version = CLAP_VERSION_1_2_5;
        descriptor.id = "bench";
        adapter = new ClapPluginAdapter(host.clapHost(), &descriptor, factory); // the plug-in owns itself
        plugin = adapter->clapPlugin();
        plugin->init(plugin);
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = 0.25f * float((i * 7919) % 256) / 256.0f - 0.1f;
        process.frames_count = kFrames;
        process.audio_inputs = &inBuffer;
        process.audio_inputs_count = 1;
        process.audio_outputs = &outBuffer;
        process.audio_outputs_count = 1;
        process.in_events = events.clapEvents();
    }
    ~AdapterRig() { plugin->destroy(plugin); }
    AdapterRig(const AdapterRig&) = delete;
    AdapterRig& operator=(const AdapterRig&) = delete;

    LumenorPlugin& model() { return static_cast<LumenorPlugin&>(*adapter->model()); }
    void start() {
        plugin->activate(plugin, 48000.0, 1, kFrames);
        plugin->start_processing(plugin);
    }
    clap_process_status run() { return plugin->process(plugin, &process); }
};
