#pragma once
// A grid coordinate: x to the right, y upwards, signed 32-bit. Copied by value wherever it is kept.
// Text form "(x, y)"; Parse reads the first "(int,int)" found in a text, blanks allowed after the comma.

#include <compare>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Result.h"
#include "kit/Side.h"

namespace Kestrov::Kit {

struct int2 {
    int x = 0;
    int y = 0;

    constexpr int2() = default;
    constexpr int2(int x_, int y_) : x(x_), y(y_) {}

    static const int2 zero;   // (0, 0)
    static const int2 right;  // (1, 0)
    static const int2 up;     // (0, 1)
    static const int2 left;   // (-1, 0)
    static const int2 down;   // (0, -1)
    static const int2 one;    // (1, 1)

    constexpr bool operator==(const int2&) const = default;
    // x first, then y: lets coordinates key ordered containers.
    constexpr auto operator<=>(const int2&) const = default;

    // |dx| + |dy|: steps when only straight moves are allowed.
    constexpr int FourSideDistanceTo(int2 other) const { return Absolute(x - other.x) + Absolute(y - other.y); }
    // max(|dx|, |dy|): steps when diagonal moves are allowed too.
    constexpr int EightSideDistanceTo(int2 other) const {
        const int dx = Absolute(x - other.x), dy = Absolute(y - other.y);
        return dx > dy ? dx : dy;
    }
    // Inside the inclusive box [minX, maxX] x [minY, maxY].
    constexpr bool IsItHit(int minX, int minY, int maxX, int maxY) const {
        return minX <= x && x <= maxX && minY <= y && y <= maxY;
    }
    constexpr int2 XtoY() const { return {y, x}; }
    constexpr int2 GetClone() const { return *this; }

    explicit operator Engine::Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    std::string ToString() const;  // "(3, -2)"
    // Throws FormatError when the text holds no coordinate.
    static int2 Parse(std::string_view text);
    static Engine::Result<int2> TryParse(std::string_view text);

    constexpr int2& operator+=(int2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr int2& operator-=(int2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }

private:
    static constexpr int Absolute(int v) { return v < 0 ? -v : v; }
};

inline constexpr int2 int2::zero{0, 0};
inline constexpr int2 int2::right{1, 0};
inline constexpr int2 int2::up{0, 1};
inline constexpr int2 int2::left{-1, 0};
inline constexpr int2 int2::down{0, -1};
inline constexpr int2 int2::one{1, 1};

constexpr int2 operator+(int2 a, int2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr int2 operator-(int2 a, int2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr int2 operator-(int2 a) { return {-a.x, -a.y}; }
constexpr int2 operator*(int2 a, int k) { return {a.x * k, a.y * k}; }
constexpr int2 operator*(int k, int2 a) { return {a.x * k, a.y * k}; }
// The neighbour in that direction; Null adds nothing.
constexpr int2 operator+(int2 a, Side side) { return {a.x + SideOffset::X(side), a.y + SideOffset::Y(side)}; }

inline std::ostream& operator<<(std::ostream& out, int2 value) { return out << value.ToString(); }

}  // namespace Kestrov::Kit

template <>
struct std::hash<Kestrov::Kit::int2> {
    std::size_t operator()(Kestrov::Kit::int2 value) const noexcept {
        // Both halves of a 64-bit word, then a multiplicative mix so neighbouring cells spread.
        const auto word = (static_cast<unsigned long long>(static_cast<unsigned int>(value.x)) << 32) |
                          static_cast<unsigned int>(value.y);
        return static_cast<std::size_t>((word ^ (word >> 29)) * 0x9E3779B97F4A7C15ull);
    }
};
