// Tiles in three columns; each spectrogram runs 30 Hz to 20 kHz on a logarithmic axis upwards and
// -90 to 0 dBFS from black through violet and orange to pale yellow.
#include "tools/contactsheet/ContactSheet.h"

#include "gui/Canvas.h"
#include "tools/render/Spectrum.h"

#include <algorithm>
#include <cmath>

namespace library {

namespace {

// The row count in drawContactSheet is the entry count divided by this, rounded up.
constexpr int kColumns = 3;
// Each 330 × 132 tile holds an 84-pixel-high plot plus two text lines at 2 and 19 pixels below it;
// the 12 spare pixels of width form the gap between tiles.
constexpr int kTileWidth = 330, kTileHeight = 132;
constexpr int kPlotWidth = 318, kPlotHeight = 84;
constexpr int kMargin = 12, kTitleHeight = 40;
// kFloorDb maps to the first colour stop and 0 dBFS to the last.
constexpr double kLowHz = 30.0, kHighHz = 20000.0, kFloorDb = -90.0;

// Maps a level to a colour by linear interpolation between the two stops around x = (db + 90) /
// 90. For example, -45 dB gives x = 0.5; stop 0.35 is passed over, stop 0.6 matches, so the mix
// runs from violet to pink with f = (0.5 - 0.35) / 0.25 = 0.6.
gui::Color heat(double db) {
    struct Stop {
        double at;
        gui::Color color;
    };
    static const Stop kStops[] = {{0.0, gui::Color::rgb(0x05050a)}, {0.35, gui::Color::rgb(0x3b0f70)},
                                  {0.6, gui::Color::rgb(0xb5367a)}, {0.8, gui::Color::rgb(0xfb8861)},
                                  {1.0, gui::Color::rgb(0xfcfdbf)}};
    const double x = std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0);
    for (std::size_t i = 1; i < std::size(kStops); ++i) {
        if (x > kStops[i].at) continue;
        const Stop& a = kStops[i - 1];
        const Stop& b = kStops[i];
        const double f = (x - a.at) / (b.at - a.at);
        // The uint8_t operands are promoted to int, so q - p can be negative when a channel
        // darkens between stops.
        auto mix = [f](std::uint8_t p, std::uint8_t q) { return std::uint8_t(std::lround(p + (q - p) * f)); };
        return {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b), 255};
    }
    // Reached only when x exceeds every stop, which the clamp above rules out for ordinary
    // numbers.
    return kStops[std::size(kStops) - 1].color;
}

// Mixes the render to mono and computes one spectrogram column per plot pixel; empty audio leaves
// the tile's background in place of a plot.
void drawSpectrogram(gui::PixelBuffer& image, int left, int top, const AudioData& audio) {
    const std::vector<float> mono = monoMix(audio);
    if (mono.empty()) return;
    const Spectrogram spectrogram = Spectrogram::compute(mono, audio.sampleRate, std::size_t(kPlotWidth));
    const double octaves = std::log2(kHighHz / kLowHz);
    for (int y = 0; y < kPlotHeight; ++y) {
        // Each pixel row covers an equal slice of the log2(20000 / 30) ≈ 9.4 octaves, about 0.11
        // octave each; the bottom row y = 83 starts at 30 Hz, and the top row y = 0 ends at 20
        // kHz.
        const double low = kLowHz * std::exp2(octaves * double(kPlotHeight - 1 - y) / kPlotHeight);
        const double high = kLowHz * std::exp2(octaves * double(kPlotHeight - y) / kPlotHeight);
        std::uint32_t* row = image.row(top + y);
        for (int x = 0; x < kPlotWidth; ++x)
            row[left + x] = gui::PixelBuffer::premultiplied(heat(spectrogram.levelDb(std::size_t(x), low, high)));
    }
}

} // namespace

gui::PixelBuffer drawContactSheet(const std::string& title, const std::vector<SheetEntry>& entries) {
    // Rounds up, with at least one row: seven entries give three rows, and an empty list still
    // gets one empty row.
    const int rows = std::max(1, int((entries.size() + kColumns - 1) / kColumns));
    // Width 12 * 2 + 3 * 330 = 1014 pixels; height is the title band, the tile rows and a bottom
    // margin of 12.
    gui::PixelBuffer image(kMargin * 2 + kColumns * kTileWidth, kTitleHeight + rows * kTileHeight + kMargin);
    image.fill(gui::Color::rgb(0x1d1f24));
    gui::Canvas canvas(image);
    gui::TextStyle heading{gui::Font::Face::SemiBold, 18.0f, gui::Color::rgb(0xf0f0f0)};
    canvas.drawText(title + "  (" + std::to_string(entries.size()) + " presets; 30 Hz - 20 kHz, -90 - 0 dBFS)",
                    gui::Rect{float(kMargin), 8.0f, float(image.width() - 2 * kMargin), 26.0f}, heading,
                    gui::HAlign::Left);
    gui::TextStyle nameStyle{gui::Font::Face::SemiBold, 12.0f, gui::Color::rgb(0xe8e8e8)};
    gui::TextStyle flaggedStyle{gui::Font::Face::SemiBold, 12.0f, gui::Color::rgb(0xff5050)};
    gui::TextStyle detailStyle{gui::Font::Face::Regular, 10.0f, gui::Color::rgb(0xa0a4ac)};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries fill the grid left to right, then top to bottom: entry 4 sits in column 1 of row
        // 1, at left 342 and top 172.
        const int left = kMargin + int(i % kColumns) * kTileWidth;
        const int top = kTitleHeight + int(i / kColumns) * kTileHeight;
        drawSpectrogram(image, left, top, entries[i].audio);
        // The name line goes in the flagged red style when the entry is marked, otherwise in the
        // light one.
        canvas.drawText(entries[i].name, gui::Rect{float(left), float(top + kPlotHeight + 2), float(kPlotWidth), 16.0f},
                        entries[i].flagged ? flaggedStyle : nameStyle, gui::HAlign::Left);
        canvas.drawText(entries[i].details,
                        gui::Rect{float(left), float(top + kPlotHeight + 19), float(kPlotWidth), 14.0f}, detailStyle,
                        gui::HAlign::Left);
    }
    return image;
}

} // namespace library
