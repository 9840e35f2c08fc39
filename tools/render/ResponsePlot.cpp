// The magnitude-response picture: output over input in dB over log frequency, with a legend.
#include "tools/render/Plot.h"
#include "tools/render/PlotAxes.h"
#include "tools/render/Spectrum.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The plotting area for the curve. columnGains and drawCurve use one pixel column per frequency
// band across its width.
constexpr PlotArea kArea{80, 84, 890, 456};
constexpr double kLowestHz = 20.0;

// The gain at every pixel column, over the band the column covers.
std::vector<std::optional<double>> columnGains(const MagnitudeResponse& response,
                                               const LogFrequencyAxis& axis) {
    // Each column covers the frequencies from half a pixel left of it to half a pixel right, so
    // neighbouring bands meet without gaps. A column is empty where gainDb returns nothing.
    std::vector<std::optional<double>> gains(size_t(kArea.width));
    for (int column = 0; column < kArea.width; ++column)
        gains[size_t(column)] =
            response.gainDb(axis.frequencyAt(column - 0.5), axis.frequencyAt(column + 0.5));
    return gains;
}

// A range in whole 6 dB steps that holds the curve with a margin and always shows +12 to −24 dB.
std::pair<double, double> decibelRange(const std::vector<std::optional<double>>& gains) {
    // Each gain widens the range to the next 6 dB multiple at least 3 dB beyond it. For example,
    // -31 dB gives floor(-34 / 6) * 6 = -36, and +10 dB gives ceil(13 / 6) * 6 = 18. The result is
    // clamped to -120 to +48 dB.
    double low = -24.0, high = 12.0;
    for (const std::optional<double>& gain : gains)
        if (gain) {
            low = std::min(low, std::floor((*gain - 3.0) / 6.0) * 6.0);
            high = std::max(high, std::ceil((*gain + 3.0) / 6.0) * 6.0);
        }
    return {std::max(low, -120.0), std::min(high, 48.0)};
}

void drawGrid(Image& image, const LogFrequencyAxis& axis, double low, double high) {
    // Dividing height - 1 by the range puts the high value on the top row and the low value on the
    // bottom row.
    const double pixelsPerDb = (kArea.height - 1) / (high - low);
    // Labels go to every other line once there are more than 14 steps, that is more than 84 dB, so
    // they do not crowd.
    const int labelEvery = (high - low) / 6.0 > 14.0 ? 12 : 6;
    // The small tolerance keeps the line at the top value in the loop despite floating-point sums.
    for (double db = low; db <= high + 1e-9; db += 6.0) {
        const int y = kArea.y + int(std::lround((high - db) * pixelsPerDb));
        image.line(kArea.x, y, kArea.x + kArea.width - 1, y,
                   db == 0.0 ? PlotStyle::kStrongGrid : PlotStyle::kGrid);
        // Because low is a multiple of 6, the remainder is 0 for every line when labelEvery is 6.
        // When it is 12, only multiples of 12 get a label, negative ones included.
        if (std::lround(db) % labelEvery != 0) continue;
        const std::string text = numberText(db);
        image.text(kArea.x - 10 - Image::textWidth(text), y - Image::textHeight() / 2, text,
                   PlotStyle::kText);
    }
    for (double hz : frequencyTicks(axis.lowHz(), axis.highHz())) {
        const int x = kArea.x + int(std::lround(axis.offsetOf(hz)));
        const bool decade = isDecade(hz);
        // Decade frequencies get a full-height grid line, a longer tick and bright text. Other
        // ticks get a short tick and dim text.
        if (decade) image.line(x, kArea.y, x, kArea.y + kArea.height - 1, PlotStyle::kStrongGrid);
        image.line(x, kArea.y + kArea.height + 1, x, kArea.y + kArea.height + (decade ? 8 : 5),
                   PlotStyle::kFrame);
        const std::string text = frequencyText(hz);
        image.text(x - Image::textWidth(text) / 2, kArea.y + kArea.height + 12, text,
                   decade ? PlotStyle::kText : PlotStyle::kDimText);
    }
    const int bottom = kArea.y + kArea.height;
    image.text(kArea.x + (kArea.width - Image::textWidth("frequency (Hz)")) / 2, bottom + 34,
               "frequency (Hz)", PlotStyle::kDimText);
    image.text(8, kArea.y - 20, "dB", PlotStyle::kDimText);
}

void drawCurve(Image& image, const std::vector<std::optional<double>>& gains, double low, double high) {
    const double pixelsPerDb = (kArea.height - 1) / (high - low);
    // Reset at each empty column, so the curve breaks at gaps instead of bridging them.
    std::optional<int> previous;
    for (int column = 0; column < kArea.width; ++column) {
        const std::optional<double>& gain = gains[size_t(column)];
        if (!gain) {
            previous.reset();
            continue;
        }
        // Clamping keeps a gain outside the shown range on the top or bottom edge instead of
        // drawing outside the area.
        const int y = kArea.y + int(std::lround((high - std::clamp(*gain, low, high)) * pixelsPerDb));
        const int x = kArea.x + column;
        // The first column of a run draws from its own height, so it becomes a short vertical
        // mark.
        const int from = previous.value_or(y);
        // Two pixels thick, so the curve holds its own against the grid.
        image.line(x - 1, from, x, y, PlotStyle::kCurve);
        image.line(x - 1, from + 1, x, y + 1, PlotStyle::kCurve);
        previous = y;
    }
}

void drawLegend(Image& image, const PlotLabels& labels) {
    // Both file labels are cut to fit 420 pixels, which bounds the legend width.
    const std::string curve = "output / input", input = fitText(labels.input, 420),
                      output = fitText(labels.output, 420);
    const int lineHeight = Image::textHeight() + 8;
    const int width =
        40 + std::max({Image::textWidth(curve), Image::textWidth(input), Image::textWidth(output)});
    const int x = kArea.x + kArea.width - width - 12, y = kArea.y + 12;
    // The legend is filled with the background and drawn last, so it covers the grid and curve
    // beneath it in the top-right corner.
    image.fillRect(x - 8, y - 8, width + 16, 3 * lineHeight + 8, PlotStyle::kBackground);
    drawFrame(image, {x - 8, y - 8, width + 16, 3 * lineHeight + 8});
    image.fillRect(x, y + Image::textHeight() / 2 - 1, 28, 3, PlotStyle::kCurve);
    image.text(x + 40, y, curve, PlotStyle::kText);
    image.text(x + 40, y + lineHeight, input, PlotStyle::kDimText);
    image.text(x + 40, y + 2 * lineHeight, output, PlotStyle::kDimText);
}

} // namespace

Image drawResponse(const AudioData& input, const AudioData& output, const PlotLabels& labels) {
    Image image(kPlotWidth, kResponsePlotHeight, PlotStyle::kBackground);
    drawHeader(image, labels);
    const double nyquist = input.sampleRate / 2.0;
    // The low end is 20 Hz unless a tenth of Nyquist is lower. At 100 Hz, Nyquist is 50 and the
    // axis starts at 5 Hz. At 48000 Hz it starts at 20 Hz.
    const LogFrequencyAxis axis(std::min(kLowestHz, nyquist / 10.0), nyquist, kArea.width);
    const MagnitudeResponse response =
        MagnitudeResponse::measure(monoMix(input), monoMix(output), input.sampleRate);
    const std::vector<std::optional<double>> gains = columnGains(response, axis);
    const auto [low, high] = decibelRange(gains);
    // The drawing order sets the layering: grid, then frame, then curve, then legend on top.
    drawGrid(image, axis, low, high);
    drawFrame(image, kArea);
    drawCurve(image, gains, low, high);
    drawLegend(image, labels);
    return image;
}
