// The whole plug-in as a host runs it, for the benchmarks: loaded through the CLAP ABI from the built
// Lumenor.clap, 48 kHz stereo, a playing transport, parameters set by name and value text, and music-like
// noise (a different stretch every block) as input. The environment variable LUMENOR_CLAP loads another
// build instead.
#pragma once

#include "tools/claphost/Host.h"
#include "tools/claphost/PluginInstance.h"
#include "tools/claphost/PluginModule.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class PluginRun {
public:
    using Settings = std::vector<std::pair<const char*, const char*>>; // parameter name, value text

    static constexpr double rate = 48000.0;

    enum class Input {
        Music,           // noise, a different stretch every block
        NoiseSaw,        // the scenarios' noise plus saw (Scenarios.h), continuous over the run
        FlaggedSilence,  // zeros the host marks as constant
        UnflaggedSilence // zeros without the constant mark
    };

    // Throws std::runtime_error when the plug-in cannot be loaded, started or set.
    PluginRun(const Settings& settings, uint32_t blockSize, bool silent = false);
    PluginRun(const Settings& settings, uint32_t blockSize, Input input);
    ~PluginRun();

    // One process call of blockSize frames.
    void block();
    // Main thread, between blocks.
    void set(const Settings& settings);
    std::vector<uint8_t> saveState() const;
    void loadState(const std::vector<uint8_t>& state);

    uint32_t blockSize() const { return blockSize_; }
    const float* output(int channel) const { return output_[channel].data(); }
    claphost::PluginInstance& instance() { return *instance_; }

private:
    clap_id find(const char* name) const;

    std::unique_ptr<claphost::PluginModule> module_;
    claphost::Host host_;
    std::unique_ptr<claphost::PluginInstance> instance_;
    uint32_t blockSize_;
    static constexpr uint32_t musicBlocks = 64;
    std::vector<float> music_[2], input_[2], side_[2], output_[2];
    uint32_t next_ = 0;
    float* inputPointers_[2];
    float* sidePointers_[2];
    float* outputPointers_[2];
    clap_event_transport_t transport_;
    Input kind_ = Input::Music;
    unsigned noise_ = 1;
};
