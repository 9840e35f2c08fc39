// LumenorProcessor: construction in the product's order, processor-wide reactions, notes and transport.
#include "product/LumenorProcessor.h"

#include "midi/IProgramChangeSink.h"

namespace {

// Program changes leave for the main thread through the shell.
class ShellProgramChanges : public IProgramChangeSink {
public:
    explicit ShellProgramChanges(GenericPluginProcessor& processor) : processor_(processor) {}
    // Without a processor adapter the program change is dropped, and the main thread never hears
    // of it.
    void programChange(int bank, int program) override {
        if (GenericPluginProcessor::ProcessorAdapter* adapter = processor_.processorAdapter())
            adapter->programChange(bank, program);
    }

private:
    GenericPluginProcessor& processor_;
};

} // namespace

LumenorProcessor::LumenorProcessor(int layoutIndex)
    : ModulationMatrixProcessor(lumenorPluginInfo(), layoutIndex, lumenorMatrixDescription()),
      LumenorParameters(static_cast<GenericParameterOwner&>(*this)),
      styles_(MultiDesignFilter::Style::shared()) {
    // The MIDI state parameter, the matrix's target owner and the slot parameters are set before
    // any part of the graph is built.
    setMidiStateParameter(receiveMidi.id());
    setModulationTargetOwner(this);
    attachSlotParameters(lumenorSlotParameters(*this));
    wave::Environment& env = environment();
    ModulationMatrix& m = matrix();

    // Mid/side converters are built only for two channels, so on a mono layout encoder() and
    // decoder() return null.
    if (stereo()) {
        encoder_ = std::make_unique<MidSideConverter>(env, MidSideConverter::Conversion::ToMidSide);
        decoder_ = std::make_unique<MidSideConverter>(env, MidSideConverter::Conversion::FromMidSide);
    }
    // Slot s drives matrix targets 4s and 4s+1 additively. For example, slot 2 uses targets 8 and
    // 9.
    for (int slot = 0; slot < 4; ++slot)
        filterFrequencies_[static_cast<std::size_t>(slot)] =
            std::make_unique<LevelPanTarget>(m, 4 * slot, 4 * slot + 1, LevelPanTarget::Mode::Additive);
    // Targets 84/85 and 86/87 act as gains on input and output, where the filter targets above add
    // to the frequency.
    inputLevels_ = std::make_unique<LevelPanTarget>(m, 84, 85, LevelPanTarget::Mode::Gain);
    outputLevels_ = std::make_unique<LevelPanTarget>(m, 86, 87, LevelPanTarget::Mode::Gain);
    mainLevel_ = std::make_unique<Mixer>(env, channelCount());
    sideLevel_ = std::make_unique<Mixer>(env, channelCount());
    // Both mixers combine the channels by largest magnitude rather than by sum.
    for (Mixer* level : {mainLevel_.get(), sideLevel_.get()})
        level->operation.assign(Mixer::Operation::MaxMagnitude);
    // The auto-mute analyser reads the main level mixer, so it follows the loudest main input.
    autoMute_ = std::make_unique<FilterAnalyzer>(env, mainLevel_.get());
    autoMute_->timeConstant.assign(autoMuteTimeMs);
    autoMute_->threshold.assign(autoMuteThreshold);
    for (auto& unit : filterUnits_)
        unit = std::make_unique<MultiDesignFilter::ParallelUnit>(env, *styles_);

    // The sources need the matrix and both level mixers, so they are built after them. Their MIDI
    // cache is then registered as a listener of the channel events.
    sources_ = std::make_unique<LumenorSources>(env, m, *this, *mainLevel_, *sideLevel_);
    midiReceiver_ = std::make_unique<DefaultEventReceiver>(*this, static_cast<GenericParameterOwner&>(*this));
    midiReceiver_->channelEventReceiver().addListener(*sources_->midiCache);
    midiReceiver_->channelEventReceiver().setControllerMap(&controllerMap_);
    programChanges_ = std::make_unique<ShellProgramChanges>(*this);
    midiReceiver_->channelEventReceiver().setProgramChangeSink(programChanges_.get());
    midiReceiver_->channelEventReceiver().setVirtualParameters(&links_.virtualParameters());
    midiDecoder_ = std::make_unique<MidiDecoder>(*midiReceiver_);
    // Each filter set's link switch calls links_.update(i) on every change, so the link groups
    // follow the switches.
    for (int i = 0; i < filters.setCount(); ++i)
        bindings_.bind<bool>(filters.typedSet(i)->linked, [this, i](bool) { links_.update(i); });

    // The product's channels take the frame's places, in index order; each feeds the level mixers.
    for (int c = 0; c < channelCount(); ++c) {
        // Channels are built last because their filters are lanes of the shared units and read the
        // level/pan targets built above. Each channel's inputs are then wired into the two mixers.
        replaceChannel(c, std::make_unique<LumenorChannel>(*this, c));
        mainLevel_->connect(c, &channel(c).mainInput);
        sideLevel_->connect(c, &channel(c).sideChainInput);
    }
    // The graph starts in the state its parameters describe: every value reaches its listeners and every
    // reaction runs once.
    queueAllParameters();
    // This runs only after every channel exists, so each listener is in place when the queued
    // values arrive.
    applyParameterChanges();
}

LumenorProcessor::~LumenorProcessor() {
    // The channels' filters are lanes of the shared units and read the level/pan targets: they go first.
    destroyChannels();
}

float LumenorProcessor::sourceDisplayValue(int source) {
    return sources_->displayValue(source);
}

std::array<float, 2> LumenorProcessor::sourceDisplayDetail(int source) {
    return sources_->displayDetail(source);
}

void LumenorProcessor::transportChanged(float tempo, double positionBeats) {
    sources_->transportChanged(tempo, positionBeats);
}

void LumenorProcessor::decodeMidi(const MidiMessage& message) {
    midiDecoder_->receive(message);
}

void LumenorProcessor::midiNoteOn(int, float) {
    ++heldNotes_;
    sources_->noteOn();
}

void LumenorProcessor::midiNoteOff(int, float) {
    // Envelopes release only when the last held note ends. A note-off with no held note, such as
    // one after allNotesOff, is ignored, so the count never goes below zero. For example, two
    // note-ons and two note-offs take the count 2→1 with no release, then 1→0, which releases with
    // false.
    if (heldNotes_ > 0 && --heldNotes_ == 0) sources_->releaseEnvelopes(false);
}

void LumenorProcessor::allNotesOff() {
    // The count is reset outright, and the release passes true, unlike the release after a last
    // note-off.
    heldNotes_ = 0;
    sources_->releaseEnvelopes(true);
}

void LumenorProcessor::midiControllerReceived(int number) {
    setLastController(number);
}
