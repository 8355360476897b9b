/*
 * Hands out small blocks from free lists kept per thread, one list for each size class. Free
 * pushes a block onto its class's list and Allocate pops the latest one, going to the heap when
 * the list is empty. No lock is needed, since the lists belong to the calling thread. The size
 * given to Free picks the list, so it must fall in the same class as at Allocate.
 */
#include "engine/BlockPool.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KESTROV_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KESTROV_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define KESTROV_POISON(address, size) ((void)(address), (void)(size))
#define KESTROV_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Kestrov::Engine {

namespace {

constexpr std::size_t kPoolClasses = BlockPool::kLargest / BlockPool::kGranule;

// The link is stored in the freed block's own first bytes, so the lists need no extra memory.
struct PoolFreeBlock {
    PoolFreeBlock* next;
};

// Sizes 0 to 16 give class 0, 17 to 32 give class 1, and 1024 gives class 63, the last.
std::size_t PoolClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / BlockPool::kGranule; }
std::size_t PoolClassSize(std::size_t index) { return (index + 1) * BlockPool::kGranule; }

// Set once this thread's cache is gone; trivially destructible, so it can be read at any time.
thread_local bool poolClosed = false;

struct PoolCache {
    std::array<PoolFreeBlock*, kPoolClasses> heads{};
    std::size_t cached = 0;

    ~PoolCache() {
        // Set first, so a block freed later in the thread's exit goes to the heap and not into a
        // destroyed list.
        poolClosed = true;
        for (std::size_t i = 0; i < kPoolClasses; ++i)
            while (PoolFreeBlock* block = heads[i]) {
                KESTROV_UNPOISON(block, PoolClassSize(i));
                heads[i] = block->next;
                ::operator delete(block);
            }
        cached = 0;
    }
};

thread_local PoolCache poolCache;

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    const std::size_t index = PoolClassOf(size);
    if (!poolClosed) {
        PoolFreeBlock*& head = poolCache.heads[index];
        if (PoolFreeBlock* block = head) {
            // A cached block is poisoned under AddressSanitizer, so it must be unpoisoned before
            // its link is read.
            KESTROV_UNPOISON(block, PoolClassSize(index));
            head = block->next;
            --poolCache.cached;
            return block;
        }
    }
    // Always the class's full size, so any thread's cache can hand the block out again.
    return ::operator new(PoolClassSize(index));
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest || poolClosed) {
        ::operator delete(block);
        return;
    }
    const std::size_t index = PoolClassOf(size);
    auto* freed = static_cast<PoolFreeBlock*>(block);
    freed->next = poolCache.heads[index];
    poolCache.heads[index] = freed;
    ++poolCache.cached;
    // Comes last, because the link must be written while the block is still accessible.
    KESTROV_POISON(freed, PoolClassSize(index));
}

std::size_t BlockPool::CachedBlocks() { return poolClosed ? 0 : poolCache.cached; }

}  // namespace Kestrov::Engine
