// An int property that clamps every assigned value into [minimum, maximum]; settings read from outside pass
// through it, so a stored value out of range never reaches the program.
#pragma once

#include "core/property/Property.h"

class LimitedIntProperty : public Property<int> {
public:
    // An empty range (minimum above maximum) holds the minimum.
    LimitedIntProperty(PropertyOwner* owner, int minimum, int maximum, int initial)
        : Property<int>(owner, clamp(initial, minimum, maximum)), m_minimum(minimum), m_maximum(maximum) {}

    using Property<int>::assign;

    void assign(int value, std::intptr_t word1, std::intptr_t word2) override {
        Property<int>::assign(clamp(value, m_minimum, m_maximum), word1, word2);
    }

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

private:
    static int clamp(int value, int minimum, int maximum) {
        if (value > maximum) value = maximum;
        return value < minimum ? minimum : value;
    }

    int m_minimum;
    int m_maximum;
};
