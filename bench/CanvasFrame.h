// A whole editor frame as the canvas benchmark draws it: 926 × 510 logical units with about two hundred
// shapes (panels, knobs with 2-unit arcs, sliders, buttons, a grid, a response curve of 300 points filled
// with a gradient) and about a hundred short labels of 11 to 13 units.
#pragma once

#include "gui/Canvas.h"
#include "gui/Math.h"

#include <cstdio>

namespace editorframe {

// Logical size of the frame; the canvas benchmark multiplies both by its scale for the pixel
// buffer and for canvas.scale, so scale 2 draws 1852 × 1020 pixels.
inline constexpr float kWidth = 926.0f, kHeight = 510.0f;

// Tallies of the draw calls, kept by hand beside each group of calls: shapes are fills, strokes
// and lines, labels are drawText calls, and canvas.clear is not counted. For this frame they come
// to 200 and 98.
struct Counts {
    int shapes = 0;
    int labels = 0;
};

// Draws the frame top to bottom in a fixed order and keeps no state between calls, so every call
// draws the same picture and returns the same counts. The caller owns the canvas and any scale set
// on it.
inline Counts draw(gui::Canvas& canvas) {
    using namespace gui;
    Counts counts;
    const Color background = Color::rgb(0x1b1e24), panel = Color::rgb(0x262a33), edge = Color::rgb(0x3a404c);
    const Color text = Color::rgb(0xd8dce4), dim = Color::rgb(0x8a92a2), accent = Color::rgb(0x4cc3ff);
    const Color track = Color::rgb(0x11141a);
    constexpr float pi = math::pi;
    TextStyle label{Font::Face::Regular, 11.0f, dim, false};
    TextStyle value{Font::Face::Regular, 11.0f, text, true};
    TextStyle title{Font::Face::SemiBold, 13.0f, text, false};
    TextStyle heading{Font::Face::SemiBold, 12.0f, text, false};
    // One scratch buffer is reused for each formatted label; the longest texts written, such as
    // "Filter 4" or "+12 dB", fit easily in 32 chars, and snprintf truncates anything longer.
    char buffer[32];

    canvas.clear(background);
    // Header: a gradient bar, the logo, menu buttons and the preset name.
    canvas.fillRect({0, 0, kWidth, 44},
                    Paint::linear({0, 0}, {0, 44}, {{0, Color::rgb(0x323845)}, {1, Color::rgb(0x22262e)}}));
    canvas.fillCircle({24, 22}, 10, accent);
    canvas.drawText("LUMENOR", {42, 0, 120, 44}, title, HAlign::Left);
    // The three buttons start at x 620, 716 and 812, so the last one ends at 900.
    for (int i = 0; i < 3; ++i) {
        const Rect button{620.0f + 96.0f * float(i), 10, 88, 24};
        canvas.fillRoundedRect(button, 4, panel);
        canvas.drawText(i == 0   ? "Presets"
                        : i == 1 ? "Compare A/B"
                                 : "Settings",
                        button, label, HAlign::Center);
    }
    canvas.drawText("Factory / Liquid Sweep", {180, 0, 300, 44}, heading, HAlign::Left);
    // Centred at y 44.5, a 1-unit line covers the band from 44 to 45, just below the 44-unit
    // header.
    canvas.drawLine({0, 44.5f}, {kWidth, 44.5f}, 1, edge);
    // Six shapes: the bar, the logo circle, three buttons and the divider. Five labels: the title,
    // three button texts and the preset name.
    counts.shapes += 6;
    counts.labels += 5;

    // Four filter panels of six knobs and two buttons each.
    const char* knobNames[] = {"Cutoff", "Resonance", "Drive", "Key Track", "Env Amount", "Mix"};
    // Panels start every 228 units and are 218 wide, so the fourth spans x 696 to 914, leaving the
    // same 12-unit margin as on the left; all of them end at y 308.
    for (int p = 0; p < 4; ++p) {
        const Rect box{12.0f + 228.0f * float(p), 56, 218, 252};
        canvas.fillRoundedRect(box, 6, panel);
        canvas.strokeRoundedRect(box.inset(0.5f), 6, {1.0f}, edge);
        std::snprintf(buffer, sizeof buffer, "Filter %d", p + 1);
        canvas.drawText(buffer, {box.x + 12, box.y + 6, 120, 20}, heading, HAlign::Left);
        canvas.drawLine({box.x + 8, box.y + 30.5f}, {box.right() - 8, box.y + 30.5f}, 1, edge);
        // The panel's on switch: a ring with a light inside.
        Path ring;
        ring.addCircle({box.right() - 20, box.y + 16}, 7);
        canvas.strokePath(ring, {1.5f}, dim);
        canvas.fillCircle({box.right() - 20, box.y + 16}, 3, p == 2 ? dim : accent);
        // Five shapes: the fill, the border, the divider, the ring and the light.
        counts.shapes += 5;
        counts.labels += 1;
        for (int k = 0; k < 6; ++k) {
            // Two rows of three: k % 3 picks the column, 71 units apart, and k / 3 the row, 92
            // below, so knob 4 sits at box.x + 109, box.y + 160.
            const Point c{box.x + 38.0f + 71.0f * float(k % 3), box.y + 68.0f + 92.0f * float(k / 3)};
            // Varies the settings in tenths from 0 to 1 across panels: panel index 1, knob 4 gives
            // (6 + 4) % 11 = 10, a full 1.0, and knob 5 wraps to 0.
            const float amount = float((p * 6 + k) % 11) / 10.0f;
            // The dial spans 270 degrees, from 0.75π to 2.25π, which leaves the open quarter
            // centred on π/2, below the centre since y grows downwards here.
            const float start = 0.75f * pi, sweep = 1.5f * pi;
            canvas.fillCircle(c, 17, Color::rgb(0x31363f));
            Path arc;
            arc.arc(c, 23, start, start + sweep);
            StrokeStyle thin;
            thin.width = 2;
            thin.cap = LineCap::Round;
            canvas.strokePath(arc, thin, track);
            Path active;
            // The lit arc ends where the pointer points; with amount 0 it has zero length.
            active.arc(c, 23, start, start + sweep * amount);
            canvas.strokePath(active, thin, accent);
            const float angle = start + sweep * amount;
            // The pointer runs along the same angle from radius 6 to 15, inside the 17-unit knob
            // disc.
            canvas.drawLine({c.x + 6 * math::cos(angle), c.y + 6 * math::sin(angle)},
                            {c.x + 15 * math::cos(angle), c.y + 15 * math::sin(angle)}, 2, text,
                            LineCap::Round);
            canvas.drawText(knobNames[k], {c.x - 34, c.y + 27, 68, 14}, label, HAlign::Center);
            // Amount 0.3 prints "30.0 %"; the %% gives the literal percent sign.
            std::snprintf(buffer, sizeof buffer, "%.1f %%", 100.0f * amount);
            canvas.drawText(buffer, {c.x - 34, c.y + 41, 68, 14}, value, HAlign::Center);
            counts.shapes += 4;
            counts.labels += 2;
        }
        for (int b = 0; b < 2; ++b) {
            const Rect button{box.x + 12.0f + 100.0f * float(b), box.bottom() - 34, 92, 22};
            // b == p % 2 lights the first button on Filter 1 and 3 and the second on Filter 2 and
            // 4.
            canvas.fillRoundedRect(button, 4, b == p % 2 ? accent.withAlpha(90) : Color::rgb(0x31363f));
            canvas.drawText(b == 0 ? "Low Pass 24" : "Stereo Spread", button, label, HAlign::Center);
            counts.shapes += 1;
            counts.labels += 1;
        }
    }

    // The response plot: grid, labels, and the curve filled with a gradient and stroked.
    const Rect plot{12, 320, 600, 178};
    canvas.fillRoundedRect(plot, 6, Color::rgb(0x15181d));
    // The clip keeps the grid, curve and fill inside the plot's background. The restore lifts it
    // before the border is stroked, so the border is not cut.
    canvas.save();
    canvas.clipRect(plot.inset(1));
    const char* frequencies[] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
    for (int i = 0; i < 10; ++i) {
        const float x = plot.x + 20.0f + 62.0f * float(i);
        canvas.drawLine({x, plot.y}, {x, plot.bottom() - 16}, 1, edge.withAlpha(140));
        canvas.drawText(frequencies[i], {x - 20, plot.bottom() - 16, 40, 14}, label, HAlign::Center);
    }
    for (int i = 0; i < 6; ++i) {
        const float y = plot.y + 14.0f + 28.0f * float(i);
        canvas.drawLine({plot.x, y}, {plot.right(), y}, 1, edge.withAlpha(140));
        // 12 - 6i runs from +12 to -18 dB; %+d prints the sign even for zero, as "+0 dB".
        std::snprintf(buffer, sizeof buffer, "%+d dB", 12 - 6 * i);
        canvas.drawText(buffer, {plot.x + 4, y - 13, 60, 12}, label, HAlign::Left, VAlign::Bottom);
    }
    // Seventeen shapes: the background and sixteen grid lines. Sixteen labels: ten frequencies and
    // six levels.
    counts.shapes += 17;
    counts.labels += 16;
    Path curve;
    const int points = 300;
    // i runs to points inclusive, so 301 points span the full plot width from t 0 to 1.
    for (int i = 0; i <= points; ++i) {
        const float t = float(i) / float(points);
        const float x = plot.x + plot.width * t;
        // A bump peaking at t 0.55: there it lifts the curve by 60 units, and at t 0.45 by only 1
        // / (1 + 4) = 0.2 of that.
        const float peak = 1.0f / (1.0f + 400.0f * (t - 0.55f) * (t - 0.55f));
        // Past the peak the curve drops quadratically: at t 1 the roll-off is 1.35 and adds 150 ×
        // 1.8225 ≈ 273 units, far below the plot's bottom at 498, where the clip cuts it off.
        const float rollOff = t > 0.55f ? (t - 0.55f) * 3.0f : 0.0f;
        const float y =
            plot.y + 90.0f - 60.0f * peak + 150.0f * rollOff * rollOff + 3.0f * math::sin(t * 40.0f);
        if (i == 0)
            curve.moveTo({x, y});
        else
            curve.lineTo({x, y});
    }
    // The fill uses a copy that is closed along the plot's bottom edge, while the stroke below
    // uses the open curve, so no line is drawn along the bottom.
    Path area = curve;
    area.lineTo({plot.right(), plot.bottom()});
    area.lineTo({plot.x, plot.bottom()});
    area.close();
    canvas.fillPath(
        area,
        Paint::linear({0, plot.y}, {0, plot.bottom()},
                      {{0, accent.withAlpha(120)}, {0.6f, accent.withAlpha(40)}, {1, accent.withAlpha(0)}}));
    StrokeStyle curveStroke;
    curveStroke.width = 1.5f;
    curveStroke.join = LineJoin::Round;
    canvas.strokePath(curve, curveStroke, accent);
    canvas.restore();
    canvas.strokeRoundedRect(plot.inset(0.5f), 6, {1.0f}, edge);
    // The fill, the curve's stroke and the border.
    counts.shapes += 3;

    // Modulation: sliders with values, and activity lights.
    const Rect mod{624, 320, 290, 178};
    canvas.fillRoundedRect(mod, 6, panel);
    canvas.strokeRoundedRect(mod.inset(0.5f), 6, {1.0f}, edge);
    canvas.drawText("Modulation", {mod.x + 12, mod.y + 4, 120, 20}, heading, HAlign::Left);
    counts.shapes += 2;
    counts.labels += 1;
    const char* sources[] = {"LFO 1",    "LFO 2",     "Envelope", "Follower",
                             "Velocity", "Mod Wheel", "Random",   "Macro"};
    for (int i = 0; i < 8; ++i) {
        // Eight rows 17.5 units apart, from y 354 to 476.5.
        const float y = mod.y + 34.0f + 17.5f * float(i);
        // (7i) % 10 visits 0, 7, 4, 1, 8, 5, 2 and 9, so the eight sliders show distinct amounts
        // from 0 to 1; row 1 shows 7 / 9, printed "0.78".
        const float amount = float((i * 7) % 10) / 9.0f;
        canvas.drawText(sources[i], {mod.x + 26, y - 7, 70, 14}, label, HAlign::Left);
        const Rect trackRect{mod.x + 100, y - 2, 130, 4};
        canvas.fillRoundedRect(trackRect, 2, track);
        canvas.fillRoundedRect({trackRect.x, trackRect.y, trackRect.width * amount, 4}, 2, accent);
        canvas.fillCircle({trackRect.x + trackRect.width * amount, y}, 5, text);
        // Every third row's light is on: rows 0, 3 and 6.
        canvas.fillCircle({mod.x + 14, y}, 3, i % 3 == 0 ? Color::rgb(0x5cff8a) : Color::rgb(0x2f3a33));
        std::snprintf(buffer, sizeof buffer, "%.2f", amount);
        canvas.drawText(buffer, {mod.right() - 52, y - 7, 44, 14}, value, HAlign::Right);
        counts.shapes += 4;
        counts.labels += 2;
    }

    // A row of step buttons along the panels' foot.
    for (int i = 0; i < 16; ++i) {
        // Sixteen marks 57 units apart sit in the gap between the panels' bottom at 308 and the
        // plot and modulation panel at 320; every fourth one uses the accent.
        const Rect step{12.0f + 57.0f * float(i), 312, 8, 4};
        canvas.fillRoundedRect(step, 2, i % 4 == 0 ? accent : edge);
        counts.shapes += 1;
    }
    return counts;
}

} // namespace editorframe
