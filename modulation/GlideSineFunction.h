// GlideSineFunction: the tabulated half-sine that shapes an XLFO step's Sine glide from 0 to 1.
#pragma once

#include <array>

// 2048 points of (sin((t − 0.5)·π) + 1)/2 over t = 0 … 1 plus a guard entry, read with linear
// interpolation; a glide reads it per sample, where a sine call would cost more than the rest of the step.
// Thread: the shared table is built on first use (during setup, by the first XLFO); read-only afterwards,
// from any thread.
class GlideSineFunction {
public:
    static constexpr int size = 2048;

    GlideSineFunction();

    // The shape at t, read at position t · (size − 1). t is held inside 0 … 1 (NaN reads 0), so a stray
    // argument never reads outside the table.
    float lookup(float t) const {
        float position = t * static_cast<float>(size - 1);
        position = position > 0.0f ? position : 0.0f; // NaN fails the comparison and reads the first entry
        position = position < static_cast<float>(size - 1) ? position : static_cast<float>(size - 1);
        const int index = static_cast<int>(position) & (size - 1);
        const float* p = table_.data() + index;
        return p[0] + (position - static_cast<float>(index)) * (p[1] - p[0]);
    }

    float entry(int index) const { return table_[static_cast<std::size_t>(index)]; }

    // The table every XLFO shares.
    static const GlideSineFunction& shared();

private:
    std::array<float, size + 1> table_;
};
