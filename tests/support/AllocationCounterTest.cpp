// The allocation counter the real-time tests rely on must see allocations, aligned ones included.
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(AllocationCounter, SeesThisThreadsAllocations) {
    allocationtest::Counter counter;
    EXPECT_EQ(counter.count(), 0);
    auto one = std::make_unique<int>(1);
    std::vector<double> many(100);
    struct alignas(64) Wide {
        float v[16];
    };
    auto wide = std::make_unique<Wide>();
    EXPECT_EQ(counter.count(), 3);
}
