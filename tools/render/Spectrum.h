// The measurements behind the renderer's pictures: a spectrogram (level over time and frequency) and a
// magnitude response (output over input, per frequency), both read by frequency band so that the
// pictures can ask for whatever a pixel covers on a logarithmic axis.
#pragma once

#include "tools/render/AudioData.h"

#include <optional>
#include <span>
#include <vector>

// The channels' average, which is what the pictures show.
std::vector<float> monoMix(const AudioData& audio);

class Spectrogram {
public:
    // `columns` Hann-windowed spectra evenly spread over the signal, each centred on its moment.
    static Spectrogram compute(std::span<const float> samples, double sampleRate, size_t columns);

    size_t columns() const { return columns_; }
    size_t fftSize() const { return fftSize_; }
    double seconds() const { return seconds_; }
    // The level of a column in a band, in dB where a full-scale sine reads 0: the strongest bin in the
    // band, or the level interpolated at the band's middle when the band is narrower than a bin.
    double levelDb(size_t column, double lowHz, double highHz) const;

private:
    size_t columns_ = 0, fftSize_ = 0, bins_ = 0;
    double binHz_ = 1.0, seconds_ = 0.0;
    std::vector<float> power_; // columns × bins
};

class MagnitudeResponse {
public:
    // Power spectra of input and output averaged over overlapping frames (Welch), which for a sweep
    // through a steady filter gives the filter's gain at every frequency the sweep passed.
    static MagnitudeResponse measure(std::span<const float> input, std::span<const float> output,
                                     double sampleRate);

    // The gain over a band in dB (output power over input power); nothing where the input carried too
    // little to measure.
    std::optional<double> gainDb(double lowHz, double highHz) const;

private:
    double binHz_ = 1.0;
    double floor_ = 0.0; // input power per bin below which nothing is measured
    std::vector<double> inputPower_, outputPower_;
};
