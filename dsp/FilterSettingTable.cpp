// FilterSettingTable: sizing, reading and the bilinear lookup.
#include "dsp/FilterSettingTable.h"

#include "persistence/BinaryDataReader.h"

#include <algorithm>
#include <cmath>

// The table is sized and zeroed at once, so lookups work before any data is read.
FilterSettingTable::FilterSettingTable() : size(this, defaultSize) {
    resize();
}

void FilterSettingTable::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property == &size) resize();
}

void FilterSettingTable::resize() {
    // The storage is one wider than the size each way: the padding row and column stay 0. With
    // size 4 the stride is 5 and 25 values are kept.
    const int n = std::clamp(size.value(), 1, largestSize);
    stride_ = n + 1;
    values_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(stride_), 0.0f);
    differences_.assign(values_.size(), 0.0f);
}

// Each cell keeps the step to its right neighbour. The last real column gets 0, so interpolation
// along a row never reaches into the padding.
void FilterSettingTable::updateDifferences(int row) {
    const int n = stride_ - 1;
    for (int column = 0; column < n; ++column)
        differences_[index(row, column)] =
            column + 1 < n ? values_[index(row, column + 1)] - values_[index(row, column)] : 0.0f;
}

void FilterSettingTable::setValue(int row, int column, float value) {
    const int n = stride_ - 1;
    // Writes outside the table are ignored; a non-finite value is stored as 0.
    if (row < 0 || row >= n || column < 0 || column >= n) return;
    values_[index(row, column)] = std::isfinite(value) ? value : 0.0f;
    updateDifferences(row);
}

bool FilterSettingTable::read(BinaryDataReader& reader) {
    const std::int32_t n = reader.readInt32();
    if (!reader.good()) return false;
    // The failbit makes the caller's reader report failure as well.
    if (n < 1 || n > largestSize) {
        reader.stream()->setstate(std::ios::failbit);
        return false;
    }
    size.assign(n);
    resize(); // an unchanged size must still start from zeros
    // Data that ends early leaves the rest of the table at zero.
    for (int row = 0; row < n && reader.good(); ++row) {
        for (int column = 0; column < n; ++column) {
            const float v = reader.readFloat();
            if (!reader.good()) break;
            values_[index(row, column)] = std::isfinite(v) ? v : 0.0f;
        }
    }
    // The differences are rebuilt for every row, even after a short read, so they match the values
    // that are held.
    for (int row = 0; row < n; ++row)
        updateDifferences(row);
    return reader.good();
}

FilterSettingTable::Position FilterSettingTable::position(float x, float y) const {
    const int n = stride_ - 1;
    const float edge = static_cast<float>(n);
    // Bounded before the conversion to int (NaN reads 0); beyond these bounds the weights are 0 or land on
    // the zero row and column anyway. Non-negative, so truncation is the floor.
    x = x > 0.0f ? (x < edge ? x : edge) : 0.0f;
    y = y > 0.0f ? (y < edge ? y : edge) : 0.0f;
    const int i = static_cast<int>(y);
    const int j = static_cast<int>(x);
    const int r = i < n ? i : n - 1;
    const int c = j < n ? j : n - 1;
    return {index(r, c), x - static_cast<float>(j), y - static_cast<float>(i)};
}
