#pragma once
// An axis-aligned rectangle of cells: `position` is the lower-left cell, `size` the width and height
// in cells. Bounds are inclusive: right = left + width - 1, up = down + height - 1.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "kit/int2.h"

namespace Kestrov::Kit {

struct area {
    int2 position{0, 0};
    int2 size{1, 1};

    constexpr area() = default;  // One cell at (0, 0).
    constexpr explicit area(int2 position_) : position(position_) {}  // One cell.
    constexpr area(int2 position_, int2 size_) : position(position_), size(size_) {}

    constexpr int left() const { return position.x; }
    constexpr int down() const { return position.y; }
    constexpr int right() const { return position.x + size.x - 1; }
    constexpr int up() const { return position.y + size.y - 1; }
    constexpr int width() const { return size.x; }
    constexpr int height() const { return size.y; }

    constexpr bool IsItInclude(int2 point) const {
        return left() <= point.x && point.x <= right() && down() <= point.y && point.y <= up();
    }
    // The other rectangle lies wholly inside this one.
    constexpr bool IsItInclude(const area& subarea) const {
        return subarea.left() >= left() && subarea.right() <= right() && subarea.down() >= down() &&
               subarea.up() <= up();
    }
    // The two rectangles share at least one cell.
    constexpr bool IsItIntersect(const area& subarea) const {
        const int maxLeft = left() > subarea.left() ? left() : subarea.left();
        const int minRight = right() < subarea.right() ? right() : subarea.right();
        const int maxDown = down() > subarea.down() ? down() : subarea.down();
        const int minUp = up() < subarea.up() ? up() : subarea.up();
        return maxLeft <= minRight && maxDown <= minUp;
    }
    // Every cell, column by column: x from left to right outside, y from down to up inside.
    std::vector<int2> GetPoints() const;

    std::string ToString() const;  // "position:(0, 0) size:(1, 1)"

    constexpr bool operator==(const area&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const area& value) { return out << value.ToString(); }

}  // namespace Kestrov::Kit

template <>
struct std::hash<Kestrov::Kit::area> {
    std::size_t operator()(const Kestrov::Kit::area& value) const noexcept {
        const std::hash<Kestrov::Kit::int2> hash;
        return hash(value.position) ^ (hash(value.size) * 31);
    }
};
