/*
 * Turns the text "I/N" into a shard, or into an error that quotes the text when it is not two
 * unsigned numbers in range.
 */
#include "app/SimShard.h"

#include <charconv>

namespace Kestrov::App {

namespace {
constexpr int kMostShards = 1'000'000;

bool ReadCount(std::string_view text, int& value) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the text, so "4x" fails, as does one too large for int.
    return error == std::errc() && end == text.data() + text.size();
}
}  // namespace

Engine::Result<SimShard> SimShard::Parse(std::string_view text) {
    const std::string quoted = "\"" + std::string(text) + "\"";
    const size_t slash = text.find('/');
    SimShard shard;
    // Only the first slash splits, so "0/2/4" leaves "2/4" as the count and fails.
    if (slash == std::string_view::npos || !ReadCount(text.substr(0, slash), shard.index) ||
        !ReadCount(text.substr(slash + 1), shard.count))
        return Engine::Error{"the shard " + quoted + " is not I/N (two whole numbers, e.g. 0/4)"};
    if (shard.count < 1 || shard.count > kMostShards)
        return Engine::Error{"the shard " + quoted + " has a count N outside 1 to " + std::to_string(kMostShards)};
    // ReadCount takes no sign, so the index cannot be below 0 here.
    if (shard.index >= shard.count)
        return Engine::Error{"the shard " + quoted + " has an index I outside 0 to N-1"};
    return shard;
}

}  // namespace Kestrov::App
