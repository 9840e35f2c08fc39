// The channel layout of a render: mono or stereo, chosen among the plug-in's audio-ports configurations,
// and the input audio shaped to it.
#pragma once

#include "tools/claphost/PluginInstance.h"
#include "tools/render/AudioData.h"
#include "tools/render/RenderOptions.h"

#include <string>

// 1 or 2: what the option asks for, or for FollowInput mono when the input has one channel.
uint32_t layoutChannels(RenderOptions::Layout layout, const AudioData& input);

// Selects the configuration whose main input and output have this many channels; the plug-in must be
// inactive. A plug-in without configurations is fine when its main ports already have that width.
bool selectLayout(claphost::PluginInstance& instance, uint32_t channels, std::string& error);

// The audio with this many channels: a mix-down to one, one spread to two, or the first ones kept.
AudioData withChannels(const AudioData& audio, uint32_t channels);
