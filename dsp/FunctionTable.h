// FunctionTable: a tabulated function of one variable with linear interpolation, used wherever the filters
// would otherwise call a transcendental function per run or per sample.
#pragma once

#include <cstdint>
#include <vector>

// The function a table samples. Evaluated only while a table is built, in double precision.
class FunctionTableFunction {
public:
    virtual ~FunctionTableFunction() = default;
    virtual double evaluate(double x) const = 0;
};

// N (a power of two) points over [minimum, maximum] plus one guard entry, so an interpolation at the last
// point never reads past the values. Lookups do not clamp: callers keep their arguments in the domain, or
// use lookupClamped.
// Thread: built once during setup, then read-only from any thread.
class FunctionTable {
public:
    float inverseStep = 0.0f;
    float offsetFraction = 0.0f; // fractional part of the start offset
    std::int32_t offsetInteger = 0;
    float minimum = 0.0f;
    double startOffset = 0.0; // (N − 1)·minimum/(maximum − minimum)
    int size = 0;
    std::vector<float> values; // size + 1 entries

    FunctionTable() = default;
    FunctionTable(const FunctionTableFunction& function, int requestedSize, double minimum, double maximum);

    void build(const FunctionTableFunction& function, int requestedSize, double minimum, double maximum);

    // Interpolated value at x; x must lie inside the domain.
    float lookup(float x) const {
        const float t = static_cast<float>(static_cast<double>(x * inverseStep) - startOffset);
        const int i = static_cast<int>(t) & (size - 1);
        const float* p = values.data() + i;
        return p[0] + (t - static_cast<float>(i)) * (p[1] - p[0]);
    }

    // Interpolated value at x with the position held inside the table: the first value below the domain and
    // the last above it (a NaN reads the first). The position is computed without the start offset's integer
    // part and interpolated from the segment end nearer to it, so that the fraction is exact and quiet
    // signals keep their full resolution on both sides of zero.
    float lookupClamped(float x) const {
        float t = x * inverseStep - offsetFraction;
        const float low = static_cast<float>(offsetInteger);
        const float high = static_cast<float>(size - 1 + offsetInteger);
        t = t > low ? t : low; // NaN fails the comparison and takes the lower end
        t = t < high ? t : high;
        const int whole = static_cast<int>(t); // toward zero
        const float fraction = t - static_cast<float>(whole);
        const bool below = fraction < 0.0f;
        const float* p = values.data() + (whole - offsetInteger - (below ? 1 : 0));
        const float delta = p[1] - p[0];
        return (p[0] + (below ? delta : 0.0f)) + fraction * delta;
    }
};
