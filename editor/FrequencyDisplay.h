// The filter display's frame: a logarithmic frequency grid from the filters' lowest to highest cut-off,
// lines at one to nine times every decade (only the odd ones, with the ninth at 8.5, when the display is
// narrower than 300 pixels), the decade frequencies named along the bottom.
#pragma once

#include "gui/Control.h"

#include <vector>

class FrequencyDisplay : public gui::Control {
public:
    static constexpr float kLowest = 2.2666f;   // log2 Hz
    static constexpr float kHighest = 16.2064f; // log2 Hz

    // x of a frequency in Hz, in local coordinates.
    float xOf(float hertz) const;
    // The multiples of each decade that get a line at this width.
    static std::vector<float> gridMultiples(float width);

    void paint(gui::Canvas& canvas) override;

protected:
    float leftMargin_ = 0.0f;
    float rightMargin_ = 0.0f;
    float bottomMargin_ = 14.0f;
};
