// The performance every factory preset is heard with, so that each of its modulation sources has
// something to follow: the built-in demo signal at 120 beats per minute, a kick on every beat in the side
// chain, MIDI notes of changing key and velocity, the mod wheel, pitch bend, aftertouch and the preset's
// own controllers moving slowly, and the XY pads its slots use drawn around their stored positions.
// Rendered through the CLAP ABI (the plug-in as a host loads it), or in-process on the product's
// processor to watch its modulation sources' display values.
#pragma once

#include "tools/claphost/Host.h"
#include "tools/claphost/PluginModule.h"
#include "tools/contactsheet/PresetFacts.h"
#include "tools/render/AudioData.h"
#include "tools/render/EventSchedule.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace library {

inline constexpr double kTempo = 120.0;
inline constexpr double kSeconds = 4.0;

struct RenderSetup {
    double sampleRate = 44100.0;
    int channels = 2;
    bool slotsBypassed = false; // every modulating slot switched to "Bypassed" after the load
    double seconds = kSeconds;
};

// The side chain: a decaying 55 Hz kick on every beat.
AudioData sideChainSignal(double sampleRate, double seconds, int channels);

// A MIDI message or an XY position at a frame of the render.
struct PerformanceEvent {
    uint64_t frame = 0;
    bool isParameter = false;
    int parameter = 0; // id, for a parameter value
    double value = 0.0;
    uint8_t midi[3] = {};
};

// In time order.
std::vector<PerformanceEvent> performanceEvents(const PresetFacts& facts, double sampleRate, double seconds);

// Renders presets through a plug-in module loaded once.
class LibraryRenderer {
public:
    // Null with an error when the module does not load.
    static std::unique_ptr<LibraryRenderer> create(const std::string& pluginPath, std::string& error);

    struct Output {
        AudioData audio;
        std::vector<std::string> loadErrors; // what the plug-in reported as failed loads
    };
    // Loads the preset file through the preset-load extension and plays the performance through it.
    bool render(const std::string& presetPath, const PresetFacts& facts, const RenderSetup& setup,
                Output& output, std::string& error);

private:
    std::unique_ptr<claphost::PluginModule> module_;
    std::unique_ptr<claphost::Host> host_;
    std::string pluginId_;
};

// How far each modulating source's display value travelled over the performance (largest minus smallest),
// on the product's processor at this rate in stereo, by source number.
std::map<int, float> sourceMotion(const PresetFacts& facts, double sampleRate, double seconds = kSeconds);

// How different two renders of the same length sound: per channel, spectra every 25 ms in third-octave
// bands from 40 Hz to 16 kHz; the mean absolute level difference in dB over the cells where either is
// above -70 dBFS.
double spectralDifferenceDb(const AudioData& a, const AudioData& b);

} // namespace library
