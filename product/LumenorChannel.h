// LumenorChannel: one channel's complete signal path. Input selection (stereo: left/right or mid/side),
// input gain and pan, four filter slots (filter and delay line) in the filter routing, output gain and
// pan, output selection (decoded back from mid/side), the dry/wet mix and the audition switch, whose
// output the frame pulls.
#pragma once

#include "core/GenericPluginProcessor.h"
#include "dsp/BiQuadFilter.h"
#include "dsp/DelayLine.h"
#include "dsp/EffectMixer.h"
#include "dsp/FilterRouting.h"
#include "dsp/MidSideConverter.h"
#include "dsp/MultiDesignFilter.h"
#include "dsp/Router.h"
#include "dsp/VolumeFilter.h"
#include "product/ParameterBinding.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class LumenorParameters;
class LumenorProcessor;

// Thread: built with the processor; parameterChanged and processing on the audio thread.
class LumenorChannel : public GenericPluginProcessor::Channel {
public:
    static constexpr int filterSlots = 4;

    LumenorChannel(LumenorProcessor& processor, int index);

    // index −1: every parameter. Between beginChanges and endChanges the routing reacts once, at the end.
    void parameterChanged(int parameterIndex) override;
    void beginChanges() override;
    void endChanges() override;

    bool stereo() const { return stereo_; }
    FilterRouting& routing() { return *routing_; }
    MultiDesignFilter& filter(int slot) { return *filters_[static_cast<std::size_t>(slot)]; }
    DelayLine& delay(int slot) { return *delays_[static_cast<std::size_t>(slot)]; }
    Router& audition() { return *audition_; }
    // Filters in use after the routing mode's rounding.
    int filterCount() const;

private:
    LumenorProcessor& processor_;
    LumenorParameters& parameters_;
    bool stereo_;
    std::unique_ptr<Router> inputSelection_; // stereo: main input or mid/side encoder
    std::unique_ptr<VolumeFilter> inputStage_;
    std::array<std::unique_ptr<MultiDesignFilter>, filterSlots> filters_;
    std::array<std::unique_ptr<DelayLine>, filterSlots> delays_;
    std::unique_ptr<FilterRouting> routing_;
    std::unique_ptr<VolumeFilter> outputStage_;
    std::unique_ptr<Router> outputSelection_; // stereo: output stage or mid/side decoder
    std::unique_ptr<EffectMixer> mix_;
    std::unique_ptr<Router> audition_;
    std::array<bool, filterSlots> slotActive_{};
    // Reactions gathered while changes are applied together.
    struct Pending {
        bool mode = false, configuration = false, slots = false;
    };
    int changesDepth_ = 0;
    Pending pending_;
    void react(const Pending& reactions);
    // Which reactions each parameter index asks for.
    static constexpr std::uint8_t kMode = 1, kConfiguration = 2, kSlots = 4;
    std::vector<std::uint8_t> reactionsByIndex_;
    void mapReactions();
    ParameterBindings bindings_;

    void selectMidSide();
    void updateConfiguration();
    void connectFrequencies();
    void updateSlots();
};
