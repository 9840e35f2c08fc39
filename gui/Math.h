// The framework's own maths functions. Pictures must come out the same to the pixel on every platform, and
// the C libraries' sin, cos, pow and log differ in their last bits between systems; these are computed
// from basic arithmetic only (and sqrt, which every IEEE system rounds the same). Accurate to a few units
// in the last place of a float, which is far below what a pixel can show.
#pragma once

namespace gui::math {

inline constexpr float pi = 3.14159265358979323846f;

float sin(float radians);
float cos(float radians);
float tan(float radians);
float atan2(float y, float x);
float sqrt(float x);
float exp2(float x);
float log2(float x); // NaN for x < 0, -inf for 0
float exp(float x);
float log(float x);
float log10(float x);
float pow(float base, float exponent); // for base > 0; 0 for base 0 and exponent > 0

} // namespace gui::math
