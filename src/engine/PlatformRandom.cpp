/*
 * Turns four 64-bit words of state into random integers and floats. The state must be filled by
 * Seed before a draw, which both constructors see to. NextU64 advances it, and the other draws
 * scale one of its results into their interval, so the order of calls decides which value each
 * caller gets.
 */
#include "engine/PlatformRandom.h"

#include <random>

namespace Kestrov::Engine {

namespace {
// The high 64 bits of a 64 x 64 bit product.
uint64_t MultiplyHigh(uint64_t a, uint64_t b) {
    // Long multiplication on 32-bit halves. The middle column is summed apart because its carry,
    // at most 2, belongs in the high word.
    const uint64_t aLow = a & 0xffffffffu, aHigh = a >> 32, bLow = b & 0xffffffffu, bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow, highHigh = aHigh * bHigh;
    const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xffffffffu) + (highLow & 0xffffffffu);
    return highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

PlatformRandom::PlatformRandom() : PlatformRandom(SeedFromOperatingSystem()) {}
PlatformRandom::PlatformRandom(uint64_t seed) { Seed(seed); }

uint64_t PlatformRandom::SeedFromOperatingSystem() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

void PlatformRandom::Seed(uint64_t seed) {
    // SplitMix advances its argument, so the four words differ. An all-zero state, which the
    // generator could never leave, can't arise even from seed 0.
    for (auto& s : state_) s = SplitMix(seed);
}

uint64_t PlatformRandom::NextU64() {
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

float PlatformRandom::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

int PlatformRandom::Range(int minInclusive, int maxExclusive) {
    // An empty range spends no draw, so the sequence stays where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, since INT_MIN to INT_MAX would overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift; the bias is below 2^-32 for the spans the game uses.
    const uint64_t r = MultiplyHigh(NextU64(), span);
    // Range(1, 7) has span 6, so r is 0 to 5 and the result 1 to 6.
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float PlatformRandom::Range(float min, float max) { return min + (max - min) * Value(); }

int32_t PlatformRandom::Int32() {
    const uint64_t span = 4294967295ull;  // From -2147483648 up to but excluding 2147483647.
    const uint64_t r = MultiplyHigh(NextU64(), span);
    return static_cast<int32_t>(INT64_C(-2147483648) + static_cast<int64_t>(r));
}

}  // namespace Kestrov::Engine
