// The per-thread block pool: a freed block is handed out again for any size of its class and only
// for those, sizes past the largest class bypass it, blocks may cross threads, and routine frames
// and life blocks are reused through it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <thread>

#include "engine/BlockPool.h"
#include "engine/World.h"

using namespace Kestrov::Engine;

TEST(BlockPoolTest, FreedBlockIsReusedOnlyWithinItsSizeClass) {
    struct Case {
        std::size_t freedSize, askedSize;
        bool reused;
    };
    const Case cases[] = {
        {1, 16, true},       {16, 1, true},      {0, 16, true},      {17, 32, true},
        {16, 17, false},     {32, 16, false},    {1009, 1024, true}, {1024, 1008, false},
        {1025, 1025, false},  // past the largest class: straight to the heap, never cached
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "freed " << c.freedSize << ", asked " << c.askedSize);
        void* first = BlockPool::Allocate(c.freedSize);
        std::memset(first, 0xab, c.freedSize);
        const std::size_t cachedBefore = BlockPool::CachedBlocks();
        BlockPool::Free(first, c.freedSize);
        EXPECT_EQ(BlockPool::CachedBlocks(), cachedBefore + (c.freedSize <= BlockPool::kLargest ? 1 : 0));
        void* second = BlockPool::Allocate(c.askedSize);
        std::memset(second, 0xcd, c.askedSize);  // the whole asked size is usable
        if (c.reused) {
            EXPECT_EQ(second, first);
        } else if (c.freedSize <= BlockPool::kLargest) {
            EXPECT_NE(second, first);  // (the heap itself may hand a large block straight back)
        }
        BlockPool::Free(second, c.askedSize);
        // The first block went back to its own class, not to the one asked for.
        if (!c.reused && c.freedSize <= BlockPool::kLargest) {
            void* again = BlockPool::Allocate(c.freedSize);
            EXPECT_EQ(again, first);
            ::operator delete(again);
        }
    }
    BlockPool::Free(nullptr, 8);  // freeing nothing is allowed
}

TEST(BlockPoolTest, BlocksCrossThreadsAndAThreadStartsWithAnEmptyCache) {
    void* fromWorker = nullptr;
    std::size_t workerCachedAtStart = 1;
    std::thread worker([&] {
        workerCachedAtStart = BlockPool::CachedBlocks();
        fromWorker = BlockPool::Allocate(40);
        // The worker's own cache gets a block too; it is returned to the heap when the thread ends
        // (the sanitizer build's leak check fails otherwise).
        BlockPool::Free(BlockPool::Allocate(200), 200);
    });
    worker.join();
    EXPECT_EQ(workerCachedAtStart, 0u);
    ASSERT_NE(fromWorker, nullptr);
    std::memset(fromWorker, 1, 40);
    BlockPool::Free(fromWorker, 40);  // freed on another thread than it was made on
    void* reused = BlockPool::Allocate(48);
    EXPECT_EQ(reused, fromWorker);
    BlockPool::Free(reused, 48);
}

namespace {
Routine CountFramesPooled(int& frames) {
    for (int i = 0; i < 3; ++i) {
        ++frames;
        co_await WaitFrame{};
    }
}
}  // namespace

TEST(BlockPoolTest, FinishedRoutinesLeaveTheirBlocksForTheNext) {
    World world(1);
    int frames = 0;
    auto play = [&] {
        world.scheduler().Start(CountFramesPooled(frames));
        for (int i = 0; i < 6; ++i) world.Frame();
    };
    play();  // warms the caches with this routine's frame, state and life blocks
    const std::size_t cachedAfterFirst = BlockPool::CachedBlocks();
    EXPECT_GT(cachedAfterFirst, 0u);
    play();  // takes them again and gives them back: the cache neither grows nor shrinks
    EXPECT_EQ(BlockPool::CachedBlocks(), cachedAfterFirst);
    EXPECT_EQ(frames, 6);
}
