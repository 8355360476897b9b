#pragma once
// A range of integers between two bounds that need not be ordered. Text form "(min,max)" with no
// blank; Parse reads the first "(digits,digits)" found in a text (no sign, no blank after the comma).
// Enumerating it yields Min(), Min() + 1, ..., Max().

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace Kestrov::Kit {

struct IntRange {
    int min = 0;
    int max = 0;

    constexpr IntRange() = default;
    constexpr IntRange(int value) : min(value), max(value) {}  // NOLINT: an integer is the range (n, n).
    constexpr IntRange(int min_, int max_) : min(min_), max(max_) {}

    constexpr int Min() const { return min < max ? min : max; }
    constexpr int Max() const { return min < max ? max : min; }
    // |max - min|.
    constexpr int interval() const { return static_cast<int>(Max() - static_cast<int64_t>(Min())); }
    // |max - min| + 1: how many integers the range holds.
    constexpr int count() const { return static_cast<int>(Max() - static_cast<int64_t>(Min()) + 1); }
    constexpr bool IsInRange(int value) const { return Min() <= value && value <= Max(); }
    // From `min` to `max` (in this order) at t clamped to 0..1, rounded to nearest with ties to even.
    int Lerp(float t) const;

    std::string ToString() const;  // "(1,2)"
    // Throws FormatError when the text holds no range.
    static IntRange Parse(std::string_view text);
    static Engine::Result<IntRange> TryParse(std::string_view text);

    constexpr bool operator==(const IntRange&) const = default;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        using pointer = const int*;
        using reference = int;

        constexpr Iterator() = default;
        constexpr explicit Iterator(int64_t value) : value_(value) {}
        constexpr int operator*() const { return static_cast<int>(value_); }
        constexpr Iterator& operator++() {
            ++value_;
            return *this;
        }
        constexpr Iterator operator++(int) {
            Iterator before = *this;
            ++value_;
            return before;
        }
        constexpr bool operator==(const Iterator&) const = default;

    private:
        int64_t value_ = 0;  // 64-bit so a range ending at the largest int still ends.
    };
    constexpr Iterator begin() const { return Iterator(Min()); }
    constexpr Iterator end() const { return Iterator(static_cast<int64_t>(Max()) + 1); }
};

inline std::ostream& operator<<(std::ostream& out, const IntRange& value) { return out << value.ToString(); }

}  // namespace Kestrov::Kit
