// FilterSettingTable: sizing, reading and the bilinear lookup.
#include "dsp/FilterSettingTable.h"

#include "persistence/BinaryDataReader.h"

#include <algorithm>
#include <cmath>

FilterSettingTable::FilterSettingTable() : size(this, defaultSize) {
    resize();
}

void FilterSettingTable::propertyChanged(const AbstractProperty* property, std::intptr_t, std::intptr_t) {
    if (property == &size) resize();
}

void FilterSettingTable::resize() {
    const int n = std::clamp(size.value(), 1, largestSize);
    stride_ = n + 1;
    values_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(stride_), 0.0f);
    differences_.assign(values_.size(), 0.0f);
}

void FilterSettingTable::updateDifferences(int row) {
    const int n = stride_ - 1;
    for (int column = 0; column < n; ++column)
        differences_[index(row, column)] =
            column + 1 < n ? values_[index(row, column + 1)] - values_[index(row, column)] : 0.0f;
}

void FilterSettingTable::setValue(int row, int column, float value) {
    const int n = stride_ - 1;
    if (row < 0 || row >= n || column < 0 || column >= n) return;
    values_[index(row, column)] = std::isfinite(value) ? value : 0.0f;
    updateDifferences(row);
}

bool FilterSettingTable::read(BinaryDataReader& reader) {
    const std::int32_t n = reader.readInt32();
    if (!reader.good()) return false;
    if (n < 1 || n > largestSize) {
        reader.stream()->setstate(std::ios::failbit);
        return false;
    }
    size.assign(n);
    resize(); // an unchanged size must still start from zeros
    for (int row = 0; row < n && reader.good(); ++row) {
        for (int column = 0; column < n; ++column) {
            const float v = reader.readFloat();
            if (!reader.good()) break;
            values_[index(row, column)] = std::isfinite(v) ? v : 0.0f;
        }
    }
    for (int row = 0; row < n; ++row)
        updateDifferences(row);
    return reader.good();
}

float FilterSettingTable::lookup(float x, float y) const {
    if (!std::isfinite(x)) x = 0.0f;
    if (!std::isfinite(y)) y = 0.0f;
    const int n = stride_ - 1;
    // Bounded before the conversion to int; beyond these the weights below are 0 or the extra row anyway.
    x = std::clamp(x, -1.0f, static_cast<float>(n + 1));
    y = std::clamp(y, -1.0f, static_cast<float>(n + 1));
    const int i = static_cast<int>(std::floor(y));
    const int j = static_cast<int>(std::floor(x));
    const int r = std::clamp(i, 0, n - 1);
    const int c = std::clamp(j, 0, n - 1);
    const float fx = x - static_cast<float>(j);
    const float a = values_[index(r, c)] + fx * differences_[index(r, c)];
    const float b = values_[index(r + 1, c)] + fx * differences_[index(r + 1, c)];
    return a + (y - static_cast<float>(i)) * (b - a);
}
