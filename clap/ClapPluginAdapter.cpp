/*
 * Connects one CLAP plug-in instance to the shared UnifiedPluginAdapter: the C callbacks in
 * clap_plugin_t recover the adapter from plugin_data and call its methods. init must run before
 * activate, which fails otherwise, and activate sizes the zero and scratch buffers that process
 * relies on. process maps the host's audio buffers onto the processor's input slots and output
 * channels, converts double-precision buffers through scratch channels, and cuts each block into
 * sub-blocks at parameter-value events so changes land on their sample. Edits from the editor or
 * the processor wait in the outgoing queue until process or flush hands them to the host's output
 * events.
 */
#include "clap/ClapPluginAdapter.h"

#include "clap/ClapExtensions.h"
#include "clap/ClapPluginEditor.h"
#include "persistence/BinaryMemoryReader.h"
#include "persistence/BinaryMemoryWriter.h"
#include "persistence/DisplayPreferences.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Whether every sample is zero (either sign); stops at the first one that is not.
bool isAllZero(const double* samples, uint32_t frames) {
    // Scalar version; -0.0 compares equal to 0.0, so either sign counts as zero.
    for (uint32_t i = 0; i < frames; ++i)
        if (samples[i] != 0.0) return false;
    return true;
}

// The same, four samples per test.
bool isAllZero(const float* samples, uint32_t frames) {
    // The mask clears the sign bit, so -0.0 counts as zero; ORing samples keeps any set bit, so
    // one nonzero sample leaves a nonzero lane.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    uint32_t i = 0;
    // Blocks of 32, then 16, then single samples: 100 frames run three blocks of 32 (96 frames),
    // no block of 16 and 4 single tests.
    for (; i + 32 <= frames; i += 32) {
        const __m128 any =
            _mm_or_ps(_mm_or_ps(_mm_or_ps(_mm_loadu_ps(samples + i), _mm_loadu_ps(samples + i + 4)),
                                _mm_or_ps(_mm_loadu_ps(samples + i + 8), _mm_loadu_ps(samples + i + 12))),
                      _mm_or_ps(_mm_or_ps(_mm_loadu_ps(samples + i + 16), _mm_loadu_ps(samples + i + 20)),
                                _mm_or_ps(_mm_loadu_ps(samples + i + 24), _mm_loadu_ps(samples + i + 28))));
        // Each of the four lanes is compared with integer zero; movemask gives 0xFFFF only when
        // all sixteen bytes compared equal, i.e. every lane was zero.
        if (_mm_movemask_epi8(
                _mm_cmpeq_epi32(_mm_castps_si128(_mm_and_ps(any, magnitude)), _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
    for (; i + 16 <= frames; i += 16) {
        const __m128 any =
            _mm_or_ps(_mm_or_ps(_mm_loadu_ps(samples + i), _mm_loadu_ps(samples + i + 4)),
                      _mm_or_ps(_mm_loadu_ps(samples + i + 8), _mm_loadu_ps(samples + i + 12)));
        if (_mm_movemask_epi8(
                _mm_cmpeq_epi32(_mm_castps_si128(_mm_and_ps(any, magnitude)), _mm_setzero_si128())) != 0xFFFF)
            return false;
    }
    for (; i < frames; ++i)
        if (samples[i] != 0.0f) return false;
    return true;
}

// Rates closer than this to the model's current rate count as unchanged in activate.
constexpr float kRateTolerance = 1.1920929e-7f;
// The smallest zero buffer: hosts that announce a tiny maximum still get whole sub-blocks.
constexpr uint32_t kMinimumZeroFrames = 1024;

ClapPluginAdapter* self(const clap_plugin_t* plugin) {
    return ClapPluginAdapter::from(plugin);
}

bool clapInit(const clap_plugin_t* plugin) {
    return self(plugin)->init();
}
void clapDestroy(const clap_plugin_t* plugin) {
    // destroy deletes the adapter; the destructor closes the editor, unregisters the timer and
    // destroys the halves.
    delete self(plugin);
}
bool clapActivate(const clap_plugin_t* plugin, double rate, uint32_t minFrames, uint32_t maxFrames) {
    return self(plugin)->activate(rate, minFrames, maxFrames);
}
void clapDeactivate(const clap_plugin_t* plugin) {
    self(plugin)->deactivate();
}
bool clapStartProcessing(const clap_plugin_t* plugin) {
    return self(plugin)->startProcessing();
}
void clapStopProcessing(const clap_plugin_t* plugin) {
    self(plugin)->stopProcessing();
}
void clapReset(const clap_plugin_t* plugin) {
    self(plugin)->reset();
}
clap_process_status clapProcess(const clap_plugin_t* plugin, const clap_process_t* process) {
    return self(plugin)->process(process);
}
const void* clapGetExtension(const clap_plugin_t* plugin, const char* id) {
    return self(plugin)->extension(id);
}
void clapOnMainThread(const clap_plugin_t* plugin) {
    self(plugin)->onMainThread();
}

// The wildcard fields are -1, so the change applies to every note, port, channel and key; the
// memset leaves time at 0, the start of the block.
clap_event_param_value_t makeParamValueEvent(int index, double value) {
    clap_event_param_value_t event;
    std::memset(&event, 0, sizeof event);
    event.header.size = sizeof(clap_event_param_value_t);
    event.header.type = CLAP_EVENT_PARAM_VALUE;
    event.param_id = static_cast<clap_id>(index);
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// Velocity 0.5 scales to 63.5 and truncates to 63; a note-on never falls below 1, since a MIDI
// note-on with velocity 0 means note-off.
uint8_t velocityByte(double velocity, bool noteOn) {
    // Hosts send velocities in 0..1; anything else, NaN included, is clamped before the conversion.
    double scaled = std::isfinite(velocity) ? std::clamp(velocity, 0.0, 1.0) * 127.0 : 0.0;
    if (noteOn) scaled = std::max(scaled, 1.0);
    return static_cast<uint8_t>(scaled);
}

} // namespace

// The constructor fills the CLAP function table; the outgoing queue is created with its initial
// and maximum node counts.
ClapPluginAdapter::ClapPluginAdapter(const clap_host_t* host, const clap_plugin_descriptor_t* descriptor,
                                     const PluginInstanceFactory& factory)
    : UnifiedPluginAdapter(factory), host_(host), outgoing_(kOutgoingInitialNodes, kOutgoingMaximumNodes) {
    plugin_.desc = descriptor;
    // from() reads this pointer back in every callback.
    plugin_.plugin_data = this;
    plugin_.init = clapInit;
    plugin_.destroy = clapDestroy;
    plugin_.activate = clapActivate;
    plugin_.deactivate = clapDeactivate;
    plugin_.start_processing = clapStartProcessing;
    plugin_.stop_processing = clapStopProcessing;
    plugin_.reset = clapReset;
    plugin_.process = clapProcess;
    plugin_.get_extension = clapGetExtension;
    plugin_.on_main_thread = clapOnMainThread;
}

ClapPluginAdapter::~ClapPluginAdapter() {
    // The editor is constructed with a reference to this adapter, so it goes first; the timer is
    // unregistered while host_ and timerId_ still hold, and only then are the halves destroyed.
    editor_.reset();
    if (hostTimers_ && timerId_ != CLAP_INVALID_ID && hostTimers_->unregister_timer)
        hostTimers_->unregister_timer(host_, timerId_);
    destroyHalves();
}

ClapPluginAdapter* ClapPluginAdapter::from(const clap_plugin_t* plugin) {
    return static_cast<ClapPluginAdapter*>(plugin->plugin_data);
}

bool ClapPluginAdapter::init() {
    // A repeated init is a successful no-op.
    if (initialised_) return true;
    createHalves();
    buildPortDescriptions();
    queryHostExtensions();
    // When the model has main-thread work it asks the host for an on_main_thread call, which
    // reaches onMainThread and dispatches the queued events.
    model_->setMainThreadWakeHandler([this] {
        if (host_ && host_->request_callback) host_->request_callback(host_);
    });
    initialised_ = true;
    return true;
}

void ClapPluginAdapter::queryHostExtensions() {
    // Each handle stays null when the host lacks the extension, and every use below checks for
    // that.
    hostThreadCheck_ = hostExtension<clap_host_thread_check_t>(CLAP_EXT_THREAD_CHECK);
    hostContextMenu_ = hostExtension<clap_host_context_menu_t>(CLAP_EXT_CONTEXT_MENU);
    hostParams_ = hostExtension<clap_host_params_t>(CLAP_EXT_PARAMS);
    hostState_ = hostExtension<clap_host_state_t>(CLAP_EXT_STATE);
    hostLatency_ = hostExtension<clap_host_latency_t>(CLAP_EXT_LATENCY);
    hostTrackInfo_ = hostExtension<clap_host_track_info_t>(CLAP_EXT_TRACK_INFO);
    // Track info and preset load fall back to their compat ids when the current ones are missing.
    if (!hostTrackInfo_) hostTrackInfo_ = hostExtension<clap_host_track_info_t>(CLAP_EXT_TRACK_INFO_COMPAT);
    hostPresetLoad_ = hostExtension<clap_host_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    if (!hostPresetLoad_)
        hostPresetLoad_ = hostExtension<clap_host_preset_load_t>(CLAP_EXT_PRESET_LOAD_COMPAT);
    if (model_->hasEditor()) {
        hostGui_ = hostExtension<clap_host_gui_t>(CLAP_EXT_GUI);
        // On X11 the editor's input is read on the host's main thread when the connection has events.
        hostPosixFd_ = hostExtension<clap_host_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT);
    }
    // Some hosts never call on_main_thread: a timer delivers main-thread work as well.
    hostTimers_ = hostExtension<clap_host_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
    // A failed registration leaves timerId_ invalid, so onTimer matches no timer and the
    // destructor skips unregistering.
    if (hostTimers_ && hostTimers_->register_timer &&
        !hostTimers_->register_timer(host_, kMainThreadTimerMs, &timerId_))
        timerId_ = CLAP_INVALID_ID;
}

// Two input ports, each as wide as the layout: with a stereo layout totalInputChannels_ is 4, and
// process places Main In at slots 0 and 1 and Sidechain In at slots 2 and 3.
void ClapPluginAdapter::buildPortDescriptions() {
    inputPorts_.clear();
    totalInputChannels_ = 0;
    // The tail is read here as well, so a layout change picks up the new processor's tail.
    tailSamples_ = processor_->tailSamples();
    const auto& layout = processor_->layout();
    channelsPerPort_ = layout.channelCount;
    inputPorts_.push_back(
        {"Main In", 0, CLAP_AUDIO_PORT_IS_MAIN, uint32_t(layout.channelCount), layout.portType});
    totalInputChannels_ += layout.channelCount;
    inputPorts_.push_back({"Sidechain In", 1, 0, uint32_t(layout.channelCount), layout.portType});
    totalInputChannels_ += layout.channelCount;
}

bool ClapPluginAdapter::activate(double sampleRate, uint32_t /*minFrames*/, uint32_t maxFrames) {
    if (!initialised_) return false;
    float rate = static_cast<float>(sampleRate);
    // A non-finite or non-positive rate falls back to the model's current rate.
    if (!std::isfinite(rate) || rate <= 0.0f) rate = model_->sampleRate();
    // The model hears only of a real change, while the processor's environment is set every time.
    if (std::fabs(rate - model_->sampleRate()) > kRateTolerance) model_->sampleRateChanged(rate);
    processor_->environment().setSampleRate(rate);
    // A host maximum of 256 frames gives 1024-frame buffers; a maximum of 4096 gives 4096.
    scratchFrames_ = std::max(maxFrames, kMinimumZeroFrames);
    zeroBuffer_.assign(scratchFrames_, 0.0f);
    // One scratch channel per input slot and per output channel, for hosts that pass double precision.
    scratch_.assign(size_t(scratchFrames_) * (kMaxInputChannels + kMaxOutputChannels), 0.0f);
    model_->activating();
    active_ = true;
    return true;
}

void ClapPluginAdapter::deactivate() {
    // Only the flag changes; the buffers stay allocated, and process then writes silence.
    active_ = false;
}

bool ClapPluginAdapter::startProcessing() {
    // Processing starts from a reset processor state.
    processor_->reset();
    processing_ = true;
    return true;
}

void ClapPluginAdapter::stopProcessing() {
    processing_ = false;
}

void ClapPluginAdapter::reset() {
    processor_->reset();
}

clap_process_status ClapPluginAdapter::process(const clap_process_t* process) {
    if (!process) return CLAP_PROCESS_CONTINUE;
    const uint32_t frames = process->frames_count;
    // Output channels are cleared from channel 0 up to each buffer's channel count.
    if (!active_) {
        // A host calling too early still gets every output sample written.
        for (uint32_t b = 0; process->audio_outputs && b < process->audio_outputs_count; ++b)
            clearChannels(process->audio_outputs[b], 0, frames);
        return CLAP_PROCESS_CONTINUE;
    }

    // Inputs: Main In then Sidechain In; whatever the host does not give reads from the zero buffer. A host
    // that passes double precision gets its samples converted piece by piece through the scratch buffers.
    const float* inputs[kMaxInputChannels];
    const double* wideInputs[kMaxInputChannels];
    float* outputs[kMaxOutputChannels];
    double* wideOutputs[kMaxOutputChannels];
    const int inputCount = std::min(processor_->inputCount(), kMaxInputChannels);
    bool inputSilent = true;
    bool usesScratch = false;
    // A null slot marks that the host gave no data for it.
    for (int slot = 0; slot < inputCount; ++slot) {
        inputs[slot] = nullptr;
        wideInputs[slot] = nullptr;
    }
    for (size_t port = 0; port < inputPorts_.size(); ++port) {
        // Ports beyond what the host passes leave their slots null; a port with neither data
        // pointer is skipped.
        if (!process->audio_inputs || port >= process->audio_inputs_count) break;
        const clap_audio_buffer_t& buffer = process->audio_inputs[port];
        if (!buffer.data32 && !buffer.data64) continue;
        // A port supplies no more channels than both the host's buffer and the port description
        // have.
        const uint32_t channels = std::min(buffer.channel_count, inputPorts_[port].channelCount);
        for (uint32_t i = 0; i < channels; ++i) {
            // slot = port × width + channel: with a stereo layout, sidechain channel 1 lands in
            // slot 3; slots past the processor's input count are dropped.
            const int slot = int(port) * channelsPerPort_ + int(i);
            if (slot >= inputCount) continue;
            // constant_mask has 64 bits, so channels from 64 on never count as constant; for a
            // constant channel the first sample decides silence.
            const bool constant = i < 64 && (buffer.constant_mask & (uint64_t(1) << i));
            bool silent = true;
            if (buffer.data32 && buffer.data32[i]) {
                inputs[slot] = buffer.data32[i];
                // Many hosts never flag silence: an unflagged buffer of zeros counts as silent too.
                silent = constant ? frames == 0 || inputs[slot][0] == 0.0f : isAllZero(inputs[slot], frames);
            } else if (!buffer.data32 && buffer.data64 && buffer.data64[i]) {
                wideInputs[slot] = buffer.data64[i];
                // The slot points at its scratch channel so it is not replaced by the zero buffer
                // below; the conversion itself happens per piece.
                inputs[slot] = scratchChannel(slot);
                usesScratch = true;
                silent = constant ? frames == 0 || wideInputs[slot][0] == 0.0
                                  : isAllZero(wideInputs[slot], frames);
            } else {
                continue;
            }
            // One non-silent channel makes the whole block non-silent; skipped channels do not
            // count.
            inputSilent = inputSilent && silent;
        }
    }
    for (int slot = 0; slot < inputCount; ++slot)
        if (!inputs[slot]) {
            inputs[slot] = zeroBuffer_.data();
            usesScratch = true;
        }

    int outputCount = 0;
    clap_audio_buffer_t* outputBuffer =
        (process->audio_outputs && process->audio_outputs_count > 0) ? &process->audio_outputs[0] : nullptr;
    if (outputBuffer && (outputBuffer->data32 || outputBuffer->data64)) {
        // Output channels are limited by kMaxOutputChannels, the host's channel count and the
        // processor's output count, whichever is least.
        const int hostChannels = int(std::min<uint32_t>(outputBuffer->channel_count, kMaxOutputChannels));
        outputCount = std::min(hostChannels, processor_->outputCount());
        for (int c = 0; c < outputCount; ++c) {
            if (outputBuffer->data32) {
                outputs[c] = outputBuffer->data32[c];
                wideOutputs[c] = nullptr;
            } else {
                wideOutputs[c] = outputBuffer->data64[c];
                // A null double pointer leaves the channel null, which the next loop turns into
                // the end of the usable channels.
                outputs[c] = wideOutputs[c] ? scratchChannel(kMaxInputChannels + c) : nullptr;
                usesScratch = true;
            }
        }
        // With channels 0, 1 and 2 and channel 1 null, outputCount becomes 1 and clearChannels
        // then zeroes from channel 1 on.
        for (int c = 0; c < outputCount; ++c)
            if (!outputs[c]) outputCount = c; // a missing channel pointer ends the usable channels
        // Channels the processor does not feed still get every sample written.
        clearChannels(*outputBuffer, uint32_t(outputCount), frames);
    }
    // With no output buffer the processor still runs, so its state follows the host's timeline.

    // Transport.
    float tempo = 120.0f;
    float beats = 0.0f;
    bool playing = false;
    if (const clap_event_transport_t* transport = process->transport) {
        if (transport->flags & CLAP_TRANSPORT_HAS_TEMPO) tempo = static_cast<float>(transport->tempo);
        if (transport->flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE)
            beats = static_cast<float>(double(transport->song_pos_beats) / double(CLAP_BEATTIME_FACTOR));
        playing = (transport->flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
    }
    processor_->setTransport(tempo, beats, process->steady_time, playing);

    // Sub-blocks end at parameter changes, and never run past the zero and scratch buffers when in use.
    const uint32_t pieceLimit = usesScratch ? scratchFrames_ : frames;
    subBlockStart_ = 0;
    eventReadIndex_ = 0;
    uint32_t silentStatus = GenericPluginProcessor::kOutputSilent;
    uint32_t start = 0;
    // The loop runs once even for zero frames, so events and transport still reach the processor;
    // the break below ends that single pass.
    while (start < frames || (start == 0 && frames == 0)) {
        subBlockStart_ = start;
        // translateEvents resumes at eventReadIndex_, applies values stamped at start and returns
        // the time of the next later value: with values at 0 and 100 in a 256-frame block the
        // pieces are 0–100 and 100–256.
        uint32_t end = translateEvents(process->in_events, frames);
        // A 4096-frame block with 1024-frame scratch buffers runs as at least four pieces.
        end = std::min(end, start + pieceLimit);
        const uint32_t length = end - start;
        // The processor may add kOutputSilent to status; the AND below keeps it only if every
        // piece reported it.
        uint32_t status = inputSilent ? GenericPluginProcessor::kInputSilent : 0;
        const float* pieceInputs[kMaxInputChannels];
        float* pieceOutputs[kMaxOutputChannels];
        for (int slot = 0; slot < inputCount; ++slot) {
            if (wideInputs[slot]) {
                float* scratch = scratchChannel(slot);
                for (uint32_t i = 0; i < length; ++i)
                    scratch[i] = static_cast<float>(wideInputs[slot][start + i]);
                pieceInputs[slot] = scratch;
            } else {
                // The zero buffer is never offset, since every position holds zero; host pointers
                // advance by start, and converted inputs begin at scratch position 0.
                pieceInputs[slot] = inputs[slot] == zeroBuffer_.data() ? inputs[slot] : inputs[slot] + start;
            }
        }
        for (int c = 0; c < outputCount; ++c)
            pieceOutputs[c] = wideOutputs[c] ? outputs[c] : outputs[c] + start;
        processor_->process(pieceInputs, inputCount, pieceOutputs, outputCount, int(length), status);
        for (int c = 0; c < outputCount; ++c)
            if (wideOutputs[c])
                for (uint32_t i = 0; i < length; ++i)
                    wideOutputs[c][start + i] = pieceOutputs[c][i];
        silentStatus &= status;
        if (frames == 0) break;
        start = end;
    }

    // The silence flag is written only when the host's channel count matches the processor's
    // outputs; all-silent marks the low 32 channels constant, otherwise none.
    if (outputBuffer && outputBuffer->channel_count == uint32_t(processor_->outputCount()))
        outputBuffer->constant_mask =
            (silentStatus & GenericPluginProcessor::kOutputSilent) ? 0xFFFFFFFFull : 0;

    // Edits queued during the block go out after the audio.
    drainOutgoing(process->out_events);
    return CLAP_PROCESS_CONTINUE;
}

float* ClapPluginAdapter::scratchChannel(int index) {
    // Channel index times scratchFrames_; input slots use indices below kMaxInputChannels, outputs
    // the indices after them.
    return scratch_.data() + size_t(index) * scratchFrames_;
}

void ClapPluginAdapter::clearChannels(const clap_audio_buffer_t& buffer, uint32_t first, uint32_t frames) {
    // Clears channels first up to the host's count; data32 takes precedence when both are present.
    for (uint32_t c = first; c < buffer.channel_count; ++c) {
        if (buffer.data32) {
            if (buffer.data32[c]) std::fill_n(buffer.data32[c], frames, 0.0f);
        } else if (buffer.data64 && buffer.data64[c]) {
            std::fill_n(buffer.data64[c], frames, 0.0);
        }
    }
}

uint32_t ClapPluginAdapter::translateEvents(const clap_input_events_t* events, uint32_t blockEnd) {
    // Without a usable event list the whole block is one piece.
    if (!events || !events->size || !events->get) return blockEnd;
    const uint32_t count = events->size(events);
    for (; eventReadIndex_ < count; ++eventReadIndex_) {
        const clap_event_header_t* header = events->get(events, eventReadIndex_);
        // Null headers and events outside the core space are skipped.
        if (!header || header->space_id != CLAP_CORE_EVENT_SPACE_ID) continue;
        const uint32_t time = header->time;
        // Offset from the current sub-block's start: a MIDI event at 130 in a piece starting at
        // 100 gets offset 30.
        const int32_t offset = int32_t(int64_t(time) - int64_t(subBlockStart_));
        switch (header->type) {
        case CLAP_EVENT_MIDI:
            // Each event is read only if its header size covers the full struct.
            if (header->size >= sizeof(clap_event_midi_t)) {
                const auto* midi = reinterpret_cast<const clap_event_midi_t*>(header);
                routeMidi(MidiMessage{midi->data[0], midi->data[1], midi->data[2], 0, offset});
            }
            break;
        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF:
            if (header->size >= sizeof(clap_event_note_t)) {
                const auto* note = reinterpret_cast<const clap_event_note_t*>(header);
                if (note->key < 0 || note->key > 127) break; // wildcard keys have no MIDI form
                const bool on = header->type == CLAP_EVENT_NOTE_ON;
                routeMidi(MidiMessage{uint8_t((on ? 0x90 : 0x80) | (note->channel & 15)), uint8_t(note->key),
                                      velocityByte(note->velocity, on), 0, offset});
            }
            break;
        case CLAP_EVENT_PARAM_VALUE:
            if (header->size >= sizeof(clap_event_param_value_t)) {
                // A value stamped at the piece's start is applied now; a later one stops the scan
                // without advancing eventReadIndex_, so the next call starts with it when its time
                // equals the new start.
                if (time == subBlockStart_) {
                    const auto* value = reinterpret_cast<const clap_event_param_value_t*>(header);
                    applyHostValue(value->param_id, value->value);
                } else if (time > subBlockStart_) {
                    return std::min(time, blockEnd);
                }
            }
            break;
        default:
            break;
        }
    }
    return blockEnd;
}

void ClapPluginAdapter::routeMidi(const MidiMessage& message) {
    // MIDI is dropped when the processor takes none.
    if (processor_->receivesMidi()) processor_->pushMidi(message);
}

void ClapPluginAdapter::applyHostValue(clap_id id, double value) {
    // Unknown ids and non-finite values are ignored; accepted values go to both model and
    // processor.
    if (id >= uint32_t(model_->parameterCount()) || !std::isfinite(value)) return;
    const int index = int(id);
    model_->setParameterValue(index, static_cast<float>(value), 1);
    processor_->setParameterValue(index, static_cast<float>(value), 1);
}

void ClapPluginAdapter::flush(const clap_input_events_t* in, const clap_output_events_t* out) {
    // The scan restarts from the first event with a block end of 0.
    eventReadIndex_ = 0;
    subBlockStart_ = 0;
    translateEvents(in, 0);
    drainOutgoing(out);
}

void ClapPluginAdapter::pushOutgoing(const clap_event_param_value_t& event) {
    outgoing_.push(event);
}

void ClapPluginAdapter::pushGesture(uint16_t type, int index) {
    // A gesture is stored in a param-value slot so the queue holds one event type; the header's
    // size is the gesture struct's, so the host reads only the gesture fields.
    clap_event_param_value_t slot;
    std::memset(&slot, 0, sizeof slot);
    slot.header.size = sizeof(clap_event_param_gesture_t);
    slot.header.type = type;
    slot.param_id = static_cast<clap_id>(index);
    pushOutgoing(slot);
}

void ClapPluginAdapter::drainOutgoing(const clap_output_events_t* out) {
    // Without an output list the edits wait for the next call that has one.
    if (!out || !out->try_push || outgoing_.empty()) return;
    clap_event_param_value_t event;
    while (outgoing_.pop(event))
        out->try_push(out, &event.header);
}

void ClapPluginAdapter::requestFlush() const {
    // Asks the host for a flush or process call, which empties the outgoing queue.
    if (hostParams_ && hostParams_->request_flush) hostParams_->request_flush(host_);
}

void ClapPluginAdapter::performEdit(int index, float value) {
    if (index < 0 || index >= model_->parameterCount()) return;
    model_->setParameterValue(index, value, 1);
    processor_->setParameterValue(index, value, 1);
    // The edit also goes to the host as a parameter-value event.
    pushOutgoing(makeParamValueEvent(index, value));
}

void ClapPluginAdapter::updateControllerMap() {
    // The recursive lock lets a thread that already holds it take it again.
    std::lock_guard<std::recursive_mutex> guard(adapterLock_);
    copyControllerMapToProcessor();
}

void ClapPluginAdapter::beginEdit(int index) {
    // The gesture is queued and the host asked for a flush so it arrives without waiting for
    // audio.
    pushGesture(CLAP_EVENT_PARAM_GESTURE_BEGIN, index);
    requestFlush();
}

void ClapPluginAdapter::endEdit(int index) {
    pushGesture(CLAP_EVENT_PARAM_GESTURE_END, index);
    requestFlush();
    // A finished edit is a change of the project, also for hosts that do not watch parameter events.
    if (hostState_ && hostState_->mark_dirty) hostState_->mark_dirty(host_);
}

void ClapPluginAdapter::sendMidiToProcessor(const MidiMessage& message) {
    std::lock_guard<std::recursive_mutex> guard(adapterLock_);
    routeMidi(message);
}

void ClapPluginAdapter::parametersChanged(int index) {
    // The processor follows the model even for a host that cannot hear about it.
    {
        std::lock_guard<std::recursive_mutex> guard(adapterLock_);
        // A negative index stands for all parameters: all are copied and the host rescans values;
        // otherwise the one parameter is edited and queued for the host.
        if (index < 0) {
            copyParametersToProcessor(index);
            if (hostParams_ && hostParams_->rescan) hostParams_->rescan(host_, CLAP_PARAM_RESCAN_VALUES);
        } else {
            performEdit(index, model_->parameterValue(index));
        }
    }
    requestFlush();
}

bool ClapPluginAdapter::saveState(const clap_ostream_t* stream) {
    if (!stream || !stream->write) return false;
    std::vector<uint8_t> bytes;
    if (!model_->saveHostState(bytes)) return false;
    // Hosts may take fewer bytes than offered: go on with the rest until a call takes nothing.
    for (size_t written = 0; written < bytes.size();) {
        const int64_t result = stream->write(stream, bytes.data() + written, bytes.size() - written);
        // A result larger than the remaining bytes counts as failure, like a result of zero or
        // less.
        if (result <= 0 || uint64_t(result) > bytes.size() - written) return false;
        written += size_t(result);
    }
    return true;
}

bool ClapPluginAdapter::loadState(const clap_istream_t* stream) {
    if (!stream || !stream->read) return false;
    std::vector<uint8_t> bytes;
    // Reads 2048-byte chunks until a read returns 0; more than kMaximumStateBytes in total fails
    // the load.
    uint8_t chunk[2048];
    for (;;) {
        const int64_t result = stream->read(stream, chunk, sizeof chunk);
        if (result == 0) break;
        if (result < 0 || uint64_t(result) > sizeof chunk) return false;
        if (bytes.size() + uint64_t(result) > kMaximumStateBytes) return false;
        bytes.insert(bytes.end(), chunk, chunk + result);
    }
    const int count = model_->parameterCount();
    // The values before the load are kept to detect whether the load changed any.
    std::vector<float> before(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        before[static_cast<size_t>(i)] = model_->parameterValue(i);
    if (!model_->loadHostState(bytes)) return false;
    bool valuesChanged = false;
    // The loop stops at the first difference.
    for (int i = 0; i < count && !valuesChanged; ++i)
        valuesChanged = model_->parameterValue(i) != before[static_cast<size_t>(i)];
    // The restore came from the host, so the model reports nothing itself: every value reaches the
    // processor as a jump. The host hears of values only when some changed (a session that opens must
    // stay unmodified), and a state load never marks its project dirty.
    {
        std::lock_guard<std::recursive_mutex> guard(adapterLock_);
        copyParametersToProcessor(-2);
        if (valuesChanged && hostParams_ && hostParams_->rescan)
            hostParams_->rescan(host_, CLAP_PARAM_RESCAN_VALUES);
    }
    requestFlush();
    return true;
}

bool ClapPluginAdapter::loadPresetFromLocation(uint32_t locationKind, const char* location,
                                               const char* loadKey) {
    // Only file locations are accepted; the load key is not used.
    if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_FILE || !location) return false;
    const ErrorResult result = model_->loadPresetFile(location, GenericPlugin::PresetOrigin::Host);
    if (hostPresetLoad_) {
        // Error code 0 means success, and the host hears loaded or on_error accordingly.
        if (result.errorCode() == 0) {
            if (hostPresetLoad_->loaded) hostPresetLoad_->loaded(host_, locationKind, location, nullptr);
        } else if (hostPresetLoad_->on_error) {
            hostPresetLoad_->on_error(host_, locationKind, location, nullptr, 0,
                                      result.errorMessage().c_str());
        }
    }
    (void)loadKey;
    return result.errorCode() == 0;
}

void ClapPluginAdapter::trackInfoChanged() {
    // Nothing is taken from the track; the host is asked only as long as no project location arrived.
    if (projectLocationReceived_ || !hostTrackInfo_ || !hostTrackInfo_->get) return;
    clap_track_info_t info{};
    hostTrackInfo_->get(host_, &info);
}

void ClapPluginAdapter::projectLocationChanged() {
    projectLocationReceived_ = true;
}

void ClapPluginAdapter::presetChanged(int flag) {
    if (flag == 0 && hostParams_) {
        // A preset chosen inside the plug-in: the host's preset browser shows it too.
        const std::string& path = model_->presetRecord().path;
        // Only a non-empty path is reported as loaded.
        if (hostPresetLoad_ && hostPresetLoad_->loaded && !path.empty())
            hostPresetLoad_->loaded(host_, CLAP_PRESET_DISCOVERY_LOCATION_FILE, path.c_str(), nullptr);
        requestFlush();
    }
    if (hostState_ && hostState_->mark_dirty) hostState_->mark_dirty(host_);
}

void ClapPluginAdapter::exchangeDisplayData() {
    std::lock_guard<std::recursive_mutex> guard(adapterLock_);
    exchange_.clear();
    BinaryMemoryWriter writer(exchange_);
    processor_->writeDisplayData(writer);
    BinaryMemoryReader reader(exchange_);
    model_->receiveDisplayData(reader);
}

void ClapPluginAdapter::programChange(int bank, int program) {
    // Bank and program travel as one number, bank × 256 + program: bank 2, program 5 gives 517.
    model_->postToMainThread(GenericPlugin::ProgramChangeEvent, int64_t(bank) * 256 + program);
}

void ClapPluginAdapter::controllerActivity(int number) {
    model_->postToMainThread(GenericPlugin::ControllerActivityEvent, number);
}

void ClapPluginAdapter::processorParameterChanged(int index) {
    // A change from the processor reaches model and host like an edit.
    performEdit(index, processor_->parameterValue(index));
}

const void* ClapPluginAdapter::extension(const char* id) const {
    return ClapExtensions::find(id, *this);
}

void ClapPluginAdapter::onMainThread() {
    if (model_) model_->dispatchMainThreadEvents();
}

void ClapPluginAdapter::onTimer(clap_id timerId) {
    // Only the adapter's own timer runs main-thread work and then the editor's tick.
    if (timerId != timerId_) return;
    if (model_) model_->dispatchMainThreadEvents();
    if (editor_) editor_->onTimer();
}

bool ClapPluginAdapter::createEditor() {
    if (!model_ || !model_->hasEditor()) return false;
    // An editor that already exists is kept.
    if (!editor_) editor_ = std::make_unique<ClapPluginEditor>(*this);
    return true;
}

void ClapPluginAdapter::destroyEditor() {
    editor_.reset();
}

void ClapPluginAdapter::onFileDescriptor(int fd) {
    if (model_) model_->dispatchMainThreadEvents();
    if (editor_) editor_->onFileDescriptor(fd);
}

std::unique_ptr<EditorView> ClapPluginAdapter::createEditorView() {
    return model_ ? factory_.createEditor(*model_) : nullptr;
}

int ClapPluginAdapter::graphicsAcceleration() const {
    return DisplayPreferences::process().graphicsAccelerationSetting();
}

bool ClapPluginAdapter::selectLayout(clap_id configId) {
    if (configId >= uint32_t(GenericPluginProcessor::kLayoutCount)) return false;
    if (active_) return false; // hosts may only change ports while the plug-in is inactive
    // The processor is replaced only for a different layout, keeping the model's sample rate; port
    // descriptions are rebuilt either way.
    if (int(configId) != model_->channelLayout()) {
        const float rate = model_->sampleRate();
        replaceProcessor(int(configId));
        processor_->environment().setSampleRate(rate);
    }
    buildPortDescriptions();
    return true;
}
