// Runs audio through an initialised plug-in instance in blocks, as a host's offline export does: the
// plug-in is activated for the block size, gets a playing transport, its events and every input port it
// declares (the side chain silent when there is no side-chain audio), and is stopped and deactivated
// after.
#pragma once

#include "tools/claphost/PluginInstance.h"
#include "tools/render/AudioData.h"
#include "tools/render/Transport.h"

#include <functional>
#include <span>
#include <string>

class Renderer {
public:
    // Adds the events of one block (times relative to the block start) to the list. Main thread.
    using EventSource =
        std::function<void(uint64_t blockStart, uint32_t frames, claphost::InputEventList& events)>;

    // What the plug-in is handed for one block, shown just before the process call.
    struct BlockView {
        uint64_t start = 0;
        uint32_t frames = 0;
        const claphost::InputEventList& events;
        const clap_event_transport_t& transport;
        std::span<const claphost::PluginInstance::AudioBus> inputs;
    };
    using BlockTap = std::function<void(const BlockView& block)>;

    struct Result {
        AudioData output;
        double cpuSeconds = 0.0; // processor time spent inside process calls
    };

    Renderer(claphost::PluginInstance& instance, uint32_t blockSize, Transport transport = Transport());

    void setEventSource(EventSource source) { eventSource_ = std::move(source); }
    void setBlockTap(BlockTap tap) { tap_ = std::move(tap); }

    // Processes the whole input; the side chain, when given, has the input's rate and at least as many
    // frames. False with a readable error when the plug-in refuses to activate or answers a process call
    // with the error status.
    bool render(const AudioData& input, const AudioData* sidechain, Result& result, std::string& error);

private:
    claphost::PluginInstance& instance_;
    uint32_t blockSize_;
    Transport transport_;
    EventSource eventSource_;
    BlockTap tap_;
};
