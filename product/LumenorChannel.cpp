// LumenorChannel: building one channel's graph and its reactions to routing parameters.
#include "product/LumenorChannel.h"

#include "product/LumenorProcessor.h"

#include <algorithm>

// Builds the graph in signal order, each stage taking the previous one as its producer. It then
// marks the slots, fills the reaction table, connects the frequencies and runs every reaction, so
// the routing matches the current parameters.
LumenorChannel::LumenorChannel(LumenorProcessor& processor, int index)
    : GenericPluginProcessor::Channel(processor.environment(), index), processor_(processor),
      parameters_(processor), stereo_(processor.stereo()) {
    wave::Environment& env = processor.environment();
    ModulationMatrix& matrix = processor.matrix();
    LumenorParameters& p = parameters_;

    // Input selection: left/right, or this channel's output of the mid/side encoder.
    wave::Producer* input = &mainInput;
    // Router input 0 is the plain channel and input 1 is the encoder's output for this index;
    // selectMidSide picks between them later.
    if (stereo_) {
        processor.encoder()->setInput(index, &mainInput);
        inputSelection_ = std::make_unique<Router>(env, 2);
        inputSelection_->connect(0, &mainInput);
        inputSelection_->connect(1, &processor.encoder()->output(index));
        input = inputSelection_.get();
    }
    inputStage_ = std::make_unique<VolumeFilter>(env, input);
    inputStage_->gain.setRange(0.0f, 100.0f);
    // Stereo channels take gain from the processor's per-channel input levels; mono channels read
    // matrix target 84 directly.
    inputStage_->gain.connect(
        stereo_ ? static_cast<wave::Producer*>(&processor.inputLevels().voices().output(index))
                : matrix.targetProducer(84));

    routing_ = std::make_unique<FilterRouting>(env, inputStage_.get());
    // Slot s uses matrix targets 4*s+2 for Peak and 4*s+3 for delay time; for example, slot 2 uses
    // 10 and 11. Target 4*s (Freq) is connected in connectFrequencies.
    for (int slot = 0; slot < filterSlots; ++slot) {
        auto filter = std::make_unique<MultiDesignFilter>(env, processor.filterUnit(slot));
        filter->addSharedEntry(processor.filterUnit(slot).clean());
        filter->setGate(&processor.autoMute());
        matrix.connectInput(4 * slot + 2, filter->peak);
        auto delay = std::make_unique<DelayLine>(env, filter.get());
        matrix.connectInput(4 * slot + 3, delay->delayTime);
        routing_->addElement(filter.get(), delay.get());
        MultiDesignFilter& f = *filter;
        FilterParameterSet& set = *p.filters.typedSet(slot);
        // The lambdas capture the filter by reference. Moving the unique_ptr into filters_ below
        // keeps the same object, so the reference stays valid.
        bindings_.bind<FilterCharacteristic>(set.characteristic, [&f](FilterCharacteristic c) {
            f.characteristic.assign(static_cast<int>(c));
        });
        bindings_.bind<GenericFilter::Response>(set.response,
                                                [&f](GenericFilter::Response r) { f.response.assign(r); });
        bindings_.bind<GenericFilter::Slope>(set.slope, [&f](GenericFilter::Slope s) { f.slope.assign(s); });
        bindings_.bind<bool>(p.autoMuteSelfOsc, [&f](bool on) { f.autoMute.assign(on); });
        filters_[static_cast<std::size_t>(slot)] = std::move(filter);
        delays_[static_cast<std::size_t>(slot)] = std::move(delay);
    }

    outputStage_ = std::make_unique<VolumeFilter>(env, routing_.get());
    outputStage_->gain.setRange(0.0f, 100.0f);
    outputStage_->gain.connect(
        stereo_ ? static_cast<wave::Producer*>(&processor.outputLevels().voices().output(index))
                : matrix.targetProducer(86));
    // Output selection: the output stage, or decoded back from mid/side.
    wave::Producer* output = outputStage_.get();
    if (stereo_) {
        processor.decoder()->setInput(index, outputStage_.get());
        outputSelection_ = std::make_unique<Router>(env, 2);
        outputSelection_->connect(0, outputStage_.get());
        outputSelection_->connect(1, &processor.decoder()->output(index));
        output = outputSelection_.get();
    }
    mix_ = std::make_unique<EffectMixer>(env, &mainInput, output);
    mix_->panningLaw.assign(EffectMixer::PanningLaw::Linear);
    matrix.connectInput(88, mix_->balance);
    // The router's input order follows AuditionSignal's values (0 mix, 1 dry main input, 2
    // side-chain), because the binding passes the enum value as the input index.
    audition_ = std::make_unique<Router>(env, 3);
    audition_->connect(0, mix_.get());
    audition_->connect(1, &mainInput);
    audition_->connect(2, &sideChainInput);
    bindings_.bind<AuditionSignal>(
        p.auditionSignal, [this](AuditionSignal s) { audition_->selectedInput.assign(static_cast<int>(s)); });
    this->output = audition_.get();

    // This must match the routing's initial element state, because updateSlots assigns only to
    // slots whose state differs from slotActive_.
    slotActive_.fill(true); // as the routing's elements start
    mapReactions();
    connectFrequencies();
    // Index -1 selects all three reactions, so the whole routing is set once.
    parameterChanged(-1);
}

int LumenorChannel::filterCount() const {
    int n = parameters_.filters.activeCount();
    // The per-channel modes split the filters evenly between the two channels.
    if (stereo_ && parameters_.routingMode.typedValue() != RoutingMode::Stereo) n = std::max(2, 2 * (n / 2));
    return n;
}

void LumenorChannel::mapReactions() {
    LumenorParameters& p = parameters_;
    // One byte per parameter index, 0 for parameters no routing step depends on. A parameter can
    // carry several bits; routingMode carries all three.
    reactionsByIndex_.assign(static_cast<std::size_t>(processor_.parameterCount()), 0);
    auto mark = [&](const AbstractPluginParameter& parameter, std::uint8_t bits) {
        reactionsByIndex_[static_cast<std::size_t>(parameter.id())] |= bits;
    };
    mark(p.routingMode, kMode | kConfiguration | kSlots);
    mark(p.routing, kConfiguration);
    mark(p.filters.numActiveParameter(), kSlots);
    for (int i = 0; i < filterSlots; ++i)
        mark(p.filters.typedSet(i)->enabled, kSlots);
}

void LumenorChannel::parameterChanged(int index) {
    // Every parameter passes here: one table lookup tells whether the routing cares.
    std::uint8_t bits = kMode | kConfiguration | kSlots;
    // Indices beyond the table give 0 and are ignored; only -1 selects every reaction.
    if (index >= 0) bits = index < static_cast<int>(reactionsByIndex_.size())
                               ? reactionsByIndex_[static_cast<std::size_t>(index)]
                               : 0;
    if (bits == 0) return;
    Pending reactions;
    reactions.mode = (bits & kMode) != 0;
    reactions.configuration = (bits & kConfiguration) != 0;
    reactions.slots = (bits & kSlots) != 0;
    // Outside a batch the reaction runs at once. Inside a batch the bits are OR-ed into pending_,
    // so each step runs at most once, at endChanges.
    if (changesDepth_ == 0) {
        react(reactions);
        return;
    }
    pending_.mode = pending_.mode || reactions.mode;
    pending_.configuration = pending_.configuration || reactions.configuration;
    pending_.slots = pending_.slots || reactions.slots;
}

void LumenorChannel::beginChanges() {
    ++changesDepth_;
}

void LumenorChannel::endChanges() {
    // An endChanges without a matching beginChanges is ignored, and nested batches react only when
    // the outermost one ends. pending_ is cleared before react runs.
    if (changesDepth_ == 0 || --changesDepth_ > 0) return;
    const Pending reactions = pending_;
    pending_ = Pending{};
    react(reactions);
}

void LumenorChannel::react(const Pending& reactions) {
    // Each flag runs its step once. A mode change also reconnects the frequencies, since the
    // per-channel spread applies only in Stereo mode.
    if (reactions.mode) selectMidSide();
    if (reactions.configuration) updateConfiguration();
    if (reactions.mode) connectFrequencies();
    if (reactions.slots) updateSlots();
}

void LumenorChannel::selectMidSide() {
    if (!stereo_) return;
    // Input 1 of both routers is the mid/side path, so encoding and decoding are switched
    // together.
    const int selected = parameters_.routingMode.typedValue() == RoutingMode::MidSide ? 1 : 0;
    inputSelection_->selectedInput.assign(selected);
    outputSelection_->selectedInput.assign(selected);
}

void LumenorChannel::updateConfiguration() {
    const int r = parameters_.routing.typedValue();
    int configuration = 0;
    // In per-channel modes a stereo channel maps the routing value to (r%2) + 4*((r/2)%2): r=3
    // gives 1+4=5 and r=2 gives 0+4=4. A mono channel outside Stereo mode uses 0.
    if (parameters_.routingMode.typedValue() == RoutingMode::Stereo)
        configuration = r;
    else if (stereo_)
        configuration = (r % 2) + 4 * ((r / 2) % 2);
    routing_->configurationIndex.assign(configuration);
}

void LumenorChannel::connectFrequencies() {
    // In stereo, Filter n Pan spreads the two channels' cut-offs apart.
    const bool spread = stereo_ && parameters_.routingMode.typedValue() == RoutingMode::Stereo;
    for (int slot = 0; slot < filterSlots; ++slot) {
        // With the spread on, the cut-off comes from the processor's per-channel output for this
        // channel's index; otherwise it comes straight from matrix target 4*slot.
        wave::Producer* frequency =
            spread ? static_cast<wave::Producer*>(&processor_.filterFrequencies(slot).voices().output(index))
                   : processor_.matrix().targetProducer(4 * slot);
        filters_[static_cast<std::size_t>(slot)]->frequency.connect(frequency);
    }
}

void LumenorChannel::updateSlots() {
    const int count = filterCount();
    routing_->activeCount.assign(count);
    const bool perChannel = parameters_.routingMode.typedValue() != RoutingMode::Stereo;
    // In per-channel modes channel `index` owns slots index*half to index*half+half-1. With count
    // 4, channel 0 gets 0-1 and channel 1 gets 2-3. A slot must also be enabled.
    const int half = count / 2;
    for (int i = 0; i < filterSlots; ++i) {
        bool active = parameters_.filters.typedSet(i)->enabled.typedValue();
        if (perChannel) active = active && index * half <= i && i <= index * half + half - 1;
        // Only slots whose state changed are assigned, so repeated calls leave the other elements
        // untouched.
        if (active == slotActive_[static_cast<std::size_t>(i)]) continue;
        slotActive_[static_cast<std::size_t>(i)] = active;
        routing_->element(i).enabled.assign(active);
    }
}
