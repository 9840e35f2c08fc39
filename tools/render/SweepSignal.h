// The measuring input of --sweep: a logarithmic sine sweep, the same on every channel, whose spectrum
// covers 20 Hz to 20 kHz (or to just below Nyquist at low rates) evenly per octave.
#pragma once

#include "tools/render/AudioData.h"

struct SweepRange {
    double low = 20.0, high = 20000.0;
};

// The range a sweep at this rate covers.
SweepRange sweepRange(double sampleRate);
// A stereo sweep at -6 dBFS with short fades, so that its ends do not click.
AudioData makeSweepSignal(double sampleRate, double seconds);
