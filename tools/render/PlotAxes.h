// What both pictures share: colours, the logarithmic frequency axis with its tick values and texts, the
// time ticks, and the header lines.
#pragma once

#include "tools/render/Image.h"
#include "tools/render/Plot.h"

#include <string>
#include <vector>

namespace PlotStyle {
inline constexpr Rgb kBackground{18, 18, 24};
inline constexpr Rgb kText{226, 226, 232};
inline constexpr Rgb kDimText{150, 152, 164};
inline constexpr Rgb kGrid{52, 54, 66};
inline constexpr Rgb kStrongGrid{92, 94, 110};
inline constexpr Rgb kFrame{130, 132, 146};
inline constexpr Rgb kCurve{255, 190, 64};
inline constexpr int kHeaderHeight = 56;
} // namespace PlotStyle

struct PlotArea {
    int x = 0, y = 0, width = 1, height = 1;
};

// Frequencies spread logarithmically over `length` pixels, low at offset 0.
class LogFrequencyAxis {
public:
    LogFrequencyAxis(double lowHz, double highHz, int length);

    double lowHz() const { return low_; }
    double highHz() const { return high_; }
    // The frequency at a pixel offset (fractions allowed) and the offset of a frequency.
    double frequencyAt(double offset) const;
    double offsetOf(double hz) const;

private:
    double low_, high_;
    int length_;
};

// 20, 50, 100, 200, 500, 1k, … inside [low, high].
std::vector<double> frequencyTicks(double lowHz, double highHz);
bool isDecade(double hz);
// "20", "500", "1k", "2.5k", "20k".
std::string frequencyText(double hz);
// Round steps in seconds, at most about ten of them over the length.
std::vector<double> timeTicks(double seconds);
// A number with up to three decimals and no trailing zeros: "0.5", "12", "-24".
std::string numberText(double value);

// Shortens the text with "..." until it fits the width.
std::string fitText(std::string text, int width, int scale = 2);
// Title and details lines at the top of a picture.
void drawHeader(Image& image, const PlotLabels& labels);
// The frame around an area.
void drawFrame(Image& image, const PlotArea& area);
