#pragma once
// One part of a simulation split over several processes or machines: shard I of N plays the
// (level, run) pairs whose index (level position x runs per level + run) leaves I when divided by
// N. The split depends only on the levels, the runs and N, never on threads or machines, and the N
// shards together play every pair exactly once.

#include <string>
#include <string_view>

#include "engine/Result.h"

namespace Kestrov::App {

struct SimShard {
    int index = 0;
    int count = 1;

    // "I/N" with 0 <= I < N; N at most 1,000,000.
    static Engine::Result<SimShard> Parse(std::string_view text);

    bool whole() const { return count == 1; }
    bool Contains(long long pairIndex) const { return pairIndex % count == index; }
    std::string ToString() const { return std::to_string(index) + "/" + std::to_string(count); }
    bool operator==(const SimShard&) const = default;
};

}  // namespace Kestrov::App
