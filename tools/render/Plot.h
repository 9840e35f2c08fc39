// The pictures of --plot: the spectrograms of input and output one above the other, or, for a sweep,
// the measured magnitude response. Both are fixed-size images; PngFile writes them.
#pragma once

#include "tools/render/AudioData.h"
#include "tools/render/Image.h"

#include <string>

struct PlotLabels {
    std::string title;   // first line: the plug-in and how it was run
    std::string details; // second line: the preset and the parameter settings; may be empty
    std::string input;   // what went in, e.g. "input: drums.wav"
    std::string output;  // what came out, e.g. "output: out.wav"
};

inline constexpr int kPlotWidth = 1000;
inline constexpr int kSpectrogramPlotHeight = 740;
inline constexpr int kResponsePlotHeight = 600;

// Level over time (across) and log frequency 20 Hz to Nyquist (up), in dB colours, of both signals.
Image drawSpectrograms(const AudioData& input, const AudioData& output, const PlotLabels& labels);
// Output spectrum over input spectrum in dB over log frequency, with grid lines at decades and every 6 dB.
Image drawResponse(const AudioData& input, const AudioData& output, const PlotLabels& labels);
