// GlideSineFunction: building the table.
#include "modulation/GlideSineFunction.h"

#include <cmath>
#include <numbers>

GlideSineFunction::GlideSineFunction() {
    // Each entry from its own index rather than a running sum, so every point is exact to float precision;
    // the last point and the guard are the exact end value 1.
    for (int i = 0; i < size - 1; ++i) {
        const double t = static_cast<double>(i) / (size - 1);
        table_[static_cast<std::size_t>(i)] =
            static_cast<float>((std::sin((t - 0.5) * std::numbers::pi) + 1.0) / 2.0);
    }
    table_[size - 1] = 1.0f;
    table_[size] = 1.0f;
}

const GlideSineFunction& GlideSineFunction::shared() {
    static const GlideSineFunction table;
    return table;
}
