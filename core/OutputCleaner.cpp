#include "core/OutputCleaner.h"

#include <cfloat>
#include <cmath>
#include <emmintrin.h>

namespace {

// The samples of x that are normal floats, the others (zeros, subnormals, infinities, NaN) as +0. Shifted
// by 2^31 − 2^23, the magnitudes of normal floats are exactly the bit patterns below −2^24 as signed
// integers: one comparison.
inline __m128 normalOnly(__m128 x) {
    const __m128i magnitude = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(0x7FFFFFFF));
    const __m128i shifted = _mm_add_epi32(magnitude, _mm_set1_epi32(static_cast<int>(0x7F800000u)));
    const __m128i keep = _mm_cmplt_epi32(shifted, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    return _mm_and_ps(x, _mm_castsi128_ps(keep));
}

} // namespace

void copyClean(const float* source, float* destination, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128 a = _mm_loadu_ps(source + i), b = _mm_loadu_ps(source + i + 4);
        _mm_storeu_ps(destination + i, normalOnly(a));
        _mm_storeu_ps(destination + i + 4, normalOnly(b));
    }
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(destination + i, normalOnly(_mm_loadu_ps(source + i)));
    for (; i < count; ++i) {
        const float x = source[i];
        const float magnitude = std::fabs(x);
        destination[i] = (magnitude >= FLT_MIN && magnitude <= FLT_MAX) ? x : 0.0f;
    }
}
