// The suite's replacement allocation functions: plain malloc/free, counted per thread while a Counter is
// alive.
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Running total for this thread, never reset; a Counter subtracts the value it saw when created,
// so guards can nest.
thread_local long allocations = 0;
// Only allocations made while this is true are counted, failed attempts included, since the
// increment comes before the allocation.
thread_local bool counting = false;

void* allocate(std::size_t size) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would throw bad_alloc here, so a zero-size request asks for
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (counting) ++allocations;
    const std::size_t a = static_cast<std::size_t>(alignment);
    void* p = nullptr;
#ifdef _WIN32
    p = _aligned_malloc(size == 0 ? a : size, a);
#else
    // posix_memalign needs an alignment that is a multiple of sizeof(void*), so smaller ones are
    // raised; a zero size asks for one alignment's worth.
    if (posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, size == 0 ? a : size) != 0) p = nullptr;
#endif
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void release(void* p) noexcept {
    std::free(p);
}

// Memory from _aligned_malloc must go back through _aligned_free, so every aligned delete comes
// here rather than to release.
void releaseAligned(void* p) noexcept {
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

} // namespace

namespace allocationtest {

// outer_ is true only for the guard that switched counting on, so an inner guard's destruction
// leaves the outer one counting.
Counter::Counter() : start_(allocations), outer_(!counting) {
    counting = true;
}

Counter::~Counter() {
    if (outer_) counting = false;
}

long Counter::count() const {
    return allocations - start_;
}

} // namespace allocationtest

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
// The nothrow forms turn the bad_alloc into a null result.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocateAligned(size, a);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, a);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
// The sized forms ignore the size, because free does not need it.
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    releaseAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    releaseAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    releaseAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    releaseAligned(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    releaseAligned(p);
}
