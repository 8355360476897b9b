#pragma once
// Per-thread free lists for the small blocks the simulation makes and drops every frame: routine
// frames, routine states and life blocks.
//
// Sizes up to `kLargest` bytes are rounded up to a multiple of `kGranule`; each such class keeps the
// blocks freed on this thread for the next allocation of that class. Every block is one ordinary
// heap block of its class's size, so a block may be freed on any thread, and a thread's cached
// blocks are returned to the heap when the thread ends (after that, the thread allocates and frees
// directly). Larger sizes go straight to the heap.

#include <cstddef>

namespace Kestrov::Engine {

class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargest = 1024;

    static void* Allocate(std::size_t size);
    // `size` is the size given to Allocate.
    static void Free(void* block, std::size_t size) noexcept;
    // Blocks this thread keeps for reuse (for tests).
    static std::size_t CachedBlocks();
};

// Gives a class its allocation from the pool: `struct X : PooledAllocation { ... };`.
struct PooledAllocation {
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Free(block, size); }
};

// A standard allocator over the pool, for the short lists that are made and dropped with the
// blocks above (a scene object's children and components).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(BlockPool::Allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { BlockPool::Free(block, count * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Kestrov::Engine
