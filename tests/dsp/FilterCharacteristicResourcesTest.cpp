// The embedded filter characteristic files, read as raw bytes: their QVil layout and headers, the values the
// voicings are bound to, and that each file is exactly what the table design writes.
#include "platform/Resources.h"
#include "tools/filtertables/FilterTableDesign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string>

namespace {

// Each table is 11 by 11. With a 20-byte header and three tables of 4 + 484 bytes each, a file
// totals 1484 bytes.
constexpr int kN = 11;
constexpr std::size_t kHeaderBytes = 20;
constexpr std::size_t kTableBytes = 4 + 4 * kN * kN;

// The order of the three tables in the file, also used to compute their offsets.
enum TableIndex { Level, Cubic, Resonance };

struct Voicing {
    const char* resource;
    const char* displayName;
    float clip;
    float minimum;
    float maximum;
};

// In the order of the characteristic menu.
const Voicing kVoicings[] = {
    {"One", "Quorvane One", 0.3f, 2.2666f, 16.2064f},
    {"Smooth", "Smooth", 0.181958f, 2.2666f, 16.2064f},
    {"Raw", "Raw", 1.0f, 2.2666f, 16.2064f},
    {"Monopoly", "Hard", 0.687329f, 3.06152f, 15.6029f},
    {"Cheap", "Hollow", 0.913428f, 2.2666f, 16.2064f},
    {"Extreme", "Extreme", 0.128784f, 2.2666f, 16.2064f},
    {"Gentle", "Gentle", 0.31709f, 2.2666f, 16.2064f},
    {"Tube", "Tube", 1.0f, 2.2666f, 16.2064f},
    {"Metal", "Metal", 0.1f, 2.2666f, 16.2064f},
    {"EasyGoing", "Easy Going", 0.543188f, 2.2666f, 16.2064f},
};

// Rows 1 to 10 must stay between lowest and highest, and row 0 must equal rest in every column.
struct Bounds {
    TableIndex table;
    float rest; // every value of row 0
    float lowest;
    float highest;
};
const Bounds kBounds[] = {
    {Level, 0.1f, 0.1f, 10.0f}, {Cubic, 0.0f, 0.0f, 0.1f}, {Resonance, 0.0f, 0.0f, 4.31f}};

class File {
public:
    explicit File(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Assembles the word byte by byte as little-endian, independent of the host's byte order.
    std::uint32_t word(std::size_t offset) const {
        return std::uint32_t(bytes_[offset]) | std::uint32_t(bytes_[offset + 1]) << 8 |
               std::uint32_t(bytes_[offset + 2]) << 16 | std::uint32_t(bytes_[offset + 3]) << 24;
    }
    float number(std::size_t offset) const { return std::bit_cast<float>(word(offset)); }
    float value(TableIndex table, int row, int column) const {
        // For example, Resonance row 10 column 10 sits at 20 + 2·488 + 4 + 4·120 = 1480, the last
        // four bytes of the file.
        return number(kHeaderBytes + table * kTableBytes + 4 + 4 * std::size_t(row * kN + column));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Only whole files: a short one fails here rather than being read past its end.
File load(const char* name) {
    const auto bytes = findResource(name);
    if (!bytes || bytes->size() != filtertables::kQVilBytes) {
        ADD_FAILURE() << name << " is missing or not " << filtertables::kQVilBytes << " bytes long";
        // A zero buffer of full length, so a failed load still lets later reads stay in bounds.
        // The tests then report wrong values instead of reading outside memory.
        static const std::uint8_t kEmpty[filtertables::kQVilBytes] = {};
        return File(kEmpty);
    }
    return File(*bytes);
}

// Checks the "QVil" tag, version word 1 at offset 4, clip and frequency range at 8, 12 and 16, and
// a size of 11 at the start of each table.
TEST(FilterCharacteristicResources, EachFileHasTheQVilLayoutAndItsHeader) {
    for (const Voicing& voicing : kVoicings) {
        SCOPED_TRACE(voicing.resource);
        const auto bytes = findResource(voicing.resource);
        ASSERT_TRUE(bytes);
        ASSERT_EQ(bytes->size(), 1484u);
        EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "QVil");
        const File file(*bytes);
        EXPECT_EQ(file.word(4), 1u);
        EXPECT_EQ(file.number(8), voicing.clip);
        EXPECT_EQ(file.number(12), voicing.minimum);
        EXPECT_EQ(file.number(16), voicing.maximum);
        for (int table = Level; table <= Resonance; ++table)
            EXPECT_EQ(file.word(kHeaderBytes + table * kTableBytes), 11u) << "table " << table;
    }
}

TEST(FilterCharacteristicResources, PeakZeroIsNeutralAndEveryValueStaysInBounds) {
    for (const Voicing& voicing : kVoicings) {
        const File file = load(voicing.resource);
        for (const Bounds& bounds : kBounds) {
            SCOPED_TRACE(testing::Message() << voicing.resource << " table " << bounds.table);
            for (int column = 0; column < kN; ++column) {
                EXPECT_EQ(file.value(bounds.table, 0, column), bounds.rest) << "column " << column;
                for (int row = 1; row < kN; ++row) {
                    const float value = file.value(bounds.table, row, column);
                    EXPECT_GE(value, bounds.lowest) << "row " << row << " column " << column;
                    EXPECT_LE(value, bounds.highest) << "row " << row << " column " << column;
                }
            }
        }
    }
}

// Within every column, each row is at least the row above, so raising the peak never lowers a
// value.
TEST(FilterCharacteristicResources, NoValueFallsAsThePeakRises) {
    for (const Voicing& voicing : kVoicings) {
        const File file = load(voicing.resource);
        for (const Bounds& bounds : kBounds) {
            SCOPED_TRACE(testing::Message() << voicing.resource << " table " << bounds.table);
            for (int column = 0; column < kN; ++column)
                for (int row = 1; row < kN; ++row)
                    EXPECT_GE(file.value(bounds.table, row, column),
                              file.value(bounds.table, row - 1, column))
                        << "row " << row << " column " << column;
        }
    }
}

TEST(FilterCharacteristicResources, OneKeepsItsFullPeakRow) {
    struct Row {
        TableIndex table;
        float values[kN];
    };
    const Row rows[] = {
        {Level, {1.5f, 1.5f, 1.5f, 2, 2, 2.5f, 2.5f, 3, 4, 8, 8}},
        {Cubic, {0.001f, 0.001f, 0.001f, 0.003f, 0.01f, 0.03f, 0.04f, 0.07f, 0.1f, 0.1f, 0.1f}},
        {Resonance, {3.5f, 3.5f, 3.5f, 3.5f, 3, 2.5f, 1.5f, 1.2f, 1, 1, 1}},
    };
    const File file = load("One");
    for (const Row& row : rows)
        for (int column = 0; column < kN; ++column)
            EXPECT_EQ(file.value(row.table, 10, column), row.values[column])
                << "table " << row.table << " column " << column;
}

TEST(FilterCharacteristicResources, RawClipsHardestAndItsLevelGrowsLinearly) {
    const File file = load("Raw");
    for (int column = 0; column < kN; ++column) {
        // Column 9 peaks at 10 and every other column at 9.877. Each row is linear from 0.1: row 5
        // of column 0 is 0.1 + 9.777·0.5 = 4.9885.
        const float full = column == 9 ? 10.0f : 9.877f;
        EXPECT_EQ(file.value(Level, 10, column), full) << "column " << column;
        for (int row = 0; row < kN; ++row)
            EXPECT_NEAR(file.value(Level, row, column), 0.1 + (full - 0.1) * row / 10.0, 1e-4)
                << "row " << row << " column " << column;
    }
    // Peak resonance is flat at 1.5 up to column 4, then never rises through column 10, where it
    // ends at 0.9822.
    for (int column = 0; column <= 4; ++column)
        EXPECT_EQ(file.value(Resonance, 10, column), 1.5f) << "column " << column;
    for (int column = 5; column < kN; ++column)
        EXPECT_LE(file.value(Resonance, 10, column), file.value(Resonance, 10, column - 1))
            << "column " << column;
    EXPECT_EQ(file.value(Resonance, 10, 10), 0.9822f);
}

TEST(FilterCharacteristicResources, HardIsPlainlyResonantUpToHalfPeak) {
    const File file = load("Monopoly");
    for (int row = 0; row <= 5; ++row)
        for (int column = 0; column < kN; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_EQ(file.value(Level, row, column), 0.1f);
            EXPECT_EQ(file.value(Cubic, row, column), 0.0f);
            // row / 10.0 is computed in double and then narrowed, matching how the value is
            // expected to be stored.
            EXPECT_EQ(file.value(Resonance, row, column), float(row / 10.0));
        }
    EXPECT_EQ(file.value(Resonance, 10, 1), 3.95f);
    EXPECT_EQ(file.value(Resonance, 10, 2), 4.31f);
}

// No resonance entry in any row or column may exceed 0.999.
TEST(FilterCharacteristicResources, GentleNeverOscillates) {
    const File file = load("Gentle");
    for (int row = 0; row < kN; ++row)
        for (int column = 0; column < kN; ++column)
            EXPECT_LE(file.value(Resonance, row, column), 0.999f) << "row " << row << " column " << column;
}

TEST(FilterCharacteristicResources, EachFileIsExactlyWhatTheDesignWrites) {
    // The design's count must equal the ten voicings listed here, so every characteristic it
    // writes is checked.
    ASSERT_EQ(filtertables::kCharacteristicCount, int(std::size(kVoicings)));
    for (int index = 0; index < filtertables::kCharacteristicCount; ++index) {
        const Voicing& voicing = kVoicings[index];
        SCOPED_TRACE(voicing.resource);
        const filtertables::CharacteristicFile designed = filtertables::characteristicFile(index);
        EXPECT_EQ(resourceName(designed.fileName), voicing.resource);
        EXPECT_EQ(filtertables::characteristic(index).displayName, voicing.displayName);
        const auto shipped = findResource(voicing.resource);
        ASSERT_TRUE(shipped);
        ASSERT_EQ(designed.bytes.size(), shipped->size());
        // Compares the freshly designed bytes with the embedded file. On a mismatch it reports the
        // first differing byte offset.
        const auto difference = std::mismatch(designed.bytes.begin(), designed.bytes.end(), shipped->begin());
        EXPECT_TRUE(difference.first == designed.bytes.end())
            << "first difference at byte " << (difference.first - designed.bytes.begin())
            << "; rerun lumenor-filtertables into resources/filters";
    }
}

} // namespace
