/*
 * Serves each thread from its own block of numbers, refilled from a shared atomic counter.
 */
#include "engine/UniqueNumber.h"

#include <atomic>

namespace Kestrov::Engine {

namespace {
std::atomic<uint64_t> nextBlockStart{1};

struct ThreadBlock {
    uint64_t next = 0;
    uint64_t end = 0;
};
thread_local ThreadBlock threadBlock;
}  // namespace

uint64_t UniqueNumber::Next() {
    ThreadBlock& block = threadBlock;
    // Both start at 0, so a thread's first call also takes a block.
    if (block.next == block.end) {
        block.next = nextBlockStart.fetch_add(kBlock, std::memory_order_relaxed);
        block.end = block.next + kBlock;
    }
    return block.next++;
}

}  // namespace Kestrov::Engine
