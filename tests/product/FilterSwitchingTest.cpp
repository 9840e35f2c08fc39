// Switching a filter's configuration while audio plays: slope, characteristic and slot activation, in every
// routing mode and layout, with a sine and with pink noise. The largest sample-to-sample step around a
// switch may exceed the steady signal's own largest step only by what a smooth transition needs.
#include "product/LumenorProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// The sample rate given to the processor, also used to turn milliseconds into sample counts for
// the signal and the time windows.
constexpr float rate = 48000.0f;
constexpr int block = 256;

// Converts milliseconds to samples and rounds down to whole blocks, so every run() call covers
// exact blocks; for example 250 ms is 12000 samples, which becomes 46 blocks or 11776 samples, and
// 100 ms is 4800 samples, which becomes 4608.
int frames(float ms) {
    return static_cast<int>(ms * rate / 1000.0f) / block * block;
}

// A −6 dBFS 150 Hz sine (the right channel a quarter turn later, so that mid/side carries both), or pink
// noise from Kellet's filter over a fixed white sequence, independent per channel.
class Signal {
public:
    explicit Signal(bool noise) : noise_(noise) {}
    // Each channel keeps its own sample counter and noise state, so calling it channel by channel
    // per block gives the same per-channel sequence as any other interleaving.
    float next(int channel) {
        if (!noise_) {
            // The phase comes from the channel's own sample count; using double keeps the phase
            // exact over the long runs that measure() makes.
            const double phase = 2.0 * std::numbers::pi * 150.0 * static_cast<double>(n_[channel]++) / rate;
            return 0.5f * static_cast<float>(std::sin(phase + (channel == 1 ? 0.5 * std::numbers::pi : 0.0)));
        }
        Pink& p = pink_[channel];
        // A linear congruential step on an unsigned value, so it wraps modulo 2^32; fixed seeds
        // make every run give the same noise.
        p.seed = p.seed * 1664525u + 1013904223u;
        // The top 24 bits of the seed (0 to 16777215) divided by 2^23 give 0 to just under 2, so
        // white lies in [-1, 1).
        const float white = static_cast<float>(p.seed >> 8) / 8388608.0f - 1.0f;
        // Three one-pole sections with different decay factors, summed with part of the white
        // sample below; their state lives in the channel's Pink entry.
        p.b0 = 0.99765f * p.b0 + white * 0.0990460f;
        p.b1 = 0.96300f * p.b1 + white * 0.2965164f;
        p.b2 = 0.57000f * p.b2 + white * 1.0526913f;
        return 0.08f * (p.b0 + p.b1 + p.b2 + white * 0.1848f);
    }

private:
    // Per-channel noise state: the generator seed and the three filter memories, which start at
    // zero.
    struct Pink {
        unsigned seed;
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    };
    bool noise_;
    long n_[2] = {0, 0};
    // Different seeds keep the left and right noise independent, while the sine counters both
    // start at sample 0.
    Pink pink_[2] = {{12345u}, {987654u}};
};

// Owns a processor, its input signal and every output sample produced so far, plus the heap
// allocations counted inside process() calls.
struct Rig {
    std::unique_ptr<LumenorProcessor> p;
    Signal signal;
    std::vector<std::vector<float>> out;
    long allocations = 0;

    // The layout value goes straight to create(); the rest of the file treats 0 as mono and 1 as
    // stereo, so channelCount() decides how many output vectors are kept.
    Rig(int layout, bool noise) : p(GenericPluginProcessor::create<LumenorProcessor>(layout)), signal(noise) {
        p->environment().setSampleRate(rate);
        p->reset();
        out.resize(static_cast<std::size_t>(p->channelCount()));
    }
    FilterParameterSet& filter(int slot) { return *p->filters.typedSet(slot); }
    void set(AbstractPluginParameter& parameter, float internal) { parameter.setValue(internal, 1); }

    // Feeds blocks of fresh signal until count samples have been processed; count is rounded up to
    // whole blocks, and frames() already hands over multiples of block.
    void run(int count) {
        const int c = p->channelCount();
        std::vector<std::vector<float>> in(static_cast<std::size_t>(c), std::vector<float>(block));
        // The side-chain inputs stay at zero for the whole run.
        std::vector<std::vector<float>> side(static_cast<std::size_t>(c), std::vector<float>(block, 0.0f));
        std::vector<std::vector<float>> result(static_cast<std::size_t>(c), std::vector<float>(block));
        for (int start = 0; start < count; start += block) {
            std::vector<const float*> inputs;
            std::vector<float*> outputs;
            for (int ch = 0; ch < c; ++ch) {
                for (float& v : in[static_cast<std::size_t>(ch)])
                    v = signal.next(ch);
                inputs.push_back(in[static_cast<std::size_t>(ch)].data());
            }
            // process() receives every main input first and then one zero side-chain input per
            // channel, so it gets twice as many inputs as outputs.
            for (int ch = 0; ch < c; ++ch)
                inputs.push_back(side[static_cast<std::size_t>(ch)].data());
            for (int ch = 0; ch < c; ++ch)
                outputs.push_back(result[static_cast<std::size_t>(ch)].data());
            uint32_t status = 0;
            // The counter only spans the process() call, so the allocations of the test's own
            // vectors are not counted.
            allocationtest::Counter counter;
            p->process(inputs.data(), static_cast<int>(inputs.size()), outputs.data(), c, block, status);
            allocations += counter.count();
            for (int ch = 0; ch < c; ++ch)
                out[static_cast<std::size_t>(ch)].insert(out[static_cast<std::size_t>(ch)].end(),
                                                         result[static_cast<std::size_t>(ch)].begin(),
                                                         result[static_cast<std::size_t>(ch)].end());
        }
    }
};

// Largest |y[i] − y[i − 1]| for i in [from, to).
float largestStep(const std::vector<float>& y, int from, int to) {
    float step = 0.0f;
    // Starting at index 1 or later keeps y[i − 1] valid; an empty range returns 0.
    for (int i = std::max(from, 1); i < to; ++i)
        step = std::max(step, std::fabs(y[static_cast<std::size_t>(i)] - y[static_cast<std::size_t>(i - 1)]));
    return step;
}

using Change = std::function<void(Rig&)>;

// One scenario: setup and change are always called, and prelude may be nullptr, which measure()
// checks before calling it.
struct Case {
    const char* name;
    Change setup;   // before audio starts
    Change prelude; // some time before the measured switch (or nothing)
    Change change;  // the measured switch
};

// Sets every one of the four slots to the same slope value; the case names read 1, 2 and 3 as 12,
// 24 and 48.
void slopes(Rig& rig, int slope) {
    for (int slot = 0; slot < 4; ++slot)
        rig.set(rig.filter(slot).slope, static_cast<float>(slope));
}

void characteristics(Rig& rig, FilterCharacteristic c) {
    for (int slot = 0; slot < 4; ++slot)
        rig.set(rig.filter(slot).characteristic, static_cast<float>(c));
}

// Every filter with this characteristic and slope.
Change startAs(FilterCharacteristic c, int slope) {
    return [=](Rig& rig) {
        characteristics(rig, c);
        slopes(rig, slope);
    };
}

std::vector<Case> cases() {
    using C = FilterCharacteristic;
    const auto slope = [](int s) { return [s](Rig& rig) { slopes(rig, s); }; };
    const auto voicing = [](C c) { return [c](Rig& rig) { characteristics(rig, c); }; };
    // Sets a delay (unit value 10) on the listed slots; in the enable and slot-count cases these
    // are the slots that the measured change brings in.
    const auto delays = [](std::vector<int> slots) {
        return [slots](Rig& rig) {
            for (int slot : slots)
                rig.set(rig.filter(slot).delay, rig.filter(slot).delay.internalFromUnitValue(10.0f));
        };
    };
    const auto numActive = [](int n) {
        return [n](Rig& rig) { rig.set(rig.p->filters.numActiveParameter(), static_cast<float>(n)); };
    };
    const auto enabled = [](int slot, bool on) {
        return [slot, on](Rig& rig) { rig.set(rig.filter(slot).enabled, on ? 1.0f : 0.0f); };
    };
    // Everything off passes the input through untouched, which lets the graph rest until the change.
    const auto allOff = [](Rig& rig) {
        for (int slot = 0; slot < 4; ++slot)
            rig.set(rig.filter(slot).enabled, 0.0f);
    };
    // Takes a member pointer into LumenorParameters and resolves it on the processor, which
    // measure() also uses as a LumenorParameters.
    const auto unitValue = [](ModulationTargetParameter LumenorParameters::*which, float unit) {
        return [which, unit](Rig& rig) {
            ModulationTargetParameter& parameter = (*rig.p).*which;
            rig.set(parameter, parameter.internalFromUnitValue(unit));
        };
    };
    return {
        {"One 12 to 24", startAs(C::QuorvaneOne, 1), nullptr, slope(2)},
        {"One 24 to 48", startAs(C::QuorvaneOne, 2), nullptr, slope(3)},
        {"One 48 to 24", startAs(C::QuorvaneOne, 3), nullptr, slope(2)},
        {"One 48 to 12 to 48", startAs(C::QuorvaneOne, 3), slope(1), slope(3)},
        {"Hollow 12 to 48", startAs(C::Hollow, 1), nullptr, slope(3)},
        {"Clean 12 to 24", startAs(C::Clean, 1), nullptr, slope(2)},
        {"Clean 24 to 48", startAs(C::Clean, 2), nullptr, slope(3)},
        {"Clean 48 to 12 to 48", startAs(C::Clean, 3), slope(1), slope(3)},
        {"One to Clean", startAs(C::QuorvaneOne, 2), nullptr, voicing(C::Clean)},
        {"One to Smooth", startAs(C::QuorvaneOne, 2), nullptr, voicing(C::Smooth)},
        {"Hollow to Extreme", startAs(C::Hollow, 2), nullptr, voicing(C::Extreme)},
        {"Clean to One after One", startAs(C::QuorvaneOne, 3), voicing(C::Clean), voicing(C::QuorvaneOne)},
        {"Filter 1 Enabled", delays({0}), enabled(0, false), enabled(0, true)},
        {"Num Active 1 to 2", delays({1}), numActive(1), numActive(2)},
        {"Num Active 2 to 4", delays({0, 1, 2, 3}), numActive(2), numActive(4)},
        {"Filter 1 Enabled after a rest", allOff, nullptr, enabled(0, true)},
        {"Output Gain after a rest", allOff, nullptr, unitValue(&LumenorParameters::outputGain, 0.25f)},
        {"Mix after a rest", allOff, nullptr, unitValue(&LumenorParameters::mix, 0.0f)},
        {"Input Pan after a rest", allOff, nullptr, unitValue(&LumenorParameters::inputPan, 0.8f)},
    };
}

struct Result {
    float ratio = 0.0f;
    long allocations = 0;
};

// Runs one case and returns the largest ratio, over all channels, of the biggest step around the
// switch to the biggest step in the steady windows, together with every allocation counted during
// the run.
Result measure(const Case& c, int layout, RoutingMode mode, bool noise) {
    Rig rig(layout, noise);
    LumenorParameters& p = *rig.p;
    rig.set(p.routingMode, static_cast<float>(mode));
    // Baseline before the case's setup: all four slots enabled at 700 Hz (the unit value is log2
    // of the frequency) with peak 0.3, and two slots active.
    for (int slot = 0; slot < 4; ++slot) {
        FilterParameterSet& f = rig.filter(slot);
        rig.set(f.enabled, 1.0f);
        rig.set(f.freq, f.freq.internalFromUnitValue(std::log2(700.0f)));
        rig.set(f.peak, 0.3f);
    }
    rig.set(p.filters.numActiveParameter(), 2.0f);
    c.setup(rig);
    // The setup gets 11776 samples to settle before anything else happens.
    rig.run(frames(250.0f));
    if (c.prelude) {
        c.prelude(rig);
        rig.run(frames(250.0f));
    }
    // The steady window starts wherever the output ends at this point, which depends on whether a
    // prelude ran.
    const int steadyFrom = static_cast<int>(rig.out[0].size());
    // With the sine the pre-switch window is 4608 samples (100 ms); with noise it is 14336 (300
    // ms), so the noise's largest step is measured over a longer stretch.
    const int switchAt = steadyFrom + frames(noise ? 300.0f : 100.0f);
    rig.run(switchAt - steadyFrom);
    c.change(rig);
    rig.run(frames(noise ? 500.0f : 200.0f));
    // The transition window is the 4608 samples after the switch; everything after it, up to the
    // end of the 9472 or 23808 samples run after the change, counts as steady again.
    const int settled = switchAt + frames(100.0f);
    const int end = static_cast<int>(rig.out[0].size());

    Result result;
    // This total also includes the warm-up and prelude runs, so an allocation anywhere in the case
    // fails the test.
    result.allocations = rig.allocations;
    for (const std::vector<float>& y : rig.out) {
        // The steady reference is the larger of the stretch before the switch and the stretch
        // after it has settled, so a change that makes the signal louder is judged against its new
        // level.
        const float steady = std::max(largestStep(y, steadyFrom, switchAt), largestStep(y, settled, end));
        // Channels that carry almost nothing are skipped; if every channel is skipped, the ratio
        // stays 0 and passes.
        if (steady < 1e-4f) continue; // a channel that carries (next to) nothing
        result.ratio = std::max(result.ratio, largestStep(y, switchAt, settled) / steady);
    }
    return result;
}

TEST(FilterSwitching, SwitchesStayWithinTheSteadySignalsSteps) {
    const RoutingMode modes[] = {RoutingMode::Stereo, RoutingMode::PerChannel, RoutingMode::MidSide};
    // 19 cases, two layouts, three routing modes and two signals give 228 separate measurements,
    // each on a fresh processor.
    for (const Case& c : cases())
        for (int layout : {0, 1})
            for (RoutingMode mode : modes)
                for (bool noise : {false, true}) {
                    const Result r = measure(c, layout, mode, noise);
                    // Noise gets more headroom than the sine, as its steady largest step is itself
                    // a random peak.
                    const float limit = noise ? 2.0f : 1.5f;
                    EXPECT_LE(r.ratio, limit)
                        << c.name << ", " << (layout == 0 ? "mono" : "stereo") << ", mode "
                        << static_cast<int>(mode) << ", " << (noise ? "pink noise" : "sine");
                    EXPECT_EQ(r.allocations, 0) << c.name;
                }
}

// With everything off the graph rests: pieces copy the input exactly. A MIDI message in the middle of a call
// wakes it there, and the graph must read on from that sample, not from the start of the call.
TEST(FilterSwitching, ATransparentSetupRestsAndWakesWhereItStopped) {
    // Stereo layout with the sine: the check below reads exactly two channels.
    Rig rig(1, false);
    for (int slot = 0; slot < 4; ++slot)
        rig.set(rig.filter(slot).enabled, 0.0f);
    rig.run(frames(100.0f));
    ASSERT_TRUE(rig.p->graphResting());
    // A note-on whose last field is 131 (block / 2 + 3), which lands inside the next 256-sample
    // call rather than on its edge.
    rig.p->pushMidi({0x90, 60, 100, 0, block / 2 + 3});
    rig.run(block);
    rig.run(block);
    EXPECT_TRUE(rig.p->graphResting()); // and rests again
    // A fresh sine source repeats the exact input sequence, because each channel counts its own
    // samples from zero.
    Signal input(false);
    for (std::size_t i = 0; i < rig.out[0].size(); ++i)
        for (int ch = 0; ch < 2; ++ch) {
            const float expected = input.next(ch);
            // Exact equality: a resting graph, and the piece woken at sample 131, must pass the
            // input through bit for bit, including the samples before and after the wake.
            ASSERT_EQ(rig.out[static_cast<std::size_t>(ch)][i], expected) << "channel " << ch << ", sample " << i;
        }
    EXPECT_EQ(rig.allocations, 0);
}

} // namespace
