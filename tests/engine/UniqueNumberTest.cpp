// Numbers for versions and generations: unique across threads, never 0, increasing on each thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/UniqueNumber.h"

namespace Kestrov::Engine {
namespace {

// Threads that each take more than a block: no number twice in the process, none 0, each thread's
// numbers increasing (also across its block boundary).
TEST(UniqueNumberTest, ThreadsTakingPastTheirBlocksNeverGetANumberTwice) {
    constexpr size_t kThreads = 4;
    constexpr size_t kEach = UniqueNumber::kBlock + 1000;
    std::vector<std::vector<uint64_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&list = taken[t]] {
            list.reserve(kEach);
            for (size_t i = 0; i < kEach; ++i) list.push_back(UniqueNumber::Next());
        });
    // This thread too, while the others take theirs.
    std::vector<uint64_t> own;
    for (int i = 0; i < 1000; ++i) own.push_back(UniqueNumber::Next());
    for (auto& thread : threads) thread.join();
    taken.push_back(own);

    std::vector<uint64_t> all;
    for (const auto& list : taken) {
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
        all.insert(all.end(), list.begin(), list.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a number was given twice";
    EXPECT_NE(all.front(), 0u);
}

}  // namespace
}  // namespace Kestrov::Engine
