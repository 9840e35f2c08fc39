// FunctionTable: building the sampled values.
#include "dsp/FunctionTable.h"

#include <cmath>

FunctionTable::FunctionTable(const FunctionTableFunction& function, int requestedSize, double min,
                             double max) {
    build(function, requestedSize, min, max);
}

void FunctionTable::build(const FunctionTableFunction& function, int requestedSize, double min, double max) {
    int n = 2;
    while (n < requestedSize)
        n *= 2;
    size = n;
    const double step = (max - min) / (n - 1);
    inverseStep = step != 0.0 ? static_cast<float>(1.0 / step) : 0.0f;
    minimum = static_cast<float>(min);
    startOffset = max != min ? (n - 1) * min / (max - min) : 0.0;
    // Snap offsets that are whole numbers but for rounding, so their fraction is exactly 0.
    const double nearest = std::nearbyint(startOffset);
    if (std::fabs(startOffset - nearest) < 1e-9) startOffset = nearest;
    const double whole = std::floor(startOffset);
    offsetInteger = static_cast<std::int32_t>(whole);
    offsetFraction = static_cast<float>(startOffset - whole);

    values.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    // Stepwise addition, as the tables have always been built: the last two entries are the exact maximum.
    double x = min;
    for (int i = 0; i <= n - 2; ++i) {
        values[static_cast<std::size_t>(i)] = static_cast<float>(function.evaluate(x));
        x += step;
    }
    const float last = static_cast<float>(function.evaluate(max));
    values[static_cast<std::size_t>(n - 1)] = last;
    values[static_cast<std::size_t>(n)] = last;
}
