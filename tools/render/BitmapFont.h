// A tiny 5×7 pixel font, with one row below the baseline for descenders, for the labels of the renderer's
// pictures: printable ASCII only, so that the pictures need no font files or font library.
#pragma once

namespace BitmapFont {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 8;
inline constexpr int kAdvance = kGlyphWidth + 1; // one column of space between letters

// Whether the pixel at column x, row y (0 at the top) of the character's glyph is set; characters outside
// printable ASCII draw as '?'.
bool pixel(char character, int x, int y);

} // namespace BitmapFont
