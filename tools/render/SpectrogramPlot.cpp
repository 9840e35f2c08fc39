// The spectrogram picture: input above output on a shared time axis, a colour bar for the dB scale.
#include "tools/render/Plot.h"
#include "tools/render/PlotAxes.h"
#include "tools/render/Spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Bottom of the colour scale: -96 dB maps to the darkest colour and 0 dB to the brightest.
constexpr double kFloorDb = -96.0;
constexpr int kLeft = 80, kPanelWidth = 810, kPanelHeight = 280;
constexpr int kFirstPanelTop = 84, kSecondPanelTop = 404;
constexpr int kBarX = 910, kBarWidth = 18;
constexpr double kLowestHz = 20.0;

// Dark blue-black through purple and red to pale yellow: loud parts stand out on a quiet ground.
Rgb levelColour(double db) {
    // Seven colour stops spaced evenly over -96 to 0 dB, 16 dB apart.
    static constexpr std::array<Rgb, 7> kStops = {{{0, 0, 4},
                                                   {40, 11, 84},
                                                   {101, 21, 110},
                                                   {159, 42, 99},
                                                   {212, 72, 66},
                                                   {245, 125, 21},
                                                   {252, 255, 164}}};
    // For example, -48 dB gives 0.5 * 6 = 3.0, which is stop 3 with fraction 0. 0 dB gives 6,
    // where below is capped at 5 and the fraction is 1, giving the last stop.
    double position = std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0) * double(kStops.size() - 1);
    size_t below = std::min(size_t(position), kStops.size() - 2);
    double fraction = position - double(below);
    // The channels are promoted to int, so b - a may be negative when the colour darkens between
    // stops.
    auto mix = [fraction](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * fraction)); };
    const Rgb& a = kStops[below];
    const Rgb& b = kStops[below + 1];
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

void drawPanel(Image& image, const AudioData& audio, const std::string& label, int top) {
    const PlotArea area{kLeft, top, kPanelWidth, kPanelHeight};
    image.text(kLeft, top - 20, fitText(label, kPanelWidth), PlotStyle::kText);
    const double nyquist = audio.sampleRate / 2.0;
    // The frequency axis spans the panel's rows, so each row is one band.
    const LogFrequencyAxis axis(std::min(kLowestHz, nyquist / 10.0), nyquist, area.height);
    const std::vector<float> mono = monoMix(audio);
    // One spectrogram column per pixel column.
    const Spectrogram spectrogram = Spectrogram::compute(mono, audio.sampleRate, size_t(area.width));
    for (int row = 0; row < area.height; ++row) {
        // Row 0 is the top: the highest band.
        const double high = axis.frequencyAt(area.height - row),
                     low = axis.frequencyAt(area.height - row - 1);
        for (int column = 0; column < area.width; ++column)
            image.set(area.x + column, area.y + row,
                      levelColour(spectrogram.levelDb(size_t(column), low, high)));
    }
    drawFrame(image, area);
    for (double hz : frequencyTicks(axis.lowHz(), axis.highHz())) {
        // The offset is flipped, since image y grows downward while frequency rises upward.
        const int y = area.y + area.height - 1 - int(std::lround(axis.offsetOf(hz)));
        const bool decade = isDecade(hz);
        image.line(area.x - (decade ? 8 : 5), y, area.x - 2, y, PlotStyle::kFrame);
        const std::string text = frequencyText(hz);
        image.text(area.x - 11 - Image::textWidth(text), y - Image::textHeight() / 2, text,
                   decade ? PlotStyle::kText : PlotStyle::kDimText);
    }
}

void drawTimeAxis(Image& image, double seconds) {
    const int bottom = kSecondPanelTop + kPanelHeight;
    for (double tick : timeTicks(seconds)) {
        // The maximum avoids dividing by zero for empty audio. A tick at the full duration lands
        // on column kPanelWidth - 1.
        const int x = kLeft + int(std::lround(tick / std::max(seconds, 1e-9) * (kPanelWidth - 1)));
        // Ticks go under both panels, but the numbers appear only under the second.
        for (int top : {kFirstPanelTop, kSecondPanelTop})
            image.line(x, top + kPanelHeight + 1, x, top + kPanelHeight + 5, PlotStyle::kFrame);
        const std::string text = numberText(tick);
        image.text(x - Image::textWidth(text) / 2, bottom + 10, text, PlotStyle::kText);
    }
    const std::string caption = "time (s)";
    image.text(kLeft + (kPanelWidth - Image::textWidth(caption)) / 2, bottom + 32, caption,
               PlotStyle::kDimText);
    image.text(8, kFirstPanelTop - 20, "Hz", PlotStyle::kDimText);
}

void drawColourBar(Image& image) {
    const int top = kFirstPanelTop, height = kSecondPanelTop + kPanelHeight - top;
    for (int row = 0; row < height; ++row)
        image.fillRect(kBarX, top + row, kBarWidth, 1, levelColour(-kFloorDb * -double(row) / (height - 1)));
    drawFrame(image, {kBarX, top, kBarWidth, height});
    image.text(kBarX, top - 20, "dB", PlotStyle::kDimText);
    // Nine labels, from 0 down to -96 in 12 dB steps. For example, -48 dB lands at top +
    // lround(0.5 * 599) = top + 300.
    for (double db = 0.0; db >= kFloorDb; db -= 12.0) {
        const int y = top + int(std::lround(db / kFloorDb * (height - 1)));
        image.line(kBarX + kBarWidth + 1, y, kBarX + kBarWidth + 4, y, PlotStyle::kFrame);
        image.text(kBarX + kBarWidth + 8, y - Image::textHeight() / 2, numberText(db), PlotStyle::kText);
    }
}

} // namespace

Image drawSpectrograms(const AudioData& input, const AudioData& output, const PlotLabels& labels) {
    Image image(kPlotWidth, kSpectrogramPlotHeight, PlotStyle::kBackground);
    drawHeader(image, labels);
    drawPanel(image, input, labels.input, kFirstPanelTop);
    drawPanel(image, output, labels.output, kSecondPanelTop);
    // The time axis follows the input's length. Each panel's spectrogram spreads its own audio
    // across the full width.
    drawTimeAxis(image, double(input.frameCount()) / input.sampleRate);
    drawColourBar(image);
    return image;
}
