// FilterSettingTable: one square table of a filter characteristic (clip level, cubic term or resonance),
// rows by peak and columns by cut-off, read with bilinear interpolation.
#pragma once

#include "core/property/Property.h"

#include <vector>

class BinaryDataReader;

// Holds N + 1 rows and columns: the extra row and column stay zero and are only ever read with weight 0.
// Thread: filled during setup, then read-only (the audio thread looks values up).
class FilterSettingTable : public PropertyOwner {
public:
    static constexpr int defaultSize = 11;
    // Sizes a file may ask for; anything else is refused rather than allocated.
    static constexpr int largestSize = 64;

    Property<int> size;

    FilterSettingTable();
    FilterSettingTable(const FilterSettingTable&) = delete;
    FilterSettingTable& operator=(const FilterSettingTable&) = delete;

    float value(int row, int column) const { return values_[index(row, column)]; }
    void setValue(int row, int column, float value);

    // N (int32), then N·N floats row by row. A size outside 1 … largestSize fails without changing the
    // table; values read before the data ends are kept, the rest stay zero. Non-finite values read as 0.
    // Answers whether everything was read.
    bool read(BinaryDataReader& reader);

    // Where a lookup reads: the clamped row and column and the fractions (taken from the unclamped floors).
    struct Position {
        std::size_t index; // row·(N + 1) + column
        float columnFraction;
        float rowFraction;
    };
    // x: frequency position in [0, N − 1], y: peak position. Positions depend on the size only, so tables of
    // one size can share them.
    Position position(float x, float y) const;
    float at(const Position& p) const {
        const std::size_t below = p.index + static_cast<std::size_t>(stride_);
        const float a = values_[p.index] + p.columnFraction * differences_[p.index];
        const float b = values_[below] + p.columnFraction * differences_[below];
        return a + p.rowFraction * (b - a);
    }
    float lookup(float x, float y) const { return at(position(x, y)); }

    void propertyChanged(const AbstractProperty* property, std::intptr_t word1, std::intptr_t word2) override;

private:
    int stride_ = 0; // N + 1
    std::vector<float> values_;
    std::vector<float> differences_;

    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_) +
               static_cast<std::size_t>(column);
    }
    void resize();
    void updateDifferences(int row);
};
