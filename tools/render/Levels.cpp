// Level measurement of the rendered audio.
#include "tools/render/Levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

Levels Levels::measure(const AudioData& audio) {
    Levels levels;
    double sumOfSquares = 0.0;
    size_t count = 0;
    for (const std::vector<float>& channel : audio.channels) {
        for (float sample : channel) {
            double value = sample;
            // The peak is taken over all channels together, not per channel.
            levels.peak = std::max(levels.peak, std::fabs(value));
            sumOfSquares += value * value;
        }
        count += channel.size();
    }
    // RMS divides by the total sample count, so a longer channel weighs more; no samples give 0.
    levels.rms = count ? std::sqrt(sumOfSquares / double(count)) : 0.0;
    return levels;
}

std::string decibelText(double linear) {
    // The negated test also catches zero, negative values and NaN. Example: 0.5 gives "-6.02
    // dBFS".
    if (!(linear > 0.0)) return "-inf dBFS";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dBFS", 20.0 * std::log10(linear));
    return text;
}
