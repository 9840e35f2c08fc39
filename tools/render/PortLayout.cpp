// Choosing the audio-ports configuration and fitting the audio to it.
#include "tools/render/PortLayout.h"

// Explicit Mono or Stereo wins whatever the input holds. FollowInput falls through to the input's
// width, so a one-channel file gives 1, and any other count gives 2, including 0 or 6.
uint32_t layoutChannels(RenderOptions::Layout layout, const AudioData& input) {
    switch (layout) {
    case RenderOptions::Layout::Mono:
        return 1;
    case RenderOptions::Layout::Stereo:
        return 2;
    case RenderOptions::Layout::FollowInput:
        break;
    }
    return input.channelCount() == 1 ? 1 : 2;
}

// Walks the configurations in index order and takes the first whose main input and output both
// have the width. If the plug-in refuses that one, the search ends with an error and no later
// match is tried. With no matching configuration, port 0 in each direction must already have the
// width.
bool selectLayout(claphost::PluginInstance& instance, uint32_t channels, std::string& error) {
    const char* name = channels == 1 ? "mono" : "stereo";
    for (uint32_t index = 0, count = instance.audioPortsConfigCount(); index < count; ++index) {
        std::optional<clap_audio_ports_config_t> config = instance.audioPortsConfig(index);
        if (!config || !config->has_main_input || !config->has_main_output ||
            config->main_input_channel_count != channels || config->main_output_channel_count != channels)
            continue;
        if (instance.selectAudioPortsConfig(config->id)) return true;
        error = std::string("the plug-in refused its own ") + name + " configuration '" + config->name + "'";
        return false;
    }
    std::optional<clap_audio_port_info_t> input = instance.audioPortInfo(0, true);
    std::optional<clap_audio_port_info_t> output = instance.audioPortInfo(0, false);
    if (input && output && input->channel_count == channels && output->channel_count == channels) return true;
    error = std::string("the plug-in offers no ") + name + " layout";
    return false;
}

AudioData withChannels(const AudioData& audio, uint32_t channels) {
    // When the width already fits, or either side is zero, an unchanged copy is returned, so the
    // mix below never divides by a zero channel count.
    if (audio.channelCount() == channels || audio.channelCount() == 0 || channels == 0) return audio;
    AudioData shaped;
    shaped.sampleRate = audio.sampleRate;
    if (channels == 1) {
        std::vector<float> mix(audio.frameCount(), 0.0f);
        // This is an equal-weight mix-down: with two channels each one contributes half, so L=0.8
        // and R=0.2 give 0.5.
        const float share = 1.0f / float(audio.channelCount());
        for (const std::vector<float>& channel : audio.channels)
            for (size_t i = 0; i < mix.size(); ++i)
                mix[i] += channel[i] * share;
        shaped.channels.push_back(std::move(mix));
        return shaped;
    }
    for (uint32_t c = 0; c < channels; ++c)
        shaped.channels.push_back(audio.channels[std::min<size_t>(c, audio.channelCount() - 1)]);
    return shaped;
}
