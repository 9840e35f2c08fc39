// The block loop of the renderer.
#include "tools/render/Renderer.h"

#include <algorithm>
#include <ctime>
#include <iterator>

namespace {

// Returns the channel count of one audio port, or 0 when the instance reports no info for that
// index, so a missing port and a port with no channels look the same to the caller.
uint32_t portChannels(const claphost::PluginInstance& instance, uint32_t index, bool isInput) {
    std::optional<clap_audio_port_info_t> port = instance.audioPortInfo(index, isInput);
    return port ? port->channel_count : 0;
}

// One port's channel pointers into planar audio; channels the audio lacks repeat its last one.
class PortFeed {
public:
    // The feed keeps a reference to the silence buffer, so that buffer must outlive the feed. In
    // render it is declared before the feeds. The pointer table has one slot per channel of the
    // port.
    PortFeed(const AudioData* audio, uint32_t channels, const std::vector<float>& silence)
        : audio_(audio), silence_(silence), pointers_(channels) {}

    claphost::PluginInstance::AudioBus bus(size_t start) {
        claphost::PluginInstance::AudioBus bus{pointers_};
        // With no audio, every channel points at the same silent buffer, whatever the start. That
        // buffer holds blockSize_ zeros, which is enough for the largest block.
        if (!audio_ || audio_->channelCount() == 0) {
            std::fill(pointers_.begin(), pointers_.end(), const_cast<float*>(silence_.data()));
            // Silence is constant: say so, as hosts do for empty tracks.
            bus.constantMask = pointers_.size() >= 64 ? ~0ull : (1ull << pointers_.size()) - 1;
            return bus;
        }
        // CLAP's buffer record has no const pointers for inputs; the plug-in only reads them.
        for (size_t c = 0; c < pointers_.size(); ++c) {
            // Channels beyond the audio's count read its last channel. For mono audio on a stereo
            // port, c = 1 gives min(1, 0) = 0, so both pointers read channel 0. Each pointer is
            // offset to the block start, so the audio needs at least start + count frames.
            const std::vector<float>& channel = audio_->channels[std::min(c, audio_->channelCount() - 1)];
            pointers_[c] = const_cast<float*>(channel.data()) + start;
        }
        return bus;
    }

private:
    // Null when the port gets silence: the main input and side chain fill only ports 0 and 1.
    const AudioData* audio_;
    const std::vector<float>& silence_;
    std::vector<float*> pointers_;
};

} // namespace

// The block size is raised to at least 1, so the block loop's start += blockSize_ always advances.
Renderer::Renderer(claphost::PluginInstance& instance, uint32_t blockSize, Transport transport)
    : instance_(instance), blockSize_(std::max<uint32_t>(blockSize, 1)), transport_(transport) {}

bool Renderer::render(const AudioData& input, const AudioData* sidechain, Result& result,
                      std::string& error) {
    const size_t frames = input.frameCount();
    // Only ports 0 and 1 are fed from audio. Any further input ports the plug-in declares get
    // silence.
    const uint32_t inputPorts = std::max<uint32_t>(instance_.audioPortCount(true), 1);
    const uint32_t outputChannels = portChannels(instance_, 0, false);
    // Only port 0 of each direction is checked. The output audio takes port 0's channel count.
    if (input.channelCount() == 0 || portChannels(instance_, 0, true) == 0 || outputChannels == 0) {
        error = "nothing to render: the input or the plug-in's main ports have no channels";
        return false;
    }
    if (sidechain && sidechain->frameCount() < frames) {
        error = "the side-chain audio is shorter than the input";
        return false;
    }

    result.output.sampleRate = input.sampleRate;
    // The output is zero-filled to the input's length, so any samples the plug-in does not write
    // stay silent.
    result.output.channels.assign(outputChannels, std::vector<float>(frames, 0.0f));
    result.cpuSeconds = 0.0;

    // Activates with 1 as the minimum and blockSize_ as the maximum frame count, since the last
    // block may be shorter. An activation failure returns before startProcessing, so nothing needs
    // stopping.
    if (!instance_.activate(input.sampleRate, 1, blockSize_)) {
        error = "the plug-in refused to activate at " + std::to_string(input.sampleRate) + " Hz";
        return false;
    }
    instance_.startProcessing();

    const std::vector<float> silence(blockSize_, 0.0f);
    // Main input first, then the side chain; further ports a plug-in may declare get silence.
    const AudioData* sources[] = {&input, sidechain};
    // Port 0 gets the input and port 1 the side chain, which may be null and then gives silence.
    // Ports 2 and up get nullptr and so also get silence.
    std::vector<PortFeed> feeds;
    for (uint32_t port = 0; port < inputPorts; ++port)
        feeds.emplace_back(port < std::size(sources) ? sources[port] : nullptr,
                           portChannels(instance_, port, true), silence);
    std::vector<claphost::PluginInstance::AudioBus> inputBuses(inputPorts);
    std::vector<float*> out(outputChannels);
    claphost::PluginInstance::AudioBus outputBus{out};
    claphost::InputEventList events;
    bool failed = false;
    for (size_t start = 0; start < frames && !failed; start += blockSize_) {
        // For example, 1000 frames in blocks of 256 start at 0, 256, 512 and 768, and the last
        // block has count 1000 - 768 = 232.
        uint32_t count = uint32_t(std::min<size_t>(blockSize_, frames - start));
        for (uint32_t port = 0; port < inputPorts; ++port)
            inputBuses[port] = feeds[port].bus(start);
        for (uint32_t c = 0; c < outputChannels; ++c)
            out[c] = result.output.channels[c].data() + start;
        // The list is emptied each block, so the event source only adds the current block's
        // events.
        events.clear();
        if (eventSource_) eventSource_(start, count, events);
        clap_event_transport_t transport = transport_.at(start, input.sampleRate);
        // The tap sees the same events, transport and input buses as the process call that
        // follows.
        if (tap_) tap_(BlockView{start, count, events, transport, inputBuses});

        claphost::PluginInstance::ProcessRequest request;
        request.frameCount = count;
        request.inputs = inputBuses;
        request.outputs = {&outputBus, 1};
        request.transport = &transport;
        request.inputEvents = &events;

        // Only the process call is timed. Activation, event gathering and the tap are left out of
        // cpuSeconds.
        std::clock_t before = std::clock();
        claphost::PluginInstance::ProcessResult processed = instance_.process(request);
        result.cpuSeconds += double(std::clock() - before) / CLOCKS_PER_SEC;
        // Only the error status stops the loop. Every other status lets rendering go on, and the
        // loop condition ends it after the failing block.
        if (processed.status == CLAP_PROCESS_ERROR) {
            error =
                "the plug-in answered a process call with the error status at frame " + std::to_string(start);
            failed = true;
        }
    }
    // Runs after the loop whether it finished or stopped on an error: processing stops before
    // deactivation, the reverse of the start order.
    instance_.stopProcessing();
    instance_.deactivate();
    return !failed;
}
