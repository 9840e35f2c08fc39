// The product's processor: its own copy of the 709 parameters, the modulation matrix they drive, the 34
// modulation sources, and one LumenorChannel per channel of the layout, all built on the block graph and
// rewired only through routing settings, selections and active flags as parameters change.
#pragma once

#include "midi/ControllerMapping.h"

#include "dsp/FilterAnalyzer.h"
#include "dsp/MidSideConverter.h"
#include "dsp/Mixer.h"
#include "dsp/MultiDesignFilter.h"
#include "midi/DefaultEventReceiver.h"
#include "midi/IMidiEventProcessor.h"
#include "midi/IProgramChangeSink.h"
#include "midi/MidiDecoder.h"
#include "modulation/LevelPanTarget.h"
#include "modulation/ModulationMatrixProcessor.h"
#include "product/FilterLinkGroups.h"
#include "product/LumenorChannel.h"
#include "product/LumenorIdentity.h"
#include "product/LumenorModulation.h"
#include "product/LumenorParameters.h"
#include "product/LumenorSources.h"
#include "product/ParameterBinding.h"

#include <array>
#include <memory>

// Thread: constructed on the main thread; everything else on the audio thread (the frame's rules).
class LumenorProcessor : public ModulationMatrixProcessor,
                         public LumenorParameters,
                         public IMidiEventProcessor {
public:
    static constexpr float autoMuteTimeMs = 20.0f;
    static constexpr float autoMuteThreshold = 0.005f;

    explicit LumenorProcessor(int layoutIndex);
    ~LumenorProcessor() override;
    ControllerMapping* controllerMap() override { return &controllerMap_; }

    // The parts the channels are built from (valid after construction).
    bool stereo() const { return channelCount() == 2; }
    MidSideConverter* encoder() { return encoder_.get(); }
    MidSideConverter* decoder() { return decoder_.get(); }
    LevelPanTarget& filterFrequencies(int slot) {
        return *filterFrequencies_[static_cast<std::size_t>(slot)];
    }
    LevelPanTarget& inputLevels() { return *inputLevels_; }
    LevelPanTarget& outputLevels() { return *outputLevels_; }
    FilterAnalyzer& autoMute() { return *autoMute_; }
    MultiDesignFilter::ParallelUnit& filterUnit(int slot) {
        return *filterUnits_[static_cast<std::size_t>(slot)];
    }
    LumenorSources& sources() { return *sources_; }
    LumenorChannel& lumenorChannel(int index) { return static_cast<LumenorChannel&>(channel(index)); }
    int heldNotes() const { return heldNotes_; }
    // The processor's own filter-link controls over its own parameters; controllers bound to them move
    // every linked filter while processing.
    FilterLinkGroups& filterLinks() { return links_; }

    float sourceDisplayValue(int source) override;
    std::array<float, 2> sourceDisplayDetail(int source) override;
    void transportChanged(float tempo, double positionBeats) override;

    // MIDI from the decoder.
    void midiNoteOn(int note, float velocity) override;
    void midiNoteOff(int note, float velocity) override;
    void midiControllerReceived(int number) override;

protected:
    void decodeMidi(const MidiMessage& message) override;
    void allNotesOff() override;

private:
    std::shared_ptr<const MultiDesignFilter::Style> styles_;
    std::unique_ptr<MidSideConverter> encoder_;
    std::unique_ptr<MidSideConverter> decoder_;
    std::array<std::unique_ptr<LevelPanTarget>, 4> filterFrequencies_;
    std::unique_ptr<LevelPanTarget> inputLevels_;
    std::unique_ptr<LevelPanTarget> outputLevels_;
    std::unique_ptr<Mixer> mainLevel_;
    std::unique_ptr<Mixer> sideLevel_;
    std::unique_ptr<FilterAnalyzer> autoMute_;
    std::array<std::unique_ptr<MultiDesignFilter::ParallelUnit>, 4> filterUnits_;
    std::unique_ptr<LumenorSources> sources_;
    std::unique_ptr<DefaultEventReceiver> midiReceiver_;
    // Read on the audio thread; refreshed by value from the shared map on the main thread.
    ControllerMapping controllerMap_;
    std::unique_ptr<MidiDecoder> midiDecoder_;
    std::unique_ptr<IProgramChangeSink> programChanges_;
    FilterLinkGroups links_{*this};
    ParameterBindings bindings_;
    int heldNotes_ = 0;
};
