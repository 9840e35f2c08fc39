// A small radix-2 FFT for the renderer's pictures: complex, in place, unnormalised, with the twiddle
// factors computed once per size. Fast enough for spectrograms and sweep measurements; not a DSP kernel.
#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

class Fft {
public:
    // The size must be a power of two, at least 2.
    explicit Fft(size_t size);

    size_t size() const { return size_; }
    // X[k] = Σ x[n]·e^(−2πi·kn/N); the data must hold size() values.
    void forward(std::span<std::complex<double>> data) const;

private:
    size_t size_;
    std::vector<std::complex<double>> twiddles_; // e^(−2πi·k/N) for k < N/2
};

bool isPowerOfTwo(size_t value);
// The smallest power of two not below the value (at least 2).
size_t nextPowerOfTwo(size_t value);
// The periodic Hann window, whose sum is size / 2.
std::vector<double> hannWindow(size_t size);
