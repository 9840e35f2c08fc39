// ModulationMatrixProcessor and ModulationMatrixPlugin: slot parameters to connections, and the display
// values on both sides of the exchange.
#include "modulation/ModulationMatrixProcessor.h"

#include "persistence/BinaryDataReader.h"
#include "wave/Source.h"

#include <cmath>
#include <stdexcept>

// Hands one slot parameter's typed value to the matrix.
class ModulationMatrixProcessor::SlotListener : public IParameterValueListener<int>,
                                                public IParameterValueListener<bool> {
public:
    enum class Role { Source, Target, Bypassed, Inverted };
    SlotListener(ModulationMatrix& matrix, int slot, Role role) : matrix_(matrix), slot_(slot), role_(role) {}

    // The int overload serves the Source and Target menu parameters.
    void parameterValueChanged(int typed, AbstractPluginParameter&) override {
        // Menus carry the number + 1, 0 for none.
        if (role_ == Role::Source)
            matrix_.setSlotSource(slot_, typed - 1);
        else
            matrix_.setSlotTarget(slot_, typed - 1);
    }
    // The bool overload serves the Bypassed and Inverted switches.
    void parameterValueChanged(bool on, AbstractPluginParameter&) override {
        if (role_ == Role::Bypassed)
            matrix_.setSlotBypassed(slot_, on);
        else
            matrix_.setSlotInverted(slot_, on);
    }

private:
    ModulationMatrix& matrix_;
    int slot_;
    Role role_;
};

// Runs every frame without a consumer and refreshes the display values while they are wanted.
class ModulationMatrixProcessor::DisplayMonitor : public wave::Source {
public:
    // No block of its own: the monitor only reads the matrix and the sources.
    explicit DisplayMonitor(ModulationMatrixProcessor& owner)
        : wave::Source(owner.environment(), OwnBlock::None), owner_(owner) {
        // Ordered last, so it reads the frame after the DSP's producers have run.
        setOrder(Last);
        // Frames left out while the graph rests leave the display values as they were, which is right.
        mayRest = 1;
    }

    // samplesSinceRequest_ grows by each frame's count until writeDisplayData resets it. At 48000
    // Hz the timeout is 0.25 × 48000 = 12000 samples, after which values are cleared once and
    // computing stops. The update interval is 48000 / 60 = 800 samples: with 512-sample frames,
    // the second frame (1024) updates.
    void produce(wave::BasicBlock<float>*, int count, int) override {
        // With no consumer, anything that reads this source gets the shared zero block.
        currentBlock = &environment->zeroBlock;
        const double rate = environment->sampleRate;
        const int since = owner_.samplesSinceRequest_.load(std::memory_order_relaxed);
        // Capped at 2^30 so a long silence cannot overflow the counter.
        if (since < (1 << 30)) owner_.samplesSinceRequest_.store(since + count, std::memory_order_relaxed);
        if (since > displayTimeout * rate) {
            if (!cleared_) owner_.clearDisplayValues();
            cleared_ = true;
            return;
        }
        cleared_ = false;
        sinceUpdate_ += count;
        if (sinceUpdate_ < rate / displayRate) return;
        sinceUpdate_ = 0;
        owner_.computeDisplayValues(count);
    }

private:
    ModulationMatrixProcessor& owner_;
    double sinceUpdate_ = 1e30; // the first frame after a request updates at once
    // Starts true because the display arrays are already zero, so no clearing is needed before the
    // first request.
    bool cleared_ = true;
};

// The matrix takes the processor's channel count in place of the description's. The display arrays
// hold one offset per matrix target, one value per source and two details per source. The monitor
// is built last because it reaches the processor through its reference.
ModulationMatrixProcessor::ModulationMatrixProcessor(const GenericPluginInfo& info, int layoutIndex,
                                                     ModulationMatrix::Description description)
    : GenericPluginProcessor(info, layoutIndex), ModulationMatrixOwner(std::move(description)) {
    ModulationMatrix::Description forMatrix = matrixDescription();
    forMatrix.channelCount = channelCount();
    matrix_ = std::make_unique<ModulationMatrix>(environment(), std::move(forMatrix));
    targetOffsets_ = std::vector<std::atomic<float>>(static_cast<std::size_t>(matrix_->targetCount()));
    sourceValues_ = std::vector<std::atomic<float>>(static_cast<std::size_t>(matrix_->sourceCount()));
    sourceDetails_ = std::vector<std::atomic<float>>(static_cast<std::size_t>(matrix_->sourceCount()) * 2);
    monitor_ = std::make_unique<DisplayMonitor>(*this);
}

ModulationMatrixProcessor::~ModulationMatrixProcessor() = default;

void ModulationMatrixProcessor::attachSlotParameters(
    const std::vector<ModMatrixParamController::SlotParameters>& slots) {
    using Role = SlotListener::Role;
    // Slots beyond either the parameter list or the matrix's slot count are ignored.
    for (int k = 0; k < static_cast<int>(slots.size()) && k < matrix_->slotCount(); ++k) {
        const ModMatrixParamController::SlotParameters& s = slots[static_cast<std::size_t>(k)];
        // Generic over the parameter type, so int parameters and bool parameters each register
        // with the matching listener interface. A null parameter is skipped. The listener lives in
        // slotListeners_ for as long as the processor does.
        auto attach = [&](auto* parameter, Role role) {
            if (parameter == nullptr) return;
            slotListeners_.push_back(std::make_unique<SlotListener>(*matrix_, k, role));
            parameter->addValueListener(*slotListeners_.back());
        };
        attach(s.source, Role::Source);
        attach(s.target, Role::Target);
        attach(s.bypassed, Role::Bypassed);
        attach(s.inverted, Role::Inverted);
    }
}

// Uses the producer registered for channel 0, or shows 0 when there is none.
float ModulationMatrixProcessor::sourceDisplayValue(int source) {
    wave::Producer* producer = matrix_->sourceProducer(source, 0);
    return producer != nullptr ? producer->currentValue() : 0.0f;
}

void ModulationMatrixProcessor::computeDisplayValues(int count) {
    for (int t = 0; t < matrix_->targetCount(); ++t) {
        const ModulationMatrix::Target& target = matrix_->target(t);
        bool modulated = false;
        // A target counts as modulated if any of its connections is not Inactive.
        for (int slot : target.connections)
            modulated = modulated || matrix_->connection(slot).state != ModulationMatrix::Inactive;
        // Only modulated targets carry an offset. One the DSP did not read this frame (a disabled filter's)
        // is rendered here, within the same frame, so its value is current.
        float offset = 0.0f;
        // The offset is returned to base units by dividing by scale. Example: a modulated value of
        // 0.7, a bus of 0.5 and a scale of 2 give 0.1. A zero scale is skipped rather than divided
        // by.
        if (modulated && target.scale != 0.0f) {
            wave::pullBlock(*matrix_->targetProducer(t), count);
            offset = (matrix_->targetValue(t) - target.bus->targetValue()) / target.scale;
        }
        // Unmodulated targets, and non-finite results, store 0.
        targetOffsets_[static_cast<std::size_t>(t)].store(std::isfinite(offset) ? offset : 0.0f,
                                                          std::memory_order_relaxed);
    }
    for (int s = 0; s < matrix_->sourceCount(); ++s) {
        const float v = sourceDisplayValue(s);
        sourceValues_[static_cast<std::size_t>(s)].store(std::isfinite(v) ? v : 0.0f,
                                                         std::memory_order_relaxed);
        // The details of source s are stored at 2s and 2s + 1.
        const std::array<float, 2> detail = sourceDisplayDetail(s);
        for (std::size_t k = 0; k < 2; ++k)
            sourceDetails_[static_cast<std::size_t>(s) * 2 + k].store(std::isfinite(detail[k]) ? detail[k] : 0.0f,
                                                                       std::memory_order_relaxed);
    }
}

// Zeroes every display value, so the editor shows no motion once nobody is asking.
void ModulationMatrixProcessor::clearDisplayValues() {
    for (auto& v : targetOffsets_)
        v.store(0.0f, std::memory_order_relaxed);
    for (auto& v : sourceValues_)
        v.store(0.0f, std::memory_order_relaxed);
    for (auto& v : sourceDetails_)
        v.store(0.0f, std::memory_order_relaxed);
}

// An index out of range reads as 0.
float ModulationMatrixProcessor::targetOffset(int target) const {
    return target >= 0 && target < static_cast<int>(targetOffsets_.size())
               ? targetOffsets_[static_cast<std::size_t>(target)].load(std::memory_order_relaxed)
               : 0.0f;
}

float ModulationMatrixProcessor::sourceValue(int source) const {
    return source >= 0 && source < static_cast<int>(sourceValues_.size())
               ? sourceValues_[static_cast<std::size_t>(source)].load(std::memory_order_relaxed)
               : 0.0f;
}

// The matrix bracket nests inside the base class's bracket, so the matrix re-evaluates once, at
// endUpdate, before the base bracket closes.
void ModulationMatrixProcessor::beginAppliedChanges() {
    GenericPluginProcessor::beginAppliedChanges();
    matrix_->beginUpdate();
}

void ModulationMatrixProcessor::endAppliedChanges() {
    matrix_->endUpdate();
    GenericPluginProcessor::endAppliedChanges();
}

// Resetting the counter counts as a request and keeps the monitor computing. The write order
// (offsets, values, details) must match readDisplayData.
void ModulationMatrixProcessor::writeDisplayData(BinaryDataWriter& writer) {
    GenericPluginProcessor::writeDisplayData(writer);
    samplesSinceRequest_.store(0, std::memory_order_relaxed);
    for (const auto& v : targetOffsets_)
        writer.writeFloat(v.load(std::memory_order_relaxed));
    for (const auto& v : sourceValues_)
        writer.writeFloat(v.load(std::memory_order_relaxed));
    for (const auto& v : sourceDetails_)
        writer.writeFloat(v.load(std::memory_order_relaxed));
}

// The arrays are sized from the shared description and start at zero.
ModulationMatrixPlugin::ModulationMatrixPlugin(const GenericPluginInfo& info,
                                               ModulationMatrix::Description description)
    : GenericPlugin(info), ModulationMatrixOwner(std::move(description)),
      targetOffsets_(static_cast<std::size_t>(matrixDescription().targetCount()), 0.0f),
      sourceValues_(matrixDescription().sources.size(), 0.0f),
      sourceDetails_(matrixDescription().sources.size() * 2, 0.0f) {}

void ModulationMatrixPlugin::readDisplayData(BinaryDataReader& reader) {
    GenericPlugin::readDisplayData(reader);
    for (float& v : targetOffsets_)
        v = reader.readFloat();
    for (float& v : sourceValues_)
        v = reader.readFloat();
    for (float& v : sourceDetails_)
        v = reader.readFloat();
    // On a short or failed read, everything is zeroed so partly read values are never shown.
    if (!reader.good()) {
        std::fill(targetOffsets_.begin(), targetOffsets_.end(), 0.0f);
        std::fill(sourceValues_.begin(), sourceValues_.end(), 0.0f);
        std::fill(sourceDetails_.begin(), sourceDetails_.end(), 0.0f);
    }
}

float ModulationMatrixPlugin::targetOffset(int target) const {
    return target >= 0 && target < static_cast<int>(targetOffsets_.size())
               ? targetOffsets_[static_cast<std::size_t>(target)]
               : 0.0f;
}

float ModulationMatrixPlugin::sourceValue(int source) const {
    return source >= 0 && source < static_cast<int>(sourceValues_.size())
               ? sourceValues_[static_cast<std::size_t>(source)]
               : 0.0f;
}

float ModulationMatrixPlugin::sourceDetail(int source, int which) const {
    // Example: source 3, which 1 → index 7. A negative source is rejected by the source >= 0 test.
    const std::size_t at = static_cast<std::size_t>(source) * 2 + static_cast<std::size_t>(which);
    return source >= 0 && (which == 0 || which == 1) && at < sourceDetails_.size() ? sourceDetails_[at] : 0.0f;
}

void ModulationMatrixPlugin::setMatrixSlots(AbstractParameterSetList& slotList,
                                            std::vector<ModMatrixParamController::SlotParameters> slots) {
    slotList_ = &slotList;
    slots_ = std::move(slots);
    // New slot parameters drop the old controller; the next matrixController call builds one over
    // them.
    controller_.reset();
}

// Created lazily. Calling this before setMatrixSlots throws std::logic_error.
ModMatrixParamController& ModulationMatrixPlugin::matrixController() {
    if (!controller_) {
        if (slotList_ == nullptr) throw std::logic_error("the matrix slots were not set");
        controller_ = std::make_unique<ModMatrixParamController>(static_cast<GenericParameterOwner&>(*this),
                                                                 *slotList_, slots_, matrixDescription());
    }
    return *controller_;
}
