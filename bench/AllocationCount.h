#pragma once
// Counts the heap allocations of this thread by replacing the global operator new of the benchmark
// binary that includes this header (include it in one source of a binary only: it defines the
// replacement). The game itself keeps the standard allocator.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Kestrov::Bench {

inline thread_local uint64_t allocationCount = 0;

// Allocations made by this thread so far.
inline uint64_t Allocations() { return allocationCount; }

// Out of line, so the compiler does not pair a `free` it sees with the `new` it came from.
[[gnu::noinline]] inline void ReleaseAllocation(void* p) noexcept { std::free(p); }

}  // namespace Kestrov::Bench

// The replacement pairs malloc with free on purpose: the compiler, seeing `free` release what a
// `new` gave, would take it for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++Kestrov::Bench::allocationCount;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    ++Kestrov::Bench::allocationCount;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++Kestrov::Bench::allocationCount;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++Kestrov::Bench::allocationCount;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
