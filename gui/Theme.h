// The editor's look in one place: a dark, calm palette with high contrast where it matters, one colour per
// filter and per modulation source kind, and the type sizes at scale 1 (on a 4-pixel grid).
#pragma once

#include "gui/Color.h"

namespace gui::theme {

inline constexpr Color background = Color::rgb(0x17181C);
inline constexpr Color panel = Color::rgb(0x202228);
inline constexpr Color raised = Color::rgb(0x2A2D35);
inline constexpr Color hairline = Color::rgb(0x343844);
inline constexpr Color text = Color::rgb(0xE8E9ED);
inline constexpr Color secondaryText = Color::rgb(0x9AA0AB);
// Tracks, disabled marks and other things that must recede.
inline constexpr Color track = Color::rgb(0x3A3E4A);
inline constexpr Color accent = Color::rgb(0xE8E9ED);

inline constexpr Color filterColors[4] = {Color::rgb(0xFF8A3D), Color::rgb(0x3DC8FF), Color::rgb(0xB46BFF),
                                          Color::rgb(0x5BE37D)};
inline constexpr Color xlfoColor = Color::rgb(0xFFD23F);
inline constexpr Color egColor = Color::rgb(0xFF5FA2);
inline constexpr Color efColor = Color::rgb(0x2EE6C5);
inline constexpr Color midiColor = Color::rgb(0x5B8CFF);
inline constexpr Color xyColor = Color::rgb(0xF2F2F2);
// Global controls (gains, mix) that belong to no filter.
inline constexpr Color globalColor = Color::rgb(0xC9CDD6);

inline constexpr float labelSize = 11.0f;
inline constexpr float valueSize = 12.0f;
inline constexpr float headerSize = 13.0f;
inline constexpr float grid = 4.0f;

} // namespace gui::theme
