#pragma once
// The kit's seeded generator: a 32-bit linear congruential generator whose outputs pass through
// 32-bit float arithmetic. The wrap-around of its signed 32-bit integers and the rounding of its
// floats are part of its definition, so one seed gives one sequence on every device.
//
// Every query takes an optional key. Without a key the query advances the state; with a key it does
// not, and its result depends only on the seed and the key.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "kit/FloatRange.h"
#include "kit/IntRange.h"

namespace Kestrov::Kit {

class URandom {
public:
    using Key = std::optional<std::string_view>;

    // An element of a weighted pick: a value and its weight.
    template <class T>
    struct Event {
        T info{};
        float probability = 0;
    };

    static constexpr int32_t m = 3256489;  // Modulus.
    static constexpr int32_t c = 27035;    // Increment.
    static constexpr int32_t a = 123;      // Multiplier.

    // Seeded from the current world's platform random source (whole signed 32-bit range).
    URandom();
    explicit URandom(int32_t seed);

    // The shared generator of the current world, seeded from that world's platform random source on
    // first use.
    static URandom& main();

    int32_t seed() const { return seed_; }
    int32_t last() const { return last_; }

    // A float in [0, 1).
    float Value(Key key = std::nullopt);
    bool Chance(float probability, Key key = std::nullopt) { return Value(key) < probability; }
    // A float in [lower, upper) of the two bounds, given in either order.
    float Range(float min, float max, Key key = std::nullopt);
    // An integer in [lower, upper], both ends included, bounds in either order.
    int Range(int min, int max, Key key = std::nullopt);
    float Range(FloatRange range, Key key = std::nullopt) { return Range(range.min, range.max, key); }
    int Range(IntRange range, Key key = std::nullopt) { return Range(range.min, range.max, key); }
    // A new seed drawn from this generator (may be negative).
    int32_t Seed(Key key = std::nullopt);
    URandom NewRandom(Key key = std::nullopt) { return URandom(Seed(key)); }

    // The integer code of a key: equal texts give equal codes on every device.
    static int32_t GetCode(std::string_view key);

    // A value picked by index from the integer Range 0 .. count - 1; nothing when `values` is empty.
    template <class T>
    std::optional<T> ValueRange(Key key, const std::vector<T>& values) {
        if (values.empty()) return std::nullopt;
        return values[static_cast<size_t>(Range(0, static_cast<int>(values.size()) - 1, key))];
    }
    // A value picked with chances proportional to the positive `probability` weights; nothing when no
    // weight is positive. Draws one Value.
    template <class T>
    std::optional<T> ValueByProbability(const std::vector<Event<T>>& values, Key key = std::nullopt) {
        double total = 0;
        for (const auto& e : values) total += e.probability > 0 ? e.probability : 0;
        if (total <= 0) return std::nullopt;
        const double target = Value(key) * total;
        double sum = 0;
        const Event<T>* lastPositive = nullptr;
        for (const auto& e : values) {
            if (!(e.probability > 0)) continue;
            lastPositive = &e;
            sum += e.probability;
            if (target < sum) return e.info;
        }
        return lastPositive->info;  // Only reached through rounding of the sum.
    }

private:
    // Step 1 of every query: the advanced state without a key, seed + code with one.
    int32_t Source(Key key);

    int32_t seed_;
    int32_t last_;
};

}  // namespace Kestrov::Kit
