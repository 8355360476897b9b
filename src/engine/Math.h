/*
 * Float vector values whose operators return new vectors, apart from += and -=, which change the
 * left side. A Vector2 converts implicitly to a Vector3 with z 0; going back takes xy(), which
 * drops z.
 */
#pragma once
// Small float vectors for scene positions. Units are scene units; angles are degrees.

#include <cmath>

namespace Kestrov::Engine {

struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vector2 operator/(float k) const { return {x / k, y / k}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares components exactly, with no tolerance for rounding.
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit must then be squared too, 25
    // for a length of 5.
    float SqrMagnitude() const { return x * x + y * y; }
    Vector2 Normalized() const {
        float m = Magnitude();
        // A length of 1e-5 or less gives the zero vector, which avoids dividing by zero, so the
        // result is not always of unit length.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Clamps t so the result stays between a and b: 1.5 acts as 1.
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    // Moves from `current` towards `target` by at most `maxDistance`.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
        Vector2 d = target - current;
        float m = d.Magnitude();
        // Returns the target itself, so arrival is exact and the step never overshoots. The zero
        // test keeps the division below valid when maxDistance is negative.
        if (m <= maxDistance || m == 0) return target;
        // From (0, 0) to (3, 4) with maxDistance 2, m is 5 and the result is (1.2, 1.6).
        return current + d / m * maxDistance;
    }
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float k) const { return {x * k, y * k, z * k}; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

}  // namespace Kestrov::Engine
