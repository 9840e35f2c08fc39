// Spectrogram and magnitude response through the small FFT.
#include "tools/render/Spectrum.h"

#include "tools/render/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

// A window of the signal starting at `first` (possibly before the start or past the end, read as
// silence) into the FFT buffer.
void loadFrame(std::span<const float> samples, long long first, const std::vector<double>& window,
               std::vector<std::complex<double>>& buffer) {
    for (size_t i = 0; i < window.size(); ++i) {
        long long at = first + (long long)i;
        double sample = at >= 0 && at < (long long)samples.size() ? samples[size_t(at)] : 0.0;
        buffer[i] = sample * window[i];
    }
}

// The bins whose centres lie in [low, high]; the nearest bin to the middle when none does.
std::pair<size_t, size_t> binsOf(double lowHz, double highHz, double binHz, size_t bins) {
    size_t first = size_t(std::max(0.0, std::ceil(lowHz / binHz)));
    size_t last = size_t(std::max(0.0, std::floor(highHz / binHz)));
    if (first > last) first = last = size_t(std::lround(0.5 * (lowHz + highHz) / binHz));
    return {std::min(first, bins - 1), std::min(last, bins - 1)};
}

} // namespace

std::vector<float> monoMix(const AudioData& audio) {
    std::vector<float> mix(audio.frameCount(), 0.0f);
    if (audio.channelCount() == 0) return mix;
    const float share = 1.0f / float(audio.channelCount());
    for (const std::vector<float>& channel : audio.channels)
        for (size_t i = 0; i < mix.size(); ++i)
            mix[i] += channel[i] * share;
    return mix;
}

Spectrogram Spectrogram::compute(std::span<const float> samples, double sampleRate, size_t columns) {
    Spectrogram result;
    // About 12 Hz per bin: enough to separate the low octaves a log axis spreads out.
    result.fftSize_ = std::max<size_t>(256, nextPowerOfTwo(size_t(sampleRate / 12.0)));
    result.bins_ = result.fftSize_ / 2 + 1;
    result.binHz_ = sampleRate / double(result.fftSize_);
    result.columns_ = std::max<size_t>(columns, 1);
    result.seconds_ = double(samples.size()) / sampleRate;
    result.power_.assign(result.columns_ * result.bins_, 0.0f);

    const Fft fft(result.fftSize_);
    const std::vector<double> window = hannWindow(result.fftSize_);
    // A full-scale sine peaks at size/4 through a Hann window.
    const double scale = 4.0 / double(result.fftSize_);
    std::vector<std::complex<double>> buffer(result.fftSize_);
    for (size_t column = 0; column < result.columns_; ++column) {
        double centre = (double(column) + 0.5) * double(samples.size()) / double(result.columns_);
        loadFrame(samples, std::llround(centre) - (long long)(result.fftSize_ / 2), window, buffer);
        fft.forward(buffer);
        for (size_t bin = 0; bin < result.bins_; ++bin)
            result.power_[column * result.bins_ + bin] = float(std::norm(buffer[bin] * scale));
    }
    return result;
}

double Spectrogram::levelDb(size_t column, double lowHz, double highHz) const {
    constexpr double kSilence = 1e-20; // -200 dB: below every colour
    if (column >= columns_ || bins_ == 0) return -200.0;
    const float* power = power_.data() + column * bins_;
    double value;
    if (highHz - lowHz < binHz_) {
        double position = std::clamp(0.5 * (lowHz + highHz) / binHz_, 0.0, double(bins_ - 1));
        size_t below = std::min(size_t(position), bins_ - 2);
        double fraction = position - double(below);
        value = std::exp((1.0 - fraction) * std::log(power[below] + kSilence) +
                         fraction * std::log(power[below + 1] + kSilence));
    } else {
        auto [first, last] = binsOf(lowHz, highHz, binHz_, bins_);
        value = *std::max_element(power + first, power + last + 1);
    }
    return 10.0 * std::log10(value + kSilence);
}

MagnitudeResponse MagnitudeResponse::measure(std::span<const float> input, std::span<const float> output,
                                             double sampleRate) {
    MagnitudeResponse result;
    // Bins of a few Hz resolve the response down to 20 Hz.
    const size_t size = std::max<size_t>(256, nextPowerOfTwo(size_t(sampleRate / 4.0)));
    const size_t bins = size / 2 + 1, hop = size / 2;
    result.binHz_ = sampleRate / double(size);
    result.inputPower_.assign(bins, 0.0);
    result.outputPower_.assign(bins, 0.0);

    const Fft fft(size);
    const std::vector<double> window = hannWindow(size);
    std::vector<std::complex<double>> inBuffer(size), outBuffer(size);
    const long long frames = (long long)std::min(input.size(), output.size());
    for (long long first = -(long long)hop; first < frames; first += (long long)hop) {
        loadFrame(input, first, window, inBuffer);
        loadFrame(output, first, window, outBuffer);
        fft.forward(inBuffer);
        fft.forward(outBuffer);
        for (size_t bin = 0; bin < bins; ++bin) {
            result.inputPower_[bin] += std::norm(inBuffer[bin]);
            result.outputPower_[bin] += std::norm(outBuffer[bin]);
        }
    }
    // 50 dB under the strongest bin: the sweep's own range stays well above, its leakage falls below.
    result.floor_ = *std::max_element(result.inputPower_.begin(), result.inputPower_.end()) * 1e-5;
    return result;
}

std::optional<double> MagnitudeResponse::gainDb(double lowHz, double highHz) const {
    if (inputPower_.empty()) return std::nullopt;
    auto [first, last] = binsOf(lowHz, highHz, binHz_, inputPower_.size());
    double in = 0.0, out = 0.0;
    for (size_t bin = first; bin <= last; ++bin) {
        in += inputPower_[bin];
        out += outputPower_[bin];
    }
    if (!(in > floor_ * double(last - first + 1))) return std::nullopt;
    return 10.0 * std::log10(std::max(out, 1e-30) / in);
}
