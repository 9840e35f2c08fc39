// The state-variable filter's sample loops, written once over the lane types (Lanes1 for the single-lane
// path, Lanes4 for four lanes in SSE2), so both paths run the same arithmetic.
//
// One section iteration is   low ← low + f·band;  high ← u − d·band − low;  band ← band + f·high − e·band³.
// The fast path carries n = f·u − f·low instead of low: then
//     band ← (1 − f·(d + f))·band + n − e·band³,   n ← n − f²·band,
// the same section with one multiply-add less between two band values (the chain that sets the loop's
// speed) and one operation less per iteration. f·low is recovered once per sample for the clamp and the
// outputs, and low itself at the end of every run. A low-pass stage hands the next stage f·low, which is
// exactly what that stage needs as f·u.
#pragma once

#include "dsp/LaneVector.h"
#include "dsp/StateVariableFilter.h"

#include <algorithm>
#include <cstdint>

namespace svfkernel {

// How the stage outputs are mixed: the product's three responses get their own loops without weights.
enum class Output { LowPass, HighPass, BandPass, Weighted };

// The sample loops are only fast with their pieces inlined, which the compiler's size limits do not always
// do.
#if defined(__GNUC__)
#define SVF_INLINE inline __attribute__((always_inline))
#else
#define SVF_INLINE inline
#endif

// Keeps the states away from subnormal numbers in the single-lane path.
constexpr float denormalOffset = 1e-24f;

// The clip curve read at a table position (the argument already multiplied by the table's inverse step).
// Clip tables start at a whole-numbered offset, so only its integer part applies. The position is held
// inside the table (a NaN takes the lower end) and interpolated from the segment end nearer to zero, so
// the fraction is exact and quiet signals keep their full resolution on both sides of zero. Same
// arithmetic as FunctionTable::lookupClamped.
template <class V> struct ClipCurve;

template <> struct ClipCurve<Lanes1> {
    float low, high;
    std::int32_t offset;
    const float* values;
    explicit ClipCurve(const FunctionTable& table)
        : low(static_cast<float>(table.offsetInteger)),
          high(static_cast<float>(table.size - 1 + table.offsetInteger)), offset(table.offsetInteger),
          values(table.values.data()) {}
    SVF_INLINE Lanes1 operator()(Lanes1 position) const {
        float t = position.v > low ? position.v : low;
        t = t < high ? t : high;
        const std::int32_t whole = static_cast<std::int32_t>(t);
        const float fraction = t - static_cast<float>(whole);
        const bool below = fraction < 0.0f;
        const float* p = values + static_cast<std::uint32_t>(whole - offset - (below ? 1 : 0));
        const float delta = p[1] - p[0];
        return Lanes1((p[0] + (below ? delta : 0.0f)) + fraction * delta);
    }
};

template <> struct ClipCurve<Lanes4> {
    __m128 low, high;
    __m128i offset;
    const float* values;
    explicit ClipCurve(const FunctionTable& table)
        : low(_mm_set1_ps(static_cast<float>(table.offsetInteger))),
          high(_mm_set1_ps(static_cast<float>(table.size - 1 + table.offsetInteger))),
          offset(_mm_set1_epi32(table.offsetInteger)), values(table.values.data()) {}
    SVF_INLINE Lanes4 operator()(Lanes4 position) const {
        const __m128 t = _mm_min_ps(_mm_max_ps(position.v, low), high);
        const __m128i whole = _mm_cvttps_epi32(t);
        const __m128 fraction = _mm_sub_ps(t, _mm_cvtepi32_ps(whole));
        const __m128 below = _mm_cmplt_ps(fraction, _mm_setzero_ps());
        // below is all ones (−1) where the segment to the left is used.
        const __m128i index = _mm_sub_epi32(_mm_add_epi32(whole, _mm_castps_si128(below)), offset);
        // The lane is a template argument: the shuffle needs a constant even without optimisation.
        const auto at = [&]<int lane>() {
            const auto i =
                static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(index, lane * 0x55)));
            // A value and its right neighbour in one load (the pair need not be 8-byte aligned).
            return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(values + i)));
        };
        const __m128 p01 = _mm_unpacklo_ps(at.template operator()<0>(), at.template operator()<1>());
        const __m128 p23 = _mm_unpacklo_ps(at.template operator()<2>(), at.template operator()<3>());
        const __m128 left = _mm_movelh_ps(p01, p23);
        const __m128 delta = _mm_sub_ps(_mm_movehl_ps(p23, p01), left);
        const __m128 anchor = _mm_add_ps(left, _mm_and_ps(below, delta));
        return Lanes4(_mm_add_ps(anchor, _mm_mul_ps(fraction, delta)));
    }
};

// One run's coefficients in registers, with what the loop derives from them once per run.
template <class V> struct Run {
    V f, f2, invF, mLimit, negMLimit, cubic, inputGain, fInputGain, lowWeight, bandWeight, highWeight;
    V clipScale;   // clip level × the clip table's inverse step
    V clipScaleLP; // the same for an output that is f·low
    V outputGain;
    V c1[StateVariableFilter::maximumStages];
    V d[StateVariableFilter::maximumStages];

    Run(const StateVariableFilter::RunCoefficients& r, int stages, float inverseStep) {
        // Lanes nobody computed coefficients for hold zeros; keep their 1/f finite.
        f = max(V::load(r.freq), V(1e-9f));
        f2 = f * f;
        invF = V(1.0f) / f;
        mLimit = V(10.0f) * f;
        negMLimit = V(0.0f) - mLimit;
        cubic = V::load(r.cubic);
        inputGain = V::load(r.inputGain);
        fInputGain = f * inputGain;
        lowWeight = V::load(r.lowWeight);
        bandWeight = V::load(r.bandWeight);
        highWeight = V::load(r.highWeight);
        clipScale = V::load(r.clipLevel) * V(inverseStep);
        clipScaleLP = clipScale * invF;
        outputGain = V::load(r.outputGain);
        for (int z = 0; z < stages; ++z) {
            d[z] = V::load(r.damping[z]);
            c1[z] = V(1.0f) - f * (d[z] + f);
        }
    }
};

// One section for one sample, three iterations, in the n form. m holds f·low (clamped to f·±10), b the
// band state. A low-pass stage takes f·u and answers f·low; the others take u and answer their output.
template <class V, bool Cubic, Output O, bool Offsets>
SVF_INLINE V stage(V in, V& m, V& b, const Run<V>& r, V c1, V d) {
    const V fu = O == Output::LowPass ? in : r.f * in;
    const V b0 = b;
    V n = fu - m;
    V b1 = c1 * b0 + n;
    if constexpr (Cubic) b1 = b1 - (r.cubic * b0) * (b0 * b0);
    if constexpr (Offsets) {
        b1 = b1 + r.f2 * V(denormalOffset);
        n = n + r.f2 * V(denormalOffset);
    }
    n = n - r.f2 * b0;
    V b2 = c1 * b1 + n;
    if constexpr (Cubic) b2 = b2 - (r.cubic * b1) * (b1 * b1);
    n = n - r.f2 * b1;
    V b3 = c1 * b2 + n;
    if constexpr (Cubic) b3 = b3 - (r.cubic * b2) * (b2 * b2);
    if constexpr (Offsets) b3 = b3 + V(denormalOffset);
    n = n - r.f2 * b2;
    const V m3 = fu - n;
    // low within ±10 is m within ±10·f.
    m = clampLanes(m3, r.negMLimit, r.mLimit);
    b = clampLanes(b3, V(-1.0f), V(1.0f));
    if constexpr (O == Output::LowPass) {
        return m;
    } else if constexpr (O == Output::BandPass) {
        return b;
    } else {
        const V high = in - r.invF * m3 - d * b2;
        if constexpr (O == Output::HighPass)
            return high;
        else
            return r.lowWeight * (r.invF * m) + r.bandWeight * b + r.highWeight * high;
    }
}

template <class V, int S, Output O, bool Cubic, bool Offsets>
inline void samples(const Run<V>& r, V* m, V* b, const float* in, float* out, int n,
                    const ClipCurve<V>& clip) {
    for (int i = 0; i < n; ++i) {
        const V x = V::load(in + i * V::width);
        V y = stage<V, Cubic, O, Offsets>(O == Output::LowPass ? r.fInputGain * x : r.inputGain * x, m[0],
                                          b[0], r, r.c1[0], r.d[0]);
        for (int z = 1; z < S; ++z)
            y = stage<V, false, O, Offsets>(y, m[z], b[z], r, r.c1[z], r.d[z]);
        const V position = (O == Output::LowPass ? r.clipScaleLP : r.clipScale) * y;
        (r.outputGain * clip(position)).store(out + i * V::width);
    }
}

// What a sample loop works on. Samples are V::width floats apart (four-lane frames or single samples).
struct Block {
    const StateVariableFilter::RunCoefficients* runs;
    const int* lengths;
    int count;
    const float* in;
    float* out;
    float* low;
    float* band;
    const FunctionTable* clip;
};

// The stages' low and band states of the lanes a loop works on, in registers for the block.
template <class V, int S> struct States {
    V low[S], band[S];
    explicit States(const Block& a) {
        for (int z = 0; z < S; ++z) {
            low[z] = V::load(a.low + 4 * z);
            band[z] = V::load(a.band + 4 * z);
        }
    }
    void store(const Block& a) const {
        for (int z = 0; z < S; ++z) {
            low[z].store(a.low + 4 * z);
            band[z].store(a.band + 4 * z);
        }
    }
};

// Calls body(run coefficients, first sample, length) for every run of the block.
template <class Body> inline void forEachRun(const Block& a, Body&& body) {
    for (int position = 0, run = 0; position < a.count; ++run) {
        int n = a.lengths[run];
        if (n <= 0 || n > a.count - position) n = a.count - position;
        body(a.runs[run], position, n);
        position += n;
    }
}

template <class V, int S, Output O, bool Offsets> void filter(const Block& a) {
    States<V, S> states(a);
    V* const low = states.low;
    V* const band = states.band;
    const ClipCurve<V> clip(*a.clip);
    forEachRun(a, [&](const StateVariableFilter::RunCoefficients& coefficients, int position, int n) {
        const Run<V> r(coefficients, S, a.clip->inverseStep);
        V m[S];
        for (int z = 0; z < S; ++z)
            m[z] = r.f * low[z];
        const float* in = a.in + position * V::width;
        float* out = a.out + position * V::width;
        // Most table rows have no cubic term at low peaks: leave its multiplies out then.
        if (anyNonZero(r.cubic))
            samples<V, S, O, true, Offsets>(r, m, band, in, out, n, clip);
        else
            samples<V, S, O, false, Offsets>(r, m, band, in, out, n, clip);
        for (int z = 0; z < S; ++z)
            low[z] = r.invF * m[z];
    });
    states.store(a);
}

// ---- Two lanes (one stereo filter), sections paired: with only the left and right lane in use, one vector
// holds two consecutive sections of both channels, [left z, right z, left z+1, right z+1]. Section z runs z
// samples behind the first, so every section takes what the section before it gave one iteration earlier;
// a run fills that pipeline at its start and drains it at its end. Every lane does the same arithmetic as
// in the four-lane layout. Samples are two floats apart (left, right); the clip curve runs after each run,
// two frames per vector.

// One run's coefficients rearranged for the paired layout: group g holds sections 2g and 2g + 1.
inline StateVariableFilter::RunCoefficients pairedCoefficients(const StateVariableFilter::RunCoefficients& r,
                                                               int groups) {
    StateVariableFilter::RunCoefficients p;
    const auto both = [](const float* lanes, float* to) {
        const __m128 v = _mm_load_ps(lanes);
        _mm_store_ps(to, _mm_movelh_ps(v, v));
    };
    both(r.freq, p.freq);
    both(r.inputGain, p.inputGain);
    both(r.lowWeight, p.lowWeight);
    both(r.bandWeight, p.bandWeight);
    both(r.highWeight, p.highWeight);
    both(r.clipLevel, p.clipLevel);
    both(r.outputGain, p.outputGain);
    // Only the first section has the cubic term.
    _mm_store_ps(p.cubic, _mm_movelh_ps(_mm_load_ps(r.cubic), _mm_setzero_ps()));
    for (int g = 0; g < groups; ++g)
        _mm_store_ps(p.damping[g],
                     _mm_movelh_ps(_mm_load_ps(r.damping[2 * g]), _mm_load_ps(r.damping[2 * g + 1])));
    return p;
}

// All ones in the low (sections 2g) and high (sections 2g + 1) half as asked.
inline __m128 pairMask(bool low, bool high) {
    return _mm_castsi128_ps(_mm_set_epi32(high ? -1 : 0, high ? -1 : 0, low ? -1 : 0, low ? -1 : 0));
}

inline Lanes4 select(__m128 mask, Lanes4 a, Lanes4 b) {
    return Lanes4(_mm_or_ps(_mm_and_ps(mask, a.v), _mm_andnot_ps(mask, b.v)));
}

// One iteration: sample i enters section 0 and section z works on sample i − z. In a masked iteration
// (filling or draining) the sections without a sample of the run keep their states.
template <int S, Output O, bool Cubic, bool Masked>
SVF_INLINE void pairedStep(const Run<Lanes4>& r, Lanes4* m, Lanes4* b, Lanes4* y, const float* in, float* out,
                           int i, int n) {
    constexpr int G = S / 2;
    const __m128 x =
        i < n ? _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(in + 2 * i))) : _mm_setzero_ps();
    const Lanes4 gain = O == Output::LowPass ? r.fInputGain : r.inputGain;
    Lanes4 u[G];
    u[0] = Lanes4(_mm_movelh_ps(_mm_mul_ps(gain.v, x), y[0].v));
    for (int g = 1; g < G; ++g)
        u[g] = Lanes4(_mm_shuffle_ps(y[g - 1].v, y[g].v, _MM_SHUFFLE(1, 0, 3, 2)));
    const auto run = [&](int g) {
        y[g] = g == 0 ? stage<Lanes4, Cubic, O, false>(u[g], m[g], b[g], r, r.c1[g], r.d[g])
                      : stage<Lanes4, false, O, false>(u[g], m[g], b[g], r, r.c1[g], r.d[g]);
    };
    for (int g = 0; g < G; ++g) {
        if constexpr (Masked) {
            const int first = i - 2 * g;
            const bool low = first >= 0 && first < n, high = first >= 1 && first - 1 < n;
            // A group without a sample of the run is left out: whatever it held goes nowhere valid.
            if (!low && !high) continue;
            const Lanes4 m0 = m[g], b0 = b[g];
            run(g);
            if (!(low && high)) {
                const __m128 mask = pairMask(low, high);
                m[g] = select(mask, m[g], m0);
                b[g] = select(mask, b[g], b0);
            }
        } else {
            run(g);
        }
    }
    const int done = i - (S - 1);
    if (done >= 0 && done < n) _mm_storeh_pi(reinterpret_cast<__m64*>(out + 2 * done), y[G - 1].v);
}

template <int S, Output O, bool Cubic>
inline void pairedSamples(const Run<Lanes4>& r, Lanes4* m, Lanes4* b, const float* in, float* out, int n) {
    Lanes4 y[S / 2];
    for (auto& v : y)
        v = Lanes4(0.0f);
    const int filled = std::min(S - 1, n + S - 1);
    int i = 0;
    for (; i < filled; ++i)
        pairedStep<S, O, Cubic, true>(r, m, b, y, in, out, i, n);
    for (; i < n; ++i)
        pairedStep<S, O, Cubic, false>(r, m, b, y, in, out, i, n);
    for (; i < n + S - 1; ++i)
        pairedStep<S, O, Cubic, true>(r, m, b, y, in, out, i, n);
}

// Two lanes of S ∈ {2, 4} sections; a.in and a.out hold two floats per sample, a.low and a.band the
// four-lane states (lanes 0 and 1 used).
template <int S, Output O> void filterPaired(const Block& a) {
    static_assert(S == 2 || S == 4);
    constexpr int G = S / 2;
    using V = Lanes4;
    V low[G], band[G];
    for (int g = 0; g < G; ++g) {
        low[g] = V(_mm_movelh_ps(_mm_load_ps(a.low + 8 * g), _mm_load_ps(a.low + 8 * g + 4)));
        band[g] = V(_mm_movelh_ps(_mm_load_ps(a.band + 8 * g), _mm_load_ps(a.band + 8 * g + 4)));
    }
    const ClipCurve<V> clip(*a.clip);
    forEachRun(a, [&](const StateVariableFilter::RunCoefficients& coefficients, int position, int n) {
        const StateVariableFilter::RunCoefficients paired = pairedCoefficients(coefficients, G);
        const Run<V> r(paired, G, a.clip->inverseStep);
        V m[G];
        for (int g = 0; g < G; ++g)
            m[g] = r.f * low[g];
        const float* in = a.in + 2 * position;
        float* out = a.out + 2 * position;
        if (anyNonZero(r.cubic))
            pairedSamples<S, O, true>(r, m, band, in, out, n);
        else
            pairedSamples<S, O, false>(r, m, band, in, out, n);
        for (int g = 0; g < G; ++g)
            low[g] = r.invF * m[g];
        const V scale = O == Output::LowPass ? r.clipScaleLP : r.clipScale;
        int k = 0;
        for (; k + 2 <= n; k += 2)
            _mm_storeu_ps(out + 2 * k, (r.outputGain * clip(scale * V(_mm_loadu_ps(out + 2 * k)))).v);
        if (k < n) {
            const __m128 last = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(out + 2 * k)));
            _mm_storel_pi(reinterpret_cast<__m64*>(out + 2 * k), (r.outputGain * clip(scale * V(last))).v);
        }
    });
    // Lanes 2 and 3 keep what they held.
    for (int g = 0; g < G; ++g) {
        for (int half = 0; half < 2; ++half) {
            float* lowRecord = a.low + 8 * g + 4 * half;
            float* bandRecord = a.band + 8 * g + 4 * half;
            const __m128 l = half == 0 ? low[g].v : _mm_movehl_ps(low[g].v, low[g].v);
            const __m128 bb = half == 0 ? band[g].v : _mm_movehl_ps(band[g].v, band[g].v);
            _mm_storel_pi(reinterpret_cast<__m64*>(lowRecord), l);
            _mm_storel_pi(reinterpret_cast<__m64*>(bandRecord), bb);
        }
    }
}

// ---- Oversampling: three sub-samples per sample leave the filter; written in the plain low/band form.

template <class V, bool Cubic> inline V iterate(V u, V& low, V& band, V f, V d, V e) {
    low = low + f * band;
    const V high = u - d * band - low;
    V next = band + f * high;
    if constexpr (Cubic) next = next - e * band * band * band;
    band = next;
    return high;
}

template <class V> inline V weighted(const Run<V>& r, V low, V band, V high) {
    return r.lowWeight * low + r.bandWeight * band + r.highWeight * high;
}

template <class V> inline void clampStates(V& low, V& band) {
    low = clampLanes(low, V(-10.0f), V(10.0f));
    band = clampLanes(band, V(-1.0f), V(1.0f));
}

// A section with one output per sample, as without oversampling.
template <class V, bool Cubic> inline V plainStage(V u, V& low, V& band, const Run<V>& r, V d) {
    iterate<V, Cubic>(u, low, band, r.f, d, r.cubic);
    iterate<V, Cubic>(u, low, band, r.f, d, r.cubic);
    const V high = iterate<V, Cubic>(u, low, band, r.f, d, r.cubic);
    clampStates(low, band);
    return weighted(r, low, band, high);
}

template <class V, int S> void filterOversampled(const Block& a) {
    States<V, S> states(a);
    V* const low = states.low;
    V* const band = states.band;
    const ClipCurve<V> clip(*a.clip);
    forEachRun(a, [&](const StateVariableFilter::RunCoefficients& coefficients, int position, int n) {
        const Run<V> r(coefficients, S, a.clip->inverseStep);
        const V third = r.outputGain * V(1.0f / 3.0f);
        for (int i = position; i < position + n; ++i) {
            const V u = r.inputGain * V::load(a.in + i * V::width);
            V sum(0.0f);
            if constexpr (S == 1) {
                for (int k = 0; k < 3; ++k) {
                    const V high = iterate<V, true>(u, low[0], band[0], r.f, r.d[0], r.cubic);
                    sum = sum + clip(r.clipScale * weighted(r, low[0], band[0], high));
                }
            } else if constexpr (S == 2) {
                for (int k = 0; k < 3; ++k) {
                    const V high = iterate<V, true>(u, low[0], band[0], r.f, r.d[0], r.cubic);
                    const V sub = weighted(r, low[0], band[0], high);
                    const V high2 = iterate<V, false>(sub, low[1], band[1], r.f, r.d[1], r.cubic);
                    sum = sum + clip(r.clipScale * weighted(r, low[1], band[1], high2));
                }
            } else {
                V y = plainStage<V, true>(u, low[0], band[0], r, r.d[0]);
                for (int z = 1; z < S - 1; ++z)
                    y = plainStage<V, false>(y, low[z], band[z], r, r.d[z]);
                for (int k = 0; k < 3; ++k) {
                    const V high = iterate<V, false>(y, low[S - 1], band[S - 1], r.f, r.d[S - 1], r.cubic);
                    sum = sum + clip(r.clipScale * weighted(r, low[S - 1], band[S - 1], high));
                }
            }
            for (int z = 0; z < S; ++z)
                clampStates(low[z], band[z]);
            (third * sum).store(a.out + i * V::width);
        }
    });
    states.store(a);
}

} // namespace svfkernel
