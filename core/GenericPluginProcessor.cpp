/*
 * The audio-thread half of a plug-in instance: one Channel per channel of its layout over a shared
 * wave::Environment, fed by parameter changes queued from any thread and applied in batches
 * between pieces of audio. process() renders each host call in pieces split at MIDI timestamps and
 * at maxBlockSize(), applying queued changes at every boundary. setTransport() keeps a
 * free-running beat position and the transport history that writeDisplayData() hands out, and
 * process() passes the position on through transportChanged(). A piece is skipped when the input
 * is silent and the tail has ended, or is served straight from the inputs while the graph rests.
 */
#include "core/GenericPluginProcessor.h"

#include "core/DenormalGuard.h"
#include "core/OutputCleaner.h"
#include "platform/NamedMemoryBlock.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Indexed by channelLayout(), which sends index 0 to the mono entry and every other index to the
// stereo entry, so no index reads past the table.
const GenericPluginProcessor::ChannelLayout kLayouts[GenericPluginProcessor::kLayoutCount] = {
    {0, "Mono", 1, "mono"},
    {1, "Stereo", 2, "stereo"},
};

// Tempo and position differences at or below this count as no change; a tempo this close to zero
// counts as missing.
constexpr float kTransportTolerance = 1.1920929e-7f;
// The free position wraps every 256 beats.
constexpr double kWrapBeats = 256.0;
constexpr float kSilenceThreshold = 1e-7f;

// A function-local static, so the lock exists before any instance first uses it; it guards
// processorCount.
std::mutex& processorCountLock() {
    static std::mutex lock;
    return lock;
}
// Processors constructed in the process; the first one runs initialiseOnce().
int processorCount = 0;

} // namespace

GenericPluginProcessor::Channel::Channel(wave::Environment& environment, int channelIndex)
    : index(channelIndex), mainInput(environment), sideChainInput(environment) {}

const GenericPluginProcessor::ChannelLayout& GenericPluginProcessor::channelLayout(int index) {
    return kLayouts[index == 0 ? 0 : 1];
}

// The layout index is folded the same way as in channelLayout(): 0 mono, anything else stereo.
GenericPluginProcessor::GenericPluginProcessor(const GenericPluginInfo& info, int layoutIndex)
    : GenericPluginBase(info), layoutIndex_(layoutIndex == 0 ? 0 : 1),
      environment_(std::make_unique<wave::Environment>()) {
    // A rate change ends any resting state, so the next piece renders the graph instead of copying
    // the inputs.
    environment_->sampleRateHandler = [this](wave::Environment&) {
        graphResting_ = false;
        sampleRateChanged();
    };
    // One channel for mono, two for stereo.
    for (int c = 0; c < channelLayout(layoutIndex_).channelCount; ++c)
        channels_.push_back(std::make_unique<Channel>(*environment_, c));
}

GenericPluginProcessor::~GenericPluginProcessor() {
    // Producers of the graph may outlive the environment's lists during destruction.
    environment_->shutDown();
    channels_.clear();
}

// Serialised by the process-wide lock. A second instance finds processorCount at 1, raises it to 2
// and skips initialiseOnce().
void GenericPluginProcessor::runSharedConstruction() {
    std::lock_guard<std::mutex> guard(processorCountLock());
    processBlock_ = static_cast<uint32_t*>(processNamedBlock("QuorvaneProcess2", 32));
    if (processorCount++ == 0) initialiseOnce();
}

// Flag bit 0 marks a change from the shell: the graph still gets it, but it is not reported back
// to the adapter.
void GenericPluginProcessor::parameterChanged(int index, float value, int flags) {
    queueParameterChange(index, value);
    if (!(flags & 1) && adapter_) adapter_->processorParameterChanged(index);
}

void GenericPluginProcessor::queueParameterChange(int index, float value) {
    parameterChanges_.push(ParameterChange{index, value});
}

void GenericPluginProcessor::queueAllParameters() {
    for (int i = 0; i < parameterCount(); ++i)
        queueParameterChange(i, parameterValue(i));
}

// Zeroing the counter marks the display as read; process() treats the display as watched for one
// second of samples after this. The writer gets the tempo, then each of the four history entries
// in order.
void GenericPluginProcessor::writeDisplayData(BinaryDataWriter& writer) {
    samplesSinceDisplay_.store(0);
    writer.writeFloat(tempo());
    for (const auto& entry : transportHistory_)
        writer.writeInt64(entry.load(std::memory_order_relaxed));
}

bool GenericPluginProcessor::receivesMidi() const {
    if (midiStateParameter_ < 0) return true;
    return std::lround(parameterValue(midiStateParameter_)) == 0;
}

void GenericPluginProcessor::setTransport(float tempo, float positionBeats, int64_t steadyTime,
                                          bool playing) {
    // A zero, near-zero or non-finite tempo is replaced by 120.
    const float beatsPerMinute =
        std::fabs(tempo) > kTransportTolerance && std::isfinite(tempo) ? tempo : 120.0f;
    tempo_.store(beatsPerMinute, std::memory_order_relaxed);
    if (!std::isfinite(positionBeats)) positionBeats = 0.0f;
    // When the host moved the position or is playing, its position is taken as it stands;
    // transportStarted() fires only on the step from stopped to playing.
    if (std::fabs(positionBeats - previousPosition_) > kTransportTolerance || playing) {
        freePosition_ = positionBeats;
        if (playing && !wasPlaying_) transportStarted(beatsPerMinute, freePosition_, steadyTime);
    } else {
        // A stopped host with an unchanged position: the free position runs on by the samples
        // since the last call. At 120 BPM and 48000 Hz, 48000 samples add 2 beats; a position of
        // 300 then wraps to 44.
        const double rate = environment_->sampleRate;
        freePosition_ += double(samplesSinceTransport_) * beatsPerMinute / 60.0 / rate;
        // Truncating remainder: a negative position wraps towards zero, into (-256, 0].
        freePosition_ = kWrapBeats * std::fmod(freePosition_ / kWrapBeats, 1.0);
    }

    if (processBlock_) {
        // The counter in the named block is shared by every instance that opened it. While
        // playing, the new count goes into the first empty (-1) entry, at most one entry per call;
        // stopping empties all four.
        const uint32_t call = std::atomic_ref<uint32_t>(processBlock_[0]).fetch_add(1) + 1;
        if (playing) {
            for (auto& entry : transportHistory_)
                if (entry.load(std::memory_order_relaxed) == -1) {
                    entry.store(int64_t((uint64_t(call) << 32) | 0xFFFFFFFEull), std::memory_order_relaxed);
                    break;
                }
        } else {
            for (auto& entry : transportHistory_)
                entry.store(-1, std::memory_order_relaxed);
        }
    }

    // Kept for the next call's comparison; transportChanged_ hands the position to the graph at
    // the next process() call.
    previousPosition_ = positionBeats;
    wasPlaying_ = playing;
    transportChanged_ = true;
    samplesSinceTransport_ = 0;
}

void GenericPluginProcessor::process(const float* const* inputs, int inputCount, float* const* outputs,
                                     int outputCount, int frames, uint32_t& status) {
    const DenormalGuard denormals;

    // Once the counter reached its limit nobody has read the display for a long time: it stays there
    // without a locked exchange per call until the next read restarts it.
    int previous = samplesSinceDisplay_.load(std::memory_order_relaxed);
    while (previous < kDisplayCounterLimit &&
           !samplesSinceDisplay_.compare_exchange_weak(previous,
                                                       std::min(previous + frames, kDisplayCounterLimit))) {
    }
    // The display counts as watched while fewer than one second of samples have passed since the
    // last display read; a change of that state also wakes a resting graph.
    const bool watched = samplesSinceDisplay_.load(std::memory_order_relaxed) < environment_->sampleRate;
    if (watched != (environment_->displayWatched != 0)) {
        environment_->setDisplayWatched(watched);
        graphResting_ = false;
    }
    samplesSinceTransport_ += frames;

    // Reset so the activity reported at the end names only controllers seen in this call.
    lastController_ = -1;
    applyPendingChanges();
    if (transportChanged_) {
        transportChanged(tempo(), freePosition_);
        transportChanged_ = false;
    }

    // Limited to the channel count and the bypass buffers; a negative count becomes 0.
    outputCount = std::clamp(outputCount, 0, std::min(channelCount(), BypassProcessor::kMaxChannels));
    bindInputs(inputs, inputCount, frames);
    // With a silent input the call starts out as silent output; any piece that produces sound
    // clears kOutputSilent.
    uint32_t local = (status & kInputSilent) ? (kInputSilent | kOutputSilent) : 0;

    bool decoded = false;
    int position = 0;
    while (position < frames) {
        MidiMessage next;
        // Messages timed outside [0, frames) wait for the loop after the pieces. With 512 frames
        // and a message at 100, frames 0–100 are rendered, the message is decoded, then 100–512
        // follow.
        const bool waiting = midiInput_.peek(next) && next.timeOffset >= 0 && next.timeOffset < frames;
        const int boundary = waiting ? std::max(next.timeOffset, position) : frames;
        runPieces(position, boundary, outputs, outputCount, local);
        if (waiting) {
            midiInput_.pop(next);
            decodeMidi(next);
            graphResting_ = false;
            decoded = true;
        }
        // Changes queued during the piece or by the decoded message take effect from this boundary
        // on.
        applyPendingChanges();
        position = boundary;
    }
    status = local;

    // Messages timed beyond this call still count: they are decoded now.
    MidiMessage late;
    while (!midiInput_.empty() && midiInput_.pop(late)) {
        decodeMidi(late);
        graphResting_ = false;
        decoded = true;
    }
    // The adapter hears only when MIDI was decoded, with the last controller or -1.
    if (decoded && adapter_) adapter_->controllerActivity(lastController_);
}

void GenericPluginProcessor::runPieces(int start, int end, float* const* outputs, int outputCount,
                                       uint32_t& status) {
    while (start < end) {
        // max(1, …) keeps the loop moving when maxBlockSize() is 0 or less. 300 frames with a
        // maximum of 128 run as 128, 128 and 44.
        const int frames = std::min(end - start, std::max(1, maxBlockSize()));
        runPiece(start, frames, outputs, outputCount, status);
        start += frames;
    }
}

void GenericPluginProcessor::runPiece(int start, int frames, float* const* outputs, int outputCount,
                                      uint32_t& status) {
    const bool inputSilent = (status & kInputSilent) != 0;
    // A resting graph with live input and no pending reset is not run: the inputs are copied out.
    if (graphResting_ && !inputSilent && !bypass_.resetPending) {
        serveResting(start, frames, outputs, outputCount);
        status &= ~kOutputSilent;
        return;
    }
    environment_->beginFrame();
    if (bypass_.resetPending) {
        bypass_.resetPending = false;
        bypass_.tailState = 0;
    }

    bool skip = false;
    // Silent input after the tail ended: the graph advances as skipped and the outputs are zeroed
    // below.
    if (inputSilent && bypass_.tailState == 0) {
        for (int c = 0; c < outputCount; ++c)
            bypass_.outputs[c] = callInput(c, start);
        skip = true;
    } else {
        // Live input keeps the tail running. It ends only on silent input with tailSamples() at
        // -1, every producer idle and silent outputs.
        if (!inputSilent) bypass_.tailState = -1;
        channelOutputs(bypass_.outputs, outputCount, frames);
        if (inputSilent && tailSamples() == -1 && environment_->allIdle() &&
            isSilent(bypass_.outputs, outputCount, frames))
            bypass_.tailState = 0;
        else
            status &= ~kOutputSilent;
    }

    environment_->advance(frames, skip);
    graphResting_ = !skip && restsWithOutputs(bypass_.outputs, outputCount);
    // A skipped graph passes silence through: the output is silent, written without reading the input.
    if (skip) {
        for (int c = 0; c < outputCount; ++c)
            std::fill_n(outputs[c] + start, frames, 0.0f);
        return;
    }
    for (int c = 0; c < outputCount; ++c)
        copyClean(bypass_.outputs[c], outputs[c] + start, frames);
}

// Resting means every output is this frame's main-input block itself, so the graph passes its
// input through unchanged, and the environment reports the frame rested.
bool GenericPluginProcessor::restsWithOutputs(const float* const* outputs, int count) const {
    // The outputs are looked at first: they rule out almost every frame at once.
    for (int c = 0; c < count; ++c) {
        const wave::Input& input = channels_[size_t(c)]->mainInput;
        if (input.lastFrame != environment_->frameCounter || outputs[c] != input.currentBlock->data) return false;
    }
    return environment_->frameRested();
}

// The channel inputs skip the same frames so they stay aligned with the host's buffers.
void GenericPluginProcessor::serveResting(int start, int frames, float* const* outputs, int outputCount) {
    for (int c = 0; c < outputCount; ++c)
        copyClean(callInput(c, start), outputs[c] + start, frames);
    for (auto& ch : channels_) {
        ch->mainInput.skip(frames);
        ch->sideChainInput.skip(frames);
    }
    bypass_.tailState = -1;
}

// Channels without a producer get the environment's zero block.
void GenericPluginProcessor::channelOutputs(const float** outputs, int count, int frames) {
    for (int c = 0; c < count; ++c) {
        wave::Producer* producer = c < channelCount() ? channels_[size_t(c)]->output : nullptr;
        outputs[c] = producer ? wave::pullBlock(*producer, frames)->data : environment_->zeroBlock.data;
    }
}

// The first channelCount() inputs are main, the next side chain. Stereo with four inputs uses 0–1
// as main and 2–3 as side chain; with two inputs the side chain is bound to null.
void GenericPluginProcessor::bindInputs(const float* const* inputs, int inputCount, int frames) {
    callInputs_ = inputs;
    callInputCount_ = inputCount;
    const int count = channelCount();
    for (int c = 0; c < count; ++c) {
        Channel& ch = *channels_[size_t(c)];
        ch.mainInput.bind(c < inputCount ? inputs[c] : nullptr, frames);
        ch.sideChainInput.bind(c + count < inputCount ? inputs[c + count] : nullptr, frames);
    }
}

bool GenericPluginProcessor::isSilent(const float* const* channels, int count, int frames) {
    for (int c = 0; c < count; ++c)
        for (int i = 0; i < frames; ++i)
            if (!(std::fabs(channels[c][i]) <= kSilenceThreshold)) return false;
    return true;
}

// The bypass reset waits for the next piece. Queued changes are applied here only outside a
// parameter batch.
void GenericPluginProcessor::reset() {
    graphResting_ = false;
    environment_->notify(wave::Environment::Reset);
    bypass_.resetPending = true;
    freePosition_ = 0.0;
    samplesSinceTransport_ = 0;
    if (batchDepth_.load() == 0) applyParameterChanges();
}

void GenericPluginProcessor::applyParameterChanges() {
    // Most calls bring nothing: one load answers that, where a pop takes the full protocol.
    if (parameterChanges_.empty()) return;
    ParameterChange change{};
    if (!parameterChanges_.pop(change)) return;
    // One batch: the graph reacts once to everything a preset or a state brings. A jump or a reset applies
    // to the values before it, so the batch is completed first.
    graphResting_ = false;
    beginAppliedChanges();
    do {
        // Negative indices are jump or reset records, not parameters.
        if (change.index >= 0) {
            if (AbstractPluginParameter* p = parameter(change.index)) p->notifyListeners(change.value);
            parameterApplied(change.index);
        } else {
            endAppliedChanges();
            if (change.index == kJumpRecord) environment_->notify(wave::Environment::ParameterJump);
            if (change.index == kResetRecord) environment_->notify(wave::Environment::Reset);
            beginAppliedChanges();
        }
    } while (parameterChanges_.pop(change));
    endAppliedChanges();
}

void GenericPluginProcessor::beginAppliedChanges() {
    for (auto& ch : channels_)
        ch->beginChanges();
}

void GenericPluginProcessor::endAppliedChanges() {
    for (auto& ch : channels_)
        ch->endChanges();
}

void GenericPluginProcessor::parameterApplied(int index) {
    for (auto& ch : channels_)
        ch->parameterChanged(index);
    // The MIDI-state value is rounded to its option index.
    if (index == midiStateParameter_) {
        const int previous = midiState_;
        midiState_ = int(std::lround(parameterValue(index)));
        // Held notes are released when MIDI is switched off, not again on every later apply.
        if (midiState_ == int(MidiState::Disabled) && previous != midiState_) allNotesOff();
    }
}

// Each channel updates for the new rate.
void GenericPluginProcessor::sampleRateChanged() {
    for (auto& ch : channels_)
        ch->sampleRateChanged();
}
