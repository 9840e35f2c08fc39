// What the filter display draws for one filter: the magnitude response of its settings (resonant two-pole
// sections, one, two or four of them for 12, 24 and 48 dB/oct) on a warped level scale in which the
// response's bump at the cut-off lands on the dot's height. The dot's height is the Peak, and a single
// section's gain at its cut-off is its quality factor, so the upper half of the scale is the inverse of the
// Peak-to-quality mapping; below the cut-off's -3 dB the scale is linear in decibels down to the floor.
#pragma once

struct FilterShape {
    int response = 0; // 0 LP, 1 HP, 2 BP
    int slope = 1;    // 1, 2, 3: 12, 24, 48 dB/oct
    float peak = 0.0f; // 0 … 1
};

class FilterCurve {
public:
    // The gain in decibels at `octaves` from the cut-off (negative: below it).
    static float gainDb(const FilterShape& shape, float octaves);
    // The height of a gain as a fraction of the dot's travel above the zero line (1 at the highest peak),
    // or of the space below it (−1 at the floor); sections: 1, 2 or 4.
    static float level(float gainDb, int sections);
    // Both together.
    static float levelAt(const FilterShape& shape, float octaves);
    static int sections(int slope) { return slope >= 3 ? 4 : slope == 2 ? 2 : 1; }
    // The quality factor of a section at this Peak, as the clean filter designs it.
    static float quality(float peak);

    static constexpr float floorDb = 54.0f; // below the cut-off's −3 dB point
};

