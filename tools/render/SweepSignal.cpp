// The exponential sine sweep: the phase is the integral of a frequency that grows by the same ratio in
// equal times.
#include "tools/render/SweepSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// At 44.1 kHz the top is min(20000, 19845) = 19845 Hz; at 8 kHz it is 3600 Hz with the bottom
// still 20 Hz, and the bottom never exceeds half the top, so at least an octave is swept.
SweepRange sweepRange(double sampleRate) {
    SweepRange range;
    range.high = std::min(range.high, 0.45 * sampleRate);
    range.low = std::min(range.low, range.high / 2.0);
    return range;
}

AudioData makeSweepSignal(double sampleRate, double seconds) {
    constexpr double kLevel = 0.5; // -6 dBFS, as --help says
    constexpr double kFadeInSeconds = 0.005, kFadeOutSeconds = 0.02;
    const SweepRange range = sweepRange(sampleRate);
    const size_t frames = size_t(std::max(0.0, seconds) * sampleRate);
    // Kept above zero so the divisions below stay finite when seconds is 0 or negative, which
    // gives no frames.
    const double duration = std::max(seconds, 1e-9);
    const double growth = std::log(range.high / range.low);
    // The phase is 2π·low·T/ln(high/low)·(e^(t·ln(high/low)/T) − 1); its rate of change over 2π is
    // low·e^(t·ln(high/low)/T), which is low at t = 0 and high at t = T.
    const double phaseScale = 2.0 * std::numbers::pi * range.low * duration / growth;

    AudioData audio;
    audio.sampleRate = sampleRate;
    std::vector<float> channel(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        double gain = kLevel;
        const double fromEnd = duration - t;
        if (t < kFadeInSeconds) gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / kFadeInSeconds);
        if (fromEnd < kFadeOutSeconds)
            gain *= 0.5 - 0.5 * std::cos(std::numbers::pi * fromEnd / kFadeOutSeconds);
        channel[i] = float(gain * std::sin(phaseScale * (std::exp(t * growth / duration) - 1.0)));
    }
    audio.channels.assign(2, channel);
    return audio;
}
