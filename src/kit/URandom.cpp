#include "kit/URandom.h"

#include <cmath>
#include <random>

#include "engine/World.h"

namespace Kestrov::Kit {

namespace {

// Signed 32-bit arithmetic that wraps on overflow, done in unsigned so it is well defined.
int32_t WrapAdd(int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y));
}
int32_t WrapMultiply(int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(y));
}
// a * x + c, wrapping.
int32_t Step(int32_t x) { return WrapAdd(WrapMultiply(URandom::a, x), URandom::c); }

int32_t SeedFromPlatform() {
    if (auto* world = Engine::World::CurrentOrNull()) return world->random().Int32();
    // No world (a tool outside the game): the operating system's source, with no state kept.
    std::random_device device;
    return static_cast<int32_t>(device());
}

struct MainGenerator {
    std::optional<URandom> generator;
};

}  // namespace

URandom::URandom() : URandom(SeedFromPlatform()) {}
URandom::URandom(int32_t seed) : seed_(seed), last_(seed) {}

URandom& URandom::main() {
    auto& state = Engine::World::Current().State<MainGenerator>();
    if (!state.generator) state.generator.emplace(Engine::World::Current().random().Int32());
    return *state.generator;
}

int32_t URandom::Source(Key key) {
    if (key) return WrapAdd(seed_, GetCode(*key));
    last_ = Step(last_) % m;  // Truncating remainder: keeps the sign of the dividend.
    return last_;
}

float URandom::Value(Key key) {
    const int32_t y = Step(Source(key));
    const float modulus = static_cast<float>(m);
    const float remainder = std::fmod(static_cast<float>(y), modulus);  // Float overload: 32-bit.
    return std::fabs(remainder / modulus);
}

float URandom::Range(float min, float max, Key key) {
    const float low = min < max ? min : max;
    const float high = min < max ? max : min;
    return low + (high - low) * Value(key);
}

int URandom::Range(int min, int max, Key key) {
    const int lower = min < max ? min : max;
    const int upper = min < max ? max : min;
    // The upper end is made exclusive by adding one; in 64 bits, so the largest int does not wrap.
    float low = static_cast<float>(lower);
    float high = static_cast<float>(static_cast<int64_t>(upper) + 1);
    if (high <= low) std::swap(low, high);
    const double drawn = std::floor(low + (high - low) * Value(key));
    // Float rounding can reach the exclusive end on very wide ranges; the result stays in [lower, upper].
    if (drawn <= lower) return lower;
    if (drawn >= upper) return upper;
    return static_cast<int>(drawn);
}

int32_t URandom::Seed(Key key) { return Step(Source(key)) % m; }

int32_t URandom::GetCode(std::string_view key) {
    // FNV-1a over the bytes of the text, read as a signed 32-bit number.
    uint32_t hash = 2166136261u;
    for (unsigned char byte : key) {
        hash ^= byte;
        hash *= 16777619u;
    }
    const int32_t h = static_cast<int32_t>(hash);
    const int32_t t = h % 9651348;
    // The cube as a 32-bit float; multiplied out rather than through powf so every libm agrees.
    const float tf = static_cast<float>(t);
    const float cube = tf * tf * tf;
    const float code = std::fmod(cube, 7645289.0f);
    return static_cast<int32_t>(code);
}

}  // namespace Kestrov::Kit
