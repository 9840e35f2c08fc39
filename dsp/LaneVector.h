// Lane types: the filter kernels are written once as templates over these, so the single-lane reference and
// the four-lane SSE2 path run the same algorithm text.
#pragma once

#include <emmintrin.h>

#include <cstdint>

// One lane: a float with the operations the kernels use. Loads and stores touch lane 0 of a four-lane
// record, so a single-lane kernel reads the same coefficient memory as the vector one.
struct Lanes1 {
    static constexpr int width = 1;
    float v;

    Lanes1() = default;
    constexpr Lanes1(float value) : v(value) {}

    static Lanes1 load(const float* p) { return Lanes1(p[0]); }
    void store(float* p) const { p[0] = v; }

    friend Lanes1 operator+(Lanes1 a, Lanes1 b) { return Lanes1(a.v + b.v); }
    friend Lanes1 operator-(Lanes1 a, Lanes1 b) { return Lanes1(a.v - b.v); }
    friend Lanes1 operator*(Lanes1 a, Lanes1 b) { return Lanes1(a.v * b.v); }
    friend Lanes1 operator/(Lanes1 a, Lanes1 b) { return Lanes1(a.v / b.v); }
    // The same operand order as minps/maxps, so NaN handling matches the vector path.
    friend Lanes1 min(Lanes1 a, Lanes1 b) { return Lanes1(a.v < b.v ? a.v : b.v); }
    friend Lanes1 max(Lanes1 a, Lanes1 b) { return Lanes1(a.v > b.v ? a.v : b.v); }
};

// Four lanes in one SSE register; records are 16-byte aligned.
struct Lanes4 {
    static constexpr int width = 4;
    __m128 v;

    Lanes4() = default;
    Lanes4(__m128 value) : v(value) {}
    Lanes4(float value) : v(_mm_set1_ps(value)) {}

    static Lanes4 load(const float* p) { return Lanes4(_mm_load_ps(p)); }
    void store(float* p) const { _mm_store_ps(p, v); }

    friend Lanes4 operator+(Lanes4 a, Lanes4 b) { return Lanes4(_mm_add_ps(a.v, b.v)); }
    friend Lanes4 operator-(Lanes4 a, Lanes4 b) { return Lanes4(_mm_sub_ps(a.v, b.v)); }
    friend Lanes4 operator*(Lanes4 a, Lanes4 b) { return Lanes4(_mm_mul_ps(a.v, b.v)); }
    friend Lanes4 operator/(Lanes4 a, Lanes4 b) { return Lanes4(_mm_div_ps(a.v, b.v)); }
    friend Lanes4 min(Lanes4 a, Lanes4 b) { return Lanes4(_mm_min_ps(a.v, b.v)); }
    friend Lanes4 max(Lanes4 a, Lanes4 b) { return Lanes4(_mm_max_ps(a.v, b.v)); }
};

inline bool anyNonZero(Lanes1 x) {
    return x.v != 0.0f;
}
inline bool anyNonZero(Lanes4 x) {
    return _mm_movemask_ps(_mm_cmpneq_ps(x.v, _mm_setzero_ps())) != 0;
}

// NaN-free bounds: a NaN value comes out as the lower bound with both lane types.
template <class V> inline V clampLanes(V x, V lo, V hi) {
    return min(max(x, lo), hi);
}
