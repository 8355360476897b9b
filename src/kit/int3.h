/*
 * Defines a small value type with arithmetic, ordering, text output and hashing, so it can be a
 * key in both ordered and hashed containers. Operators take and return copies, leaving their
 * operands unchanged. Reading text has two entry points: TryParse returns failure as a Result,
 * Parse throws it.
 */
#pragma once
// A three-component grid coordinate (x, y, z), signed 32-bit. Text form "(x, y, z)"; Parse reads the
// first "(int,int,int)" found in a text, blanks allowed after each comma. Not used by the field logic.

#include <compare>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Result.h"

namespace Kestrov::Kit {

struct int3 {
    int x = 0;
    int y = 0;
    int z = 0;

    constexpr int3() = default;
    constexpr int3(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}

    // Only declared here because int3 is still incomplete inside its own body; the inline
    // constexpr definitions follow the struct.
    static const int3 zero;     // (0, 0, 0)
    static const int3 right;    // (1, 0, 0)
    static const int3 up;       // (0, 1, 0)
    static const int3 left;     // (-1, 0, 0)
    static const int3 down;     // (0, -1, 0)
    static const int3 forward;  // (0, 0, 1)
    static const int3 back;     // (0, 0, -1)
    static const int3 one;      // (1, 1, 1)

    constexpr bool operator==(const int3&) const = default;
    // Compares in member order, so (1, 9, 9) sorts before (2, 0, 0); reordering the fields would
    // change the sorting.
    constexpr auto operator<=>(const int3&) const = default;

    constexpr int3 GetClone() const { return *this; }
    // Explicit because float holds integers exactly only up to 16777216 in size; 16777217 would be
    // rounded.
    explicit operator Engine::Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    std::string ToString() const;  // "(1, -2, 3)"
    // Throws FormatError when the text holds no coordinate.
    static int3 Parse(std::string_view text);
    static Engine::Result<int3> TryParse(std::string_view text);
};

inline constexpr int3 int3::zero{0, 0, 0};
inline constexpr int3 int3::right{1, 0, 0};
inline constexpr int3 int3::up{0, 1, 0};
inline constexpr int3 int3::left{-1, 0, 0};
inline constexpr int3 int3::down{0, -1, 0};
inline constexpr int3 int3::forward{0, 0, 1};
inline constexpr int3 int3::back{0, 0, -1};
inline constexpr int3 int3::one{1, 1, 1};

// Each component's result must fit in int, since signed overflow is undefined.
constexpr int3 operator+(int3 a, int3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr int3 operator-(int3 a, int3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr int3 operator*(int3 a, int k) { return {a.x * k, a.y * k, a.z * k}; }
constexpr int3 operator*(int k, int3 a) { return {a.x * k, a.y * k, a.z * k}; }

inline std::ostream& operator<<(std::ostream& out, const int3& value) { return out << value.ToString(); }

}  // namespace Kestrov::Kit

template <>
struct std::hash<Kestrov::Kit::int3> {
    std::size_t operator()(const Kestrov::Kit::int3& value) const noexcept {
        // Going through unsigned int keeps a negative x to 32 bits: -1 becomes 0xFFFFFFFF, with no
        // sign extension.
        unsigned long long h = static_cast<unsigned int>(value.x);
        // Multiplying before mixing in the next component makes order count, so (1, 2, 3) and (3,
        // 2, 1) build different words.
        h = h * 0x100000001B3ull ^ static_cast<unsigned int>(value.y);
        h = h * 0x100000001B3ull ^ static_cast<unsigned int>(value.z);
        return static_cast<std::size_t>((h ^ (h >> 29)) * 0x9E3779B97F4A7C15ull);
    }
};
