// The performance, its render through the CLAP ABI and on the in-process processor, and the spectral
// comparison of two renders.
#include "tools/contactsheet/Performance.h"

#include "midi/MidiMessage.h"
#include "product/LumenorProcessor.h"
#include "tools/claphost/PluginInstance.h"
#include "tools/render/DemoSignal.h"
#include "tools/render/ParameterLookup.h"
#include "tools/render/PluginPreset.h"
#include "tools/render/PortLayout.h"
#include "tools/render/Renderer.h"
#include "tools/render/Spectrum.h"
#include "tools/render/Transport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace library {

namespace {

// Used for the kick's sine and for the bend, controller and pad waves.
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Frames per process call, both for the CLAP render and for sourceMotion's in-process loop.
constexpr uint32_t kBlockSize = 512;
// At 0.02 s there are 50 steps per second, so a 4-second performance sends 200 wheel, bend,
// pressure and controller messages of each kind.
constexpr double kControlInterval = 0.02; // seconds between controller messages

// Scales 0..1 to a 7-bit MIDI value with rounding and clamps it: 0.5 gives lround(63.5) = 64, and
// values outside the unit range land on 0 or 127.
uint8_t midiByte(double unit) {
    return uint8_t(std::clamp(std::lround(unit * 127.0), 0L, 127L));
}

// 0 → 1 → 0 over the whole performance.
double triangle(double t, double seconds) {
    // At the midpoint x = 0.5 the second branch gives 2 - 1 = 1, the peak.
    const double x = t / seconds;
    return x < 0.5 ? 2.0 * x : 2.0 - 2.0 * x;
}

} // namespace

// Builds the side-chain kick: the phase restarts on every beat via fmod, so at 120 BPM each 0.5 s
// beat is a 55 Hz sine under exp(-9t), fading to about 1 % by the next beat. Every channel gets an
// identical copy, and the frame count is truncated.
AudioData sideChainSignal(double sampleRate, double seconds, int channels) {
    AudioData audio;
    audio.sampleRate = sampleRate;
    const std::size_t frames = std::size_t(seconds * sampleRate);
    std::vector<float> kick(frames);
    const double beat = 60.0 / kTempo;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = std::fmod(double(i) / sampleRate, beat);
        kick[i] = float(0.8 * std::sin(kTwoPi * 55.0 * t) * std::exp(-9.0 * t));
    }
    audio.channels.assign(std::size_t(channels), kick);
    return audio;
}

std::vector<PerformanceEvent> performanceEvents(const PresetFacts& facts, double sampleRate, double seconds) {
    std::vector<PerformanceEvent> events;
    // Converts seconds to a rounded frame index: 0.1 s at 44100 Hz is frame 4410.
    auto at = [&](double t) { return uint64_t(std::llround(t * sampleRate)); };
    auto midi = [&](double t, uint8_t status, uint8_t data1, uint8_t data2) {
        PerformanceEvent event;
        event.frame = at(t);
        event.midi[0] = status;
        event.midi[1] = data1;
        event.midi[2] = data2;
        events.push_back(event);
    };

    // A note every half second, each held for 350 ms: a phrase over two octaves with changing touch.
    static constexpr int kKeys[] = {48, 55, 60, 67, 64, 72, 57, 52};
    static constexpr int kVelocities[] = {100, 64, 120, 40, 90, 127, 70, 55};
    int note = 0;
    // Only notes whose note-off falls before the end are sent; over 4 s the onsets run 0.1, 0.6, …
    // 3.6, eight notes, one pass through kKeys.
    for (double t = 0.1; t + 0.35 < seconds; t += 0.5, ++note) {
        const int key = kKeys[note % 8];
        // 0x90 and 0x80 are note-on and note-off on MIDI channel 1; the note-off comes 0.35 s
        // after the note-on.
        midi(t, 0x90, uint8_t(key), uint8_t(kVelocities[note % 8]));
        midi(t + 0.35, 0x80, uint8_t(key), 0);
    }
    // The wheel up and down once, the bend swinging, the pressure rising against the wheel, and every
    // controller of the preset on a slow wave of its own.
    for (double t = 0.0; t < seconds; t += kControlInterval) {
        // Controller 1 (the mod wheel) follows the triangle: 0 at the start, 127 at the midpoint,
        // back to 0 at the end.
        midi(t, 0xB0, 1, midiByte(triangle(t, seconds)));
        // Bend swings 8192 ± 8000 with a 2-second period; at t = 0.5 s it is 16192, sent as LSB
        // 16192 & 0x7F = 64 and MSB 16192 >> 7 = 126.
        const int bend = std::clamp(int(std::lround(8192.0 + 8000.0 * std::sin(kTwoPi * t / 2.0))), 0, 16383);
        midi(t, 0xE0, uint8_t(bend & 0x7F), uint8_t(bend >> 7));
        // Channel pressure is the wheel inverted: 127 at both ends, 0 at the midpoint.
        midi(t, 0xD0, midiByte(1.0 - triangle(t, seconds)), 0);
        // Each of the preset's controllers rides a 2-second raised cosine, shifted by i radians so
        // that they do not move together.
        for (std::size_t i = 0; i < facts.controllers.size(); ++i)
            midi(t, 0xB0, uint8_t(facts.controllers[i]),
                 midiByte(0.5 - 0.5 * std::cos(kTwoPi * t / 2.0 + double(i))));
    }
    // The pads circle around where the preset put them.
    for (std::size_t i = 0; i < facts.xyParameters.size(); ++i) {
        const int id = facts.xyParameters[i];
        // The pad's stored value is its centre; an id outside facts.values, including a negative
        // one, centres the circle on 0.
        const double rest = id >= 0 && std::size_t(id) < facts.values.size() ? facts.values[std::size_t(id)] : 0.0;
        // Pad positions are sent twice as often as controller messages, every 0.01 s.
        for (double t = 0.0; t < seconds; t += kControlInterval / 2.0) {
            PerformanceEvent event;
            event.frame = at(t);
            event.isParameter = true;
            event.parameter = id;
            // Moves ±0.7 around the rest position, clamped to -1..1, with each pad 1.3 rad further
            // along the same 2-second wave.
            event.value = std::clamp(rest + 0.7 * std::sin(kTwoPi * t / 2.0 + 1.3 * double(i)), -1.0, 1.0);
            events.push_back(event);
        }
    }
    // Events are generated group by group, not in time order; the stable sort orders them by frame
    // while keeping generation order within a frame, so notes precede controllers, which precede
    // pad moves.
    std::stable_sort(events.begin(), events.end(),
                     [](const PerformanceEvent& a, const PerformanceEvent& b) { return a.frame < b.frame; });
    return events;
}

// Loads the module once, takes the id of its first descriptor, and creates one host that every
// later render shares. Returns null if the load fails (with error from the load) or if there is no
// descriptor with an id.
std::unique_ptr<LibraryRenderer> LibraryRenderer::create(const std::string& pluginPath, std::string& error) {
    auto renderer = std::unique_ptr<LibraryRenderer>(new LibraryRenderer);
    renderer->module_ = claphost::PluginModule::load(pluginPath, error);
    if (!renderer->module_) return nullptr;
    const clap_plugin_descriptor_t* descriptor = renderer->module_->descriptor(0);
    if (!descriptor || !descriptor->id) {
        error = pluginPath + " offers no plug-in";
        return nullptr;
    }
    renderer->pluginId_ = descriptor->id;
    renderer->host_ = std::make_unique<claphost::Host>();
    return renderer;
}

// Each call creates and initialises a fresh instance, so no state from an earlier preset carries
// into this render.
bool LibraryRenderer::render(const std::string& presetPath, const PresetFacts& facts, const RenderSetup& setup,
                             Output& output, std::string& error) {
    std::unique_ptr<claphost::PluginInstance> instance =
        claphost::PluginInstance::create(*module_, *host_, pluginId_, error);
    if (!instance) return false;
    if (!instance->init()) {
        error = "the plug-in failed to initialise";
        return false;
    }
    if (!selectLayout(*instance, uint32_t(setup.channels), error)) return false;

    // The host's preset reports accumulate across renders; the count taken here limits loadErrors
    // to reports from this load.
    const std::size_t reportsBefore = host_->presetReports().size();
    const bool loaded = loadPluginPreset(*instance, presetPath, error);
    // Runs the host's pending main-thread work before the reports are copied. loadErrors is filled
    // even when the load fails.
    host_->pumpMainThread();
    const std::vector<claphost::Host::PresetReport> reports = host_->presetReports();
    output.loadErrors.clear();
    for (std::size_t i = reportsBefore; i < reports.size(); ++i)
        if (!reports[i].loaded) output.loadErrors.push_back(reports[i].message);
    if (!loaded) return false;

    EventSchedule schedule;
    // Slot indexes are 0-based and the parameter names are 1-based, so slot 0 maps to "Slot 1
    // Bypassed". Each is set to 1.0 at frame 0, before any performance event, and a missing name
    // fails the render.
    if (setup.slotsBypassed) {
        const ParameterLookup lookup(*instance);
        for (const PresetFacts::Slot& slot : facts.slots) {
            const ParameterInfo* bypass =
                lookup.find("Slot " + std::to_string(slot.index + 1) + " Bypassed", error);
            if (!bypass) return false;
            schedule.paramValue(0, bypass->id, 1.0, bypass->cookie);
        }
    }
    // XY pad moves become parameter values (sent without a cookie); everything else becomes a MIDI
    // event.
    for (const PerformanceEvent& event : performanceEvents(facts, setup.sampleRate, setup.seconds)) {
        if (event.isParameter)
            schedule.paramValue(event.frame, clap_id(event.parameter), event.value);
        else
            schedule.midi(event.frame, 0, event.midi[0], event.midi[1], event.midi[2]);
    }

    // The demo signal is adapted to the layout chosen above, and the side chain gets the same
    // channel count.
    const AudioData input = withChannels(makeDemoSignal(setup.sampleRate, setup.seconds), uint32_t(setup.channels));
    const AudioData sideChain = sideChainSignal(setup.sampleRate, setup.seconds, setup.channels);
    Renderer renderer(*instance, kBlockSize, Transport(kTempo));
    // Before each block the renderer asks the schedule for the events between start and start +
    // frames.
    renderer.setEventSource([&schedule](uint64_t start, uint32_t frames, claphost::InputEventList& events) {
        schedule.fill(start, frames, events);
    });
    Renderer::Result result;
    const bool rendered = renderer.render(input, &sideChain, result, error);
    // Main-thread work queued during processing runs before the instance is destroyed;
    // output.audio is set even when the render failed.
    host_->pumpMainThread();
    output.audio = std::move(result.output);
    return rendered;
}

// Plays the same performance on an in-process processor, block by block, and records each
// modulating source's smallest and largest display value after every block; the result is max
// minus min per source. With no frames at all the map comes back empty.
std::map<int, float> sourceMotion(const PresetFacts& facts, double sampleRate, double seconds) {
    auto processor = GenericPluginProcessor::create<LumenorProcessor>(1);
    processor->environment().setSampleRate(float(sampleRate));
    processor->beginParameterBatch();
    // Stored values beyond the processor's parameter count are skipped; the batch applies them
    // together before the reset.
    for (std::size_t id = 0; id < facts.values.size() && int(id) < processor->parameterCount(); ++id)
        processor->parameter(int(id))->setValue(facts.values[id], 1);
    processor->endParameterBatch();
    processor->queueAllParameters();
    processor->reset();

    const AudioData input = makeDemoSignal(sampleRate, seconds);
    const AudioData sideChain = sideChainSignal(sampleRate, seconds, 2);
    const std::vector<PerformanceEvent> events = performanceEvents(facts, sampleRate, seconds);
    const std::size_t frames = input.frameCount();
    std::vector<float> left(kBlockSize), right(kBlockSize);
    std::map<int, std::pair<float, float>> range;
    std::size_t next = 0;
    for (std::size_t start = 0; start < frames; start += kBlockSize) {
        const int count = int(std::min<std::size_t>(kBlockSize, frames - start));
        // The beat position is the block start in seconds × tempo / 60: start 22050 at 44100 Hz is
        // 0.5 s, beat 1.
        processor->setTransport(float(kTempo), float(double(start) / sampleRate * kTempo / 60.0),
                                int64_t(start), true);
        // next carries over between blocks and events are in frame order, so each is delivered
        // once, with MIDI offset inside the block and parameter values applied at the block start
        // rather than at their exact frame.
        for (; next < events.size() && events[next].frame < start + std::size_t(count); ++next) {
            const PerformanceEvent& event = events[next];
            if (event.isParameter)
                processor->parameter(event.parameter)->setValue(float(event.value), 1);
            else
                processor->pushMidi(MidiMessage{event.midi[0], event.midi[1], event.midi[2], 0,
                                                int32_t(event.frame - start)});
        }
        // Four input channels in a fixed order: the two main demo channels, then the two
        // side-chain channels.
        const float* inputs[4] = {input.channels[0].data() + start, input.channels[1].data() + start,
                                  sideChain.channels[0].data() + start, sideChain.channels[1].data() + start};
        float* outputs[2] = {left.data(), right.data()};
        uint32_t status = 0;
        processor->process(inputs, 4, outputs, 2, count, status);
        for (const int source : facts.sources) {
            const float value = processor->sourceDisplayValue(source);
            // The first reading of a source seeds both its minimum and its maximum.
            auto [entry, fresh] = range.try_emplace(source, value, value);
            entry->second.first = std::min(entry->second.first, value);
            entry->second.second = std::max(entry->second.second, value);
        }
    }
    std::map<int, float> motion;
    for (const auto& [source, extent] : range)
        motion[source] = extent.second - extent.first;
    return motion;
}

// Returns 0 when either render has no channels or their lengths differ. The 25 ms columns give 160
// for 4 s. Bands are third-octave bands from 40 Hz upward while the lower edge stays below 16 kHz,
// which makes 26 of them.
double spectralDifferenceDb(const AudioData& a, const AudioData& b) {
    const std::size_t channels = std::min(a.channels.size(), b.channels.size());
    if (channels == 0 || a.frameCount() != b.frameCount()) return 0.0;
    const std::size_t columns = std::max<std::size_t>(1, std::size_t(double(a.frameCount()) / a.sampleRate / 0.025));
    double sum = 0.0;
    std::size_t cells = 0;
    for (std::size_t channel = 0; channel < channels; ++channel) {
        const Spectrogram first = Spectrogram::compute(a.channels[channel], a.sampleRate, columns);
        const Spectrogram second = Spectrogram::compute(b.channels[channel], b.sampleRate, columns);
        for (std::size_t column = 0; column < columns; ++column)
            for (double low = 40.0; low < 16000.0; low *= std::exp2(1.0 / 3.0)) {
                const double high = low * std::exp2(1.0 / 3.0);
                // Levels are floored at -100 dB so that silence in one render adds a bounded
                // difference instead of an unbounded one.
                const double x = std::max(first.levelDb(column, low, high), -100.0);
                const double y = std::max(second.levelDb(column, low, high), -100.0);
                // Cells where both renders are below -70 dB are left out of both sum and count, so
                // quiet noise does not dilute the mean; if every cell is left out, the result is
                // 0.
                if (std::max(x, y) < -70.0) continue;
                sum += std::fabs(x - y);
                ++cells;
            }
    }
    return cells == 0 ? 0.0 : sum / double(cells);
}

} // namespace library
