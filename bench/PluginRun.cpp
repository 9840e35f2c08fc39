/*
 * Drives a CLAP plug-in the way a host does, for the benchmarks. The constructor loads the module
 * and creates the first plug-in it describes. It initialises that plug-in, applies the settings
 * and activates it. It also prepares 64 blocks of input per channel, so block() only moves
 * pointers and makes one process call. The input, side-chain and output buses point at buffers
 * that live as long as the object. The transport is a playing 120 BPM timeline that block()
 * advances after each call.
 */
#include "PluginRun.h"

#include "Scenarios.h"

#include "tools/claphost/InputEventList.h"
#include "tools/claphost/OutputEventList.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

PluginRun::PluginRun(const Settings& settings, uint32_t blockSize, bool silent)
    : PluginRun(settings, blockSize, silent ? Input::FlaggedSilence : Input::Music) {}

PluginRun::PluginRun(const Settings& settings, uint32_t blockSize, Input input)
    : blockSize_(blockSize), kind_(input) {
    std::string error;
    // LUMENOR_CLAP names another build of the plug-in to measure (an earlier one, for a comparison).
    const char* path = std::getenv("LUMENOR_CLAP");
    // An empty LUMENOR_CLAP falls back to the built path, just as an unset one does.
    module_ = claphost::PluginModule::load(path != nullptr && *path != 0 ? path : LUMENOR_CLAP_PATH, error);
    if (!module_) throw std::runtime_error(error);
    instance_ = claphost::PluginInstance::create(*module_, host_, module_->descriptor(0)->id, error);
    // set() runs before activate, so the settings are already in place for the first process call.
    if (!instance_ || !instance_->init()) throw std::runtime_error("the plug-in failed to start: " + error);
    set(settings);
    // Activated at 48 kHz for any block of 1 to blockSize_ frames.
    if (!instance_->activate(rate, 1, blockSize_) || !instance_->startProcessing())
        throw std::runtime_error("the plug-in failed to activate");
    for (int c = 0; c < 2; ++c) {
        music_[c].resize(blockSize_ * musicBlocks);
        scenarios::Input signal(c);
        for (float& v : music_[c]) {
            // Only NoiseSaw takes the scenarios' signal; every other kind fills music_ with the
            // noise below.
            if (kind_ == Input::NoiseSaw) {
                v = signal.next();
                continue;
            }
            // One generator state runs through both channels, so channel 1 continues channel 0's
            // sequence instead of repeating it.
            noise_ = noise_ * 1664525u + 1013904223u;
            // noise_ >> 8 keeps 24 bits (0 to 16777215); divided by 8388608 that is 0 to 2, minus
            // 1 gives -1 to 1, so samples lie within ±0.3.
            v = 0.3f * (static_cast<float>(noise_ >> 8) / 8388608.0f - 1.0f);
        }
    }
    for (int c = 0; c < 2; ++c) {
        input_[c].assign(blockSize_, 0.0f);
        side_[c].assign(blockSize_, 0.0f);
        output_[c].assign(blockSize_, 0.0f);
        // The side and output pointers stay on these buffers; block() may repoint the input ones
        // into music_.
        inputPointers_[c] = input_[c].data();
        sidePointers_[c] = side_[c].data();
        outputPointers_[c] = output_[c].data();
    }
    std::memset(&transport_, 0, sizeof transport_);
    transport_.header.size = sizeof transport_;
    transport_.header.type = CLAP_EVENT_TRANSPORT;
    transport_.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    transport_.tempo = 120.0;
}

PluginRun::~PluginRun() {
    // Only an instance that was created is stopped and deactivated.
    if (instance_) {
        instance_->stopProcessing();
        instance_->deactivate();
    }
}

void PluginRun::set(const Settings& settings) {
    claphost::InputEventList events;
    for (const auto& [name, text] : settings) {
        const clap_id id = find(name);
        // The plug-in converts the text itself, so it must match the plug-in's own value format.
        // All values go in one flush, and the plug-in's output events are dropped.
        const std::optional<double> value = instance_->textToValue(id, text);
        if (!value) throw std::runtime_error(std::string("cannot read '") + text + "' for " + name);
        events.paramValue(0, id, *value);
    }
    claphost::OutputEventList ignored;
    instance_->flushParams(events, ignored);
}

std::vector<uint8_t> PluginRun::saveState() const {
    auto state = instance_->saveState();
    if (!state) throw std::runtime_error("the plug-in did not save its state");
    return *state;
}

void PluginRun::loadState(const std::vector<uint8_t>& state) {
    if (!instance_->loadState(state)) throw std::runtime_error("the plug-in refused its own state");
}

void PluginRun::block() {
    const bool silent = kind_ == Input::FlaggedSilence || kind_ == Input::UnflaggedSilence;
    // The silent kinds leave the input pointers on input_, which stays zero.
    if (!silent) {
        for (int c = 0; c < 2; ++c)
            inputPointers_[c] = music_[c].data() + blockSize_ * next_;
        // Cycles through the 64 prepared stretches, so the input repeats every 64 blocks.
        next_ = (next_ + 1) % musicBlocks;
    }
    // Hosts flag silent buffers as constant (most of them).
    const uint64_t silence = kind_ == Input::FlaggedSilence ? 0x3 : 0;
    // The side chain is always zeros flagged constant on both channels (0x3).
    const claphost::PluginInstance::AudioBus inputs[2] = {{inputPointers_, silence}, {sidePointers_, 0x3}};
    const claphost::PluginInstance::AudioBus outputs[1] = {{outputPointers_}};
    claphost::PluginInstance::ProcessRequest request;
    request.frameCount = blockSize_;
    request.inputs = inputs;
    request.outputs = outputs;
    request.transport = &transport_;
    const auto result = instance_->process(request);
    benchmark::DoNotOptimize(result.status);
    // At 120 BPM a block lasts blockSize/rate seconds, at 2 beats per second. For example, 256
    // frames are 0.00533 s, or 0.01067 beats, scaled to CLAP beat time.
    transport_.song_pos_beats += static_cast<clap_beattime>(blockSize_ / rate * 2.0 * CLAP_BEATTIME_FACTOR);
}

clap_id PluginRun::find(const char* name) const {
    for (uint32_t i = 0; i < instance_->paramCount(); ++i) {
        const auto info = instance_->paramInfo(i);
        // Compares the exact display name; the first parameter with that name wins.
        if (info && std::strcmp(info->name, name) == 0) return info->id;
    }
    throw std::runtime_error(std::string("no parameter ") + name);
}
