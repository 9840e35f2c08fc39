// Counts heap allocations made by the current thread while a guard is alive: the test suite replaces the
// global allocation functions, so a real-time path can be checked for allocating.
#pragma once

namespace allocationtest {

// Allocations made by this thread since the guard was created.
class Counter {
public:
    Counter();
    ~Counter();
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    long count() const;

private:
    long start_;
    bool outer_;
};

} // namespace allocationtest
