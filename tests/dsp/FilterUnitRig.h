// Drives filter units directly, as their nodes do, for the filter tests: whole signals through one lane or
// four lanes, with coefficients per run chosen by the test.
#pragma once

#include "core/DenormalGuard.h"
#include "dsp/ParallelFilterUnit.h"
#include "wave/BasicBlock.h"
#include "wave/Environment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace filtertest {

using Response = GenericFilter::Response;
using Slope = GenericFilter::Slope;

// Per-run coefficient inputs handed to a unit; the default frequency 10 is 1024 Hz, with no peak
// and unit drive.
struct Setting {
    float frequency = 10.0f; // log2 Hz
    float peak = 0.0f;
    float drive = 1.0f;
};

// The setting of a lane for the run starting at sample `start` of the signal.
using Schedule = std::function<Setting(int lane, long start)>;

// Ignores lane and start, so every lane and run gets s.
inline Schedule constantSetting(Setting s) {
    return [s](int, long) { return s; };
}

inline float log2Hz(double hz) {
    return static_cast<float>(std::log2(hz));
}

// Sets both controls on the unit directly, with no node involved.
inline void configure(GenericFilter::FilterUnit& unit, Response response, Slope slope) {
    unit.response.assign(response);
    unit.slope.assign(slope);
}

// One lane through process, in blocks of the environment's size split into runs of runLength samples.
inline std::vector<float> runSingle(GenericFilter::ParallelFilterUnit& unit, const std::vector<float>& input,
                                    const Schedule& schedule, int runLength = 1024) {
    // Held for the whole call, so every block below is processed under it.
    DenormalGuard guard;
    std::vector<float> output(input.size());
    const int block = unit.environment->bufferSize();
    for (std::size_t position = 0; position < input.size(); position += static_cast<std::size_t>(block)) {
        // The last block is shorter when the input length is not a multiple of the buffer size.
        const int n =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), input.size() - position));
        // prepare comes before the run lengths and coefficients of each block are written.
        unit.prepare();
        int run = 0;
        // Splits the block into runs of runLength: with a 256-sample block and runLength 100 the
        // runs are 100, 100, 56, and the schedule is asked at position, position + 100 and
        // position + 200. With the default 1024 and a smaller buffer, each block is one run.
        for (int start = 0; start < n; start += runLength, ++run) {
            unit.runLengths.data[run] = std::min(runLength, n - start);
            // The schedule sees the run's start as an index into the whole signal, not into the
            // block.
            const Setting s = schedule(0, static_cast<long>(position) + start);
            unit.setCoefficients(run, s.frequency, s.peak, s.drive);
        }
        // One process call per block covers all of its runs.
        unit.process(input.data() + position, output.data() + position, n);
    }
    return output;
}

// Four lanes through processLanes with runs shared by all lanes; lanes from `active` on are marked unused, as
// a stereo filter leaves lanes 2 and 3 (their outputs are then undefined).
inline std::array<std::vector<float>, 4> runLanes(GenericFilter::ParallelFilterUnit& unit,
                                                  const std::array<std::vector<float>, 4>& inputs,
                                                  const Schedule& schedule, int runLength = 1024,
                                                  int active = 4) {
    DenormalGuard guard;
    wave::Environment& environment = *unit.environment;
    // Owned here for the call; the unit's laneInputs point into their data, so they must stay
    // alive through processLanes.
    std::array<std::unique_ptr<wave::BasicBlock<float>>, 4> blocks;
    for (auto& b : blocks)
        b = std::make_unique<wave::BasicBlock<float>>(environment);
    std::array<std::vector<float>, 4> outputs;
    // The length comes from lane 0; every lane's input is read for that many samples.
    const std::size_t length = inputs[0].size();
    for (auto& o : outputs)
        o.resize(length);
    const int block = environment.bufferSize();
    for (std::size_t position = 0; position < length; position += static_cast<std::size_t>(block)) {
        const int n =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), length - position));
        unit.prepare();
        for (int lane = 0; lane < 4; ++lane) {
            std::copy_n(inputs[static_cast<std::size_t>(lane)].begin() + static_cast<long>(position), n,
                        blocks[static_cast<std::size_t>(lane)]->data);
            unit.laneInputs[static_cast<std::size_t>(lane)] = blocks[static_cast<std::size_t>(lane)]->data;
        }
        int run = 0;
        // Runs are the same for all lanes, but each lane gets its own coefficients per run from
        // the schedule.
        for (int start = 0; start < n; start += runLength, ++run) {
            unit.runLengths.data[run] = std::min(runLength, n - start);
            for (int lane = 0; lane < 4; ++lane) {
                const Setting s = schedule(lane, static_cast<long>(position) + start);
                unit.computeCoefficients(lane, run, s.frequency, s.peak, s.drive);
            }
        }
        unit.laneCount = 4;
        for (int lane = 0; lane < 4; ++lane)
            unit.laneActive[static_cast<std::size_t>(lane)] = lane < active;
        unit.processLanes(n);
        // Outputs are read from the unit's own lane blocks after the pass.
        for (int lane = 0; lane < 4; ++lane)
            std::copy_n(unit.laneOutputs[static_cast<std::size_t>(lane)]->data, n,
                        outputs[static_cast<std::size_t>(lane)].begin() + static_cast<long>(position));
    }
    return outputs;
}

// The small-signal impulse response (scaled back to a unit impulse), from a reset unit.
inline std::vector<float> impulseResponse(GenericFilter::ParallelFilterUnit& unit, Setting setting,
                                          std::size_t length = 16384, float amplitude = 1e-3f) {
    // Reset first so no state from earlier runs leaks into the response.
    unit.reset();
    std::vector<float> input(length, 0.0f);
    // A small impulse keeps the unit in its small-signal range; dividing by the same amplitude
    // below gives the response to a unit impulse.
    input[0] = amplitude;
    std::vector<float> output = runSingle(unit, input, constantSetting(setting));
    for (float& v : output)
        v /= amplitude;
    return output;
}

inline std::vector<float> sine(double hz, double rate, std::size_t length, float amplitude = 0.5f) {
    std::vector<float> s(length);
    for (std::size_t i = 0; i < length; ++i)
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * 3.141592653589793 * hz * static_cast<double>(i) / rate));
    return s;
}

inline std::vector<float> noise(std::size_t length, unsigned seed, float amplitude = 0.5f) {
    std::vector<float> s(length);
    // The seed is scrambled by one multiply, then each sample takes one linear-congruential step;
    // unsigned arithmetic wraps modulo 2^32, and equal seeds give equal sequences.
    unsigned x = seed * 2654435761u + 1u;
    for (float& v : s) {
        x = x * 1664525u + 1013904223u;
        // x >> 8 keeps the top 24 bits, 0 to 16777215; dividing by 2^23 gives [0, 2) and the
        // subtraction [-1, 1), before scaling by amplitude.
        v = amplitude * (static_cast<float>(x >> 8) / 8388608.0f - 1.0f);
    }
    return s;
}

inline double rms(const std::vector<float>& s, std::size_t from = 0) {
    double sum = 0.0;
    for (std::size_t i = from; i < s.size(); ++i)
        sum += static_cast<double>(s[i]) * s[i];
    // An empty signal, or a start at or past the end, gives 0 rather than dividing by zero.
    return s.size() > from ? std::sqrt(sum / static_cast<double>(s.size() - from)) : 0.0;
}

inline bool allFinite(const std::vector<float>& s) {
    // True for an empty signal; false as soon as any sample is NaN or infinite.
    return std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); });
}

} // namespace filtertest
