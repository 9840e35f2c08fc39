// The ten filter characteristics as designed: each voicing's clip curve, cut-off span and its level, cubic
// and resonance tables over peak and cut-off, and the QVil bytes shipped for it in resources/filters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace filtertables {

constexpr int kTableSize = 11;
constexpr int kCharacteristicCount = 10;
constexpr std::size_t kQVilBytes = 1484;

// [row][column]: row i is peak i/10, column j the cut-off minimum + j * (maximum - minimum) / 10.
using Table = std::array<std::array<float, kTableSize>, kTableSize>;

struct Characteristic {
    std::string fileName;    // the resource file, e.g. "One.fil"
    std::string displayName; // as the characteristic menu shows it
    float clip = 1.0f;       // clip curve asymmetry c: 1 symmetric, smaller saturates the positive half later
    float minimumFrequency = 0.0f; // log2 Hz
    float maximumFrequency = 0.0f; // log2 Hz
    Table level{};
    Table cubic{};
    Table resonance{};
};

// Index 0 to kCharacteristicCount - 1, in the order of the characteristic menu.
Characteristic characteristic(int index);

// The QVil encoding: magic, version 1, clip, minimum, maximum, then the level, cubic and resonance tables
// each as its size followed by its values row by row; little-endian.
std::vector<std::uint8_t> qvilBytes(const Characteristic& characteristic);

struct CharacteristicFile {
    std::string fileName;
    std::vector<std::uint8_t> bytes;
};

CharacteristicFile characteristicFile(int index);

} // namespace filtertables
