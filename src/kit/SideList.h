#pragma once
// A fixed, read-only list of sides. It iterates like an array, converts to a std::vector<Side>, and
// can also be called with no arguments (returning itself), so `Utils::allSides` and
// `Utils::allSides()` both read the same constant.

#include <array>
#include <cstddef>
#include <vector>

#include "kit/Side.h"

namespace Kestrov::Kit {

template <std::size_t N>
struct SideList {
    std::array<Side, N> sides;

    constexpr const Side* begin() const { return sides.data(); }
    constexpr const Side* end() const { return sides.data() + N; }
    constexpr std::size_t size() const { return N; }
    constexpr Side operator[](std::size_t index) const { return sides[index]; }
    constexpr const SideList& operator()() const { return *this; }
    operator std::vector<Side>() const { return std::vector<Side>(begin(), end()); }
    constexpr bool Contains(Side side) const {
        for (Side s : sides) {
            if (s == side) return true;
        }
        return false;
    }
};

}  // namespace Kestrov::Kit
