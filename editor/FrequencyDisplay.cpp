/*
 * Draws the frequency display's background: vertical grid lines for chosen multiples of the
 * decades from 10 Hz to 10 kHz, placed on a log2 scale by xOf, decade labels in the bottom margin
 * and a faint horizontal centre line. The margins are protected fields, so a subclass can move the
 * plot area, and xOf takes them into account.
 */
#include "editor/FrequencyDisplay.h"

#include "gui/Math.h"
#include "gui/Theme.h"

#include <cmath>
#include <string>

using namespace gui;

float FrequencyDisplay::xOf(float hertz) const {
    // The usable width leaves out the left margin twice, the right margin and one pixel.
    const float usable = bounds().width - 2 * leftMargin_ - rightMargin_ - 1.0f;
    // Maps log2 of the frequency linearly from the kLowest..kHighest range onto that width; with
    // zero margins and a width of 301, a frequency halfway between the ends in log2 lands at x =
    // 150.
    return (math::log2(hertz) - kLowest) * usable / (kHighest - kLowest) + leftMargin_;
}

std::vector<float> FrequencyDisplay::gridMultiples(float width) {
    // Narrow displays get fewer lines so the lines do not crowd together.
    if (width < 300.0f) return {1.0f, 3.0f, 5.0f, 7.0f, 8.5f};
    return {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f};
}

void FrequencyDisplay::paint(Canvas& canvas) {
    const Rect box = localBounds();
    canvas.fillRoundedRect(box, 6.0f, theme::panel);
    const float bottom = box.height - bottomMargin_;
    // Lines are one device pixel wide whatever the scale factor.
    const float pixel = 1.0f / canvas.deviceScale();
    TextStyle label;
    label.size = 10.0f;
    label.color = theme::secondaryText;
    for (float decade : {10.0f, 100.0f, 1000.0f, 10000.0f}) {
        for (float multiple : gridMultiples(box.width)) {
            const float x = xOf(decade * multiple);
            // Lines that would fall within a pixel of either edge are skipped; the multiple 1
            // gives the stronger decade line.
            if (x <= 1.0f || x >= box.width - 1.0f) continue;
            const bool major = multiple == 1.0f;
            canvas.fillRect({x, 4.0f, pixel, bottom - 4.0f}, major ? theme::hairline : theme::hairline.withAlpha(110));
        }
        const float x = xOf(decade);
        // A label needs 10 pixels on the left and 20 on the right so its 40-wide centred box is
        // not cut off; 1000 and 10000 are written as "1k" and "10k".
        if (x > 10.0f && x < box.width - 20.0f) {
            const std::string text = decade >= 1000.0f ? std::to_string(int(decade / 1000.0f)) + "k" : std::to_string(int(decade));
            canvas.drawText(text, {x - 20.0f, bottom, 40.0f, bottomMargin_}, label, HAlign::Center);
        }
    }
    // The centre line is rounded to a whole unit so it stays sharp.
    canvas.fillRect({0.0f, std::round(bottom * 0.5f), box.width, pixel}, theme::hairline.withAlpha(90));
}
