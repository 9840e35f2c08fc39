// Iterative decimation-in-time FFT: bit-reversed reordering, then butterflies of growing span.
#include "tools/render/Fft.h"

#include <cmath>
#include <numbers>
#include <utility>

bool isPowerOfTwo(size_t value) {
    // Zero is excluded, and 1 counts as a power of two.
    return value >= 1 && (value & (value - 1)) == 0;
}

size_t nextPowerOfTwo(size_t value) {
    // Starting at 2 makes the result at least 2: 0, 1 and 2 give 2, 5 gives 8.
    size_t power = 2;
    while (power < value)
        power <<= 1;
    return power;
}

std::vector<double> hannWindow(size_t size) {
    std::vector<double> window(size);
    for (size_t i = 0; i < size; ++i)
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(size));
    return window;
}

// Any other size is rounded up: 1 becomes 2 and 100 becomes 128.
Fft::Fft(size_t size) : size_(isPowerOfTwo(size) && size >= 2 ? size : nextPowerOfTwo(size)) {
    twiddles_.resize(size_ / 2);
    for (size_t k = 0; k < twiddles_.size(); ++k)
        twiddles_[k] = std::polar(1.0, -2.0 * std::numbers::pi * double(k) / double(size_));
}

void Fft::forward(std::span<std::complex<double>> data) const {
    // Shorter data is left untouched; of longer data only the first size_ values are transformed.
    if (data.size() < size_) return;
    // j follows the bit-reversal of i by adding one from the top bit down, and the i < j test
    // swaps each pair once. Example for size 8: i = 1 gives j = 4, i = 2 gives j = 2, i = 3 gives
    // j = 6.
    for (size_t i = 1, j = 0; i < size_; ++i) {
        size_t bit = size_ >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (size_t span = 2; span <= size_; span <<= 1) {
        const size_t half = span / 2, stride = size_ / span;
        for (size_t start = 0; start < size_; start += span)
            for (size_t k = 0; k < half; ++k) {
                // A span s needs e^(−2πi·k/s), which is twiddles_[k·N/s]. Example: N = 8, span 4,
                // so the stride is 2 and k = 1 uses twiddles_[2].
                std::complex<double> odd = data[start + k + half] * twiddles_[k * stride];
                data[start + k + half] = data[start + k] - odd;
                data[start + k] += odd;
            }
    }
}
