// Tests of the characteristic styles: the shipped list, the lookup rules, manual values, and loading
// damaged characteristic data safely.
#include "dsp/DesignFilter.h"
#include "dsp/MultiDesignFilter.h"

#include "persistence/BinaryMemoryReader.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the embedded resource, or returns an empty vector when none has that name.
Bytes resourceBytes(std::string_view name) {
    const auto found = findResource(name);
    return found ? Bytes(found->begin(), found->end()) : Bytes();
}

// A DesignFilter over one style, at 48 kHz.
struct StyleRig {
    wave::Environment environment;
    DesignFilter filter;
    // The filter is given the style's address, and the rate is set to 48 kHz afterwards.
    explicit StyleRig(const DesignFilter::Style& style) : filter(environment, &style) {
        environment.setSampleRate(48000.0f);
    }
};

TEST(DesignFilterStyle, ListHoldsTheTenCharacteristicsWithTheirResourcesAndGains) {
    // shared() must hand back the same list object on every call, which the pointer comparison
    // checks.
    const auto styles = MultiDesignFilter::Style::shared();
    ASSERT_EQ(styles->size(), 10);
    EXPECT_EQ(styles.get(), MultiDesignFilter::Style::shared().get()) << "one list per process";
    const float gains[] = {1.8f, 1.0f, 1.0f, 1.4f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const float clips[] = {0.3f,      0.181958f, 1.0f, 0.687329f, 0.913428f,
                           0.128784f, 0.31709f,  1.0f, 0.1f,      0.543188f};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(MultiDesignFilter::Style::resources[i].name);
        EXPECT_FLOAT_EQ(styles->at(i).gain, gains[i]);
        EXPECT_FLOAT_EQ(styles->at(i).clipParameter.value(), clips[i]) << "loaded from the resource";
        EXPECT_FLOAT_EQ(styles->at(i).clipTable().parameter(), clips[i])
            << "clip curve follows the parameter";
    }
    // The resource name and the menu name (in the trailing text) can differ. Index 3 and index 4
    // pin this down.
    EXPECT_STREQ(MultiDesignFilter::Style::resources[3].name, "Monopoly.fil") << "Hard";
    EXPECT_STREQ(MultiDesignFilter::Style::resources[4].name, "Cheap.fil") << "Hollow";
    EXPECT_FLOAT_EQ(styles->at(3).minimumFrequency.value(), 3.06152f);
    EXPECT_FLOAT_EQ(styles->at(3).maximumFrequency.value(), 15.6029f);
}

TEST(DesignFilterStyle, PeakZeroIsNeutralAndPeakOneReadsTheLastRow) {
    const auto styles = MultiDesignFilter::Style::shared();
    for (int i = 0; i < styles->size(); ++i) {
        const DesignFilter::Style& style = styles->at(i);
        StyleRig rig(style);
        for (float hz : {10.0f, 100.0f, 1000.0f, 20000.0f}) {
            // The lookup takes log2 of the frequency: 1000 Hz is about 9.97. At peak 0, every
            // frequency must give resonance 0, cubic 0 and clip 0.1.
            const auto c = rig.filter.lookupCharacteristic(std::log2(hz), 0.0f);
            EXPECT_EQ(c.resonance, 0.0f) << i << " at " << hz;
            EXPECT_EQ(c.cubic, 0.0f) << i << " at " << hz;
            EXPECT_EQ(c.clipLevel, 0.1f) << i << " at " << hz;
        }
        // Below the minimum and above the maximum the first and last columns are read.
        const auto below = rig.filter.lookupCharacteristic(style.minimumFrequency.value() - 3.0f, 1.0f);
        const auto above = rig.filter.lookupCharacteristic(style.maximumFrequency.value() + 3.0f, 1.0f);
        EXPECT_FLOAT_EQ(below.resonance, style.resonance.value(10, 0)) << i;
        EXPECT_FLOAT_EQ(above.resonance, style.resonance.value(10, 10)) << i;
        EXPECT_FLOAT_EQ(above.cubic, style.cubic.value(10, 10)) << i;
        // Both sides are floored at 0.1, so a table entry below 0.1 still compares equal to the
        // lookup's clip level.
        EXPECT_FLOAT_EQ(std::max(above.clipLevel, 0.1f), std::max(style.level.value(10, 10), 0.1f)) << i;
    }
}

TEST(DesignFilterStyle, LookupInterpolatesBetweenRowsAndColumns) {
    const auto styles = MultiDesignFilter::Style::shared();
    const DesignFilter::Style& one = styles->at(0);
    StyleRig rig(one);
    // Halfway between columns 3 and 4 and between rows 7 and 8.
    const float step = (one.maximumFrequency.value() - one.minimumFrequency.value()) / 10.0f;
    // 3.5 steps from the minimum lies midway between columns 3 and 4. Peak 0.75 on an 11-row table
    // is row 7.5, so bilinear interpolation weights all four corners by 0.25.
    const float frequency = one.minimumFrequency.value() + 3.5f * step;
    const auto c = rig.filter.lookupCharacteristic(frequency, 0.75f);
    const auto& r = one.resonance;
    const float expected = 0.25f * (r.value(7, 3) + r.value(7, 4) + r.value(8, 3) + r.value(8, 4));
    EXPECT_NEAR(c.resonance, expected, 1e-5f);
}

TEST(DesignFilterStyle, ManualStateUsesTheThreeManualValues) {
    DesignFilter::Style style("", 1.0f);
    StyleRig rig(style);
    rig.filter.state.assign(DesignFilter::State::Manual);
    rig.filter.manualClipLevel.assign(3.0f);
    rig.filter.manualCubic.assign(0.05f);
    rig.filter.manualResonance.assign(0.05f);
    // A resonance of 0.05 lies under 0.1, so the cubic term must be dropped even though
    // manualCubic is 0.05.
    auto c = rig.filter.lookupCharacteristic(10.0f, 0.9f);
    EXPECT_EQ(c.cubic, 0.0f) << "no cubic term below resonance 0.1";
    EXPECT_EQ(c.clipLevel, 3.0f);
    rig.filter.manualResonance.assign(7.0f);
    c = rig.filter.lookupCharacteristic(10.0f, 0.9f);
    // Manual resonance 7 is expected to be clamped to 5.
    EXPECT_EQ(c.resonance, 5.0f) << "held at its limit";
    EXPECT_EQ(c.cubic, 0.05f);
}

TEST(DesignFilterStyle, UnnamedOrMissingResourceGivesTheDefaultTables) {
    for (const char* name : {"", "NoSuchCharacteristic.fil"}) {
        DesignFilter::Style style(name, 1.0f);
        EXPECT_FLOAT_EQ(style.clipParameter.value(), 0.3f);
        for (int row = 0; row <= 10; ++row) {
            EXPECT_FLOAT_EQ(style.level.value(row, 5), 0.1f);
            EXPECT_FLOAT_EQ(style.cubic.value(row, 5), 0.0f);
            // The default resonance rises by 0.1 per row, but row 10 is capped at 0.999.
            EXPECT_FLOAT_EQ(style.resonance.value(row, 5), std::min(row / 10.0f, 0.999f));
        }
    }
}

TEST(DesignFilterStyle, DamagedDataFailsWithoutReadingPastTheEnd) {
    const Bytes good = resourceBytes("Raw");
    // 1484 bytes: a 20-byte header plus three tables, each a 4-byte size and 121 floats.
    ASSERT_EQ(good.size(), 1484u);
    {
        DesignFilter::Style style("", 1.0f);
        BinaryMemoryReader reader(good);
        EXPECT_TRUE(style.load(reader));
        EXPECT_FLOAT_EQ(style.clipParameter.value(), 1.0f);
        EXPECT_FLOAT_EQ(style.level.value(10, 9), 10.0f);
    }
    // Every truncation: false, the values read so far kept, zeros after.
    for (std::size_t length = 0; length < good.size(); ++length) {
        DesignFilter::Style style("", 1.0f);
        BinaryMemoryReader reader(std::span(good.data(), length));
        ASSERT_FALSE(style.load(reader)) << length;
        if (length == good.size() - 4) {
            EXPECT_EQ(style.resonance.value(10, 10), 0.0f) << "not read";
        }
    }
    // A wrong tag changes nothing.
    Bytes tagged = good;
    // Changing the first tag byte must make load fail before touching any table, so the default
    // 0.999 remains.
    tagged[0] = 'X';
    DesignFilter::Style untouched("", 1.0f);
    BinaryMemoryReader tagReader(tagged);
    EXPECT_FALSE(untouched.load(tagReader));
    EXPECT_FLOAT_EQ(untouched.resonance.value(10, 0), 0.999f);
    // Absurd table sizes are refused instead of allocated; non-finite values read as 0.
    for (std::int32_t size : {0, -5, 65, 1 << 30}) {
        Bytes huge = good;
        // Offset 20 holds the first table's size word. Zero, negative, 65 and 2^30 must all be
        // refused.
        std::memcpy(huge.data() + 20, &size, 4);
        DesignFilter::Style style("", 1.0f);
        BinaryMemoryReader reader(huge);
        EXPECT_FALSE(style.load(reader)) << size;
    }
    Bytes nan = good;
    const float bad = std::numeric_limits<float>::quiet_NaN();
    // Level data starts at 24, and row 10 column 10 is entry 10·11 + 10 = 120. Offset 16 is the
    // header's maximum frequency.
    std::memcpy(nan.data() + 24 + 4 * 120, &bad, 4); // level row 10, column 10
    std::memcpy(nan.data() + 16, &bad, 4);           // maximum frequency
    DesignFilter::Style style("", 1.0f);
    BinaryMemoryReader reader(nan);
    // The NaN entries still load successfully: the table value reads as 0, and the lookup must
    // stay finite.
    EXPECT_TRUE(style.load(reader));
    EXPECT_EQ(style.level.value(10, 10), 0.0f);
    StyleRig rig(style);
    const auto c = rig.filter.lookupCharacteristic(12.0f, 1.0f);
    EXPECT_TRUE(std::isfinite(c.resonance) && std::isfinite(c.cubic) && std::isfinite(c.clipLevel));
    // Random bytes behind a good tag.
    std::mt19937 generator(11);
    for (int round = 0; round < 200; ++round) {
        Bytes noise(good.begin(), good.begin() + 8);
        const std::size_t length = generator() % 3000;
        for (std::size_t i = 0; i < length; ++i)
            noise.push_back(static_cast<std::uint8_t>(generator()));
        DesignFilter::Style damaged("", 1.0f);
        BinaryMemoryReader noiseReader(noise);
        // The result is ignored. Whatever load left behind must still give finite values and a
        // clip level of at least 0.1.
        damaged.load(noiseReader);
        StyleRig noiseRig(damaged);
        for (float peak : {0.0f, 0.5f, 1.0f}) {
            const auto r = noiseRig.filter.lookupCharacteristic(10.0f, peak);
            ASSERT_TRUE(std::isfinite(r.resonance) && std::isfinite(r.cubic) && r.clipLevel >= 0.1f) << round;
        }
    }
}

} // namespace
