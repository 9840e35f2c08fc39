// Peak and RMS over every sample of every channel, as linear values, and their dBFS texts.
#pragma once

#include "tools/render/AudioData.h"

#include <string>

struct Levels {
    double peak = 0.0;
    double rms = 0.0;

    static Levels measure(const AudioData& audio);
};

// "-6.02 dBFS", or "-inf dBFS" for silence.
std::string decibelText(double linear);
