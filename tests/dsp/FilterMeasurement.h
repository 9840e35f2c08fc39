// Frequency-response measurement for the filter tests: the response of a linear(ised) filter at any
// frequency from its impulse response, by direct evaluation of the discrete-time Fourier transform.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace filtertest {

// H(e^jω) of an impulse response at hz; the response must have died away within the samples given.
inline std::complex<double> responseAt(const std::vector<float>& impulse, double hz, double sampleRate) {
    const double w = 2.0 * std::numbers::pi * hz / sampleRate;
    const std::complex<double> step = std::polar(1.0, -w);
    std::complex<double> phasor = 1.0;
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < impulse.size(); ++n) {
        sum += static_cast<double>(impulse[n]) * phasor;
        phasor *= step;
        // Renormalise now and then so the rotation keeps unit length over long responses.
        if ((n & 4095) == 4095) phasor /= std::abs(phasor);
    }
    return sum;
}

inline double magnitudeDb(const std::vector<float>& impulse, double hz, double sampleRate) {
    return 20.0 * std::log10(std::abs(responseAt(impulse, hz, sampleRate)) + 1e-30);
}

// Slope in dB per octave between hz and 2·hz.
inline double slopeDbPerOctave(const std::vector<float>& impulse, double hz, double sampleRate) {
    return magnitudeDb(impulse, 2.0 * hz, sampleRate) - magnitudeDb(impulse, hz, sampleRate);
}

// The frequency in [low, high] where the magnitude is largest, searched on a logarithmic grid.
inline double peakFrequency(const std::vector<float>& impulse, double low, double high, double sampleRate,
                            int points = 400) {
    double best = low;
    double bestDb = -1e300;
    for (int i = 0; i <= points; ++i) {
        const double hz = low * std::pow(high / low, static_cast<double>(i) / points);
        const double db = magnitudeDb(impulse, hz, sampleRate);
        if (db > bestDb) {
            bestDb = db;
            best = hz;
        }
    }
    return best;
}

// Largest sample-to-sample step of a signal, for click checks.
inline float maximumStep(const std::vector<float>& signal, std::size_t from = 1) {
    float largest = 0.0f;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < signal.size(); ++i)
        largest = std::max(largest, std::fabs(signal[i] - signal[i - 1]));
    return largest;
}

} // namespace filtertest
