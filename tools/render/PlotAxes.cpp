// Axis arithmetic and the common parts of the pictures.
#include "tools/render/PlotAxes.h"

#include <cmath>
#include <cstdio>

// The high end is kept at least 0.1% above the low one so that the ratio high/low is never 1 and
// its logarithm, a divisor in offsetOf, is never zero; a length of at least 1 keeps frequencyAt
// from dividing by zero.
LogFrequencyAxis::LogFrequencyAxis(double lowHz, double highHz, int length)
    : low_(lowHz), high_(std::max(highHz, lowHz * 1.001)), length_(std::max(length, 1)) {}

double LogFrequencyAxis::frequencyAt(double offset) const {
    // Low times the ratio raised to the fraction of the length: with 20 Hz, 20000 Hz and 1000
    // pixels, offset 500 gives 20·1000^0.5 ≈ 632 Hz.
    return low_ * std::pow(high_ / low_, offset / double(length_));
}

double LogFrequencyAxis::offsetOf(double hz) const {
    // The inverse of frequencyAt: 632 Hz on the axis above gives an offset of about 500.
    return std::log(hz / low_) / std::log(high_ / low_) * double(length_);
}

std::vector<double> frequencyTicks(double lowHz, double highHz) {
    std::vector<double> ticks;
    // Decades 1, 10, 100, … times 1, 2 and 5, kept within 0.1% of the range: 20 Hz to 24 kHz gives
    // 20, 50, 100, 200, 500, 1k, 2k, 5k, 10k, 20k.
    for (double decade = 1.0; decade <= highHz; decade *= 10.0)
        for (double step : {1.0, 2.0, 5.0}) {
            double hz = decade * step;
            if (hz >= lowHz * 0.999 && hz <= highHz * 1.001) ticks.push_back(hz);
        }
    return ticks;
}

bool isDecade(double hz) {
    double exponent = std::log10(hz);
    // log10 of 1000 may land a hair off 3, hence the tolerance.
    return std::fabs(exponent - std::round(exponent)) < 1e-9;
}

std::string frequencyText(double hz) {
    char text[16];
    if (hz >= 1000.0)
        std::snprintf(text, sizeof text, "%gk", hz / 1000.0);
    else
        std::snprintf(text, sizeof text, "%g", hz);
    return text;
}

std::vector<double> timeTicks(double seconds) {
    static constexpr double kSteps[] = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300};
    double step = kSteps[std::size(kSteps) - 1];
    for (double candidate : kSteps)
        if (seconds / candidate <= 10.0) {
            step = candidate;
            break;
        }
    std::vector<double> ticks;
    // The 1e-9 keeps the tick at the very end despite rounding.
    for (int i = 0; double(i) * step <= seconds + 1e-9; ++i)
        ticks.push_back(double(i) * step);
    return ticks;
}

std::string numberText(double value) {
    char text[16];
    // Rounding to thousandths before %g: 0.12345 prints "0.123".
    std::snprintf(text, sizeof text, "%g", std::round(value * 1000.0) / 1000.0);
    return text;
}

std::string fitText(std::string text, int width, int scale) {
    if (Image::textWidth(text, scale) <= width) return text;
    // Characters go until the text plus "..." fits; if even "..." is too wide, only "..." remains.
    while (!text.empty() && Image::textWidth(text + "...", scale) > width)
        text.pop_back();
    return text + "...";
}

void drawHeader(Image& image, const PlotLabels& labels) {
    const int width = image.width() - 24;
    image.text(12, 10, fitText(labels.title, width), PlotStyle::kText);
    image.text(12, 32, fitText(labels.details, width), PlotStyle::kDimText);
}

void drawFrame(Image& image, const PlotArea& area) {
    const int right = area.x + area.width, bottom = area.y + area.height;
    // The frame lies one pixel outside the area on every side, so it covers none of the plot's own
    // pixels.
    image.line(area.x - 1, area.y - 1, right, area.y - 1, PlotStyle::kFrame);
    image.line(area.x - 1, bottom, right, bottom, PlotStyle::kFrame);
    image.line(area.x - 1, area.y - 1, area.x - 1, bottom, PlotStyle::kFrame);
    image.line(right, area.y - 1, right, bottom, PlotStyle::kFrame);
}
