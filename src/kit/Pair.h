#pragma once
// An unordered pair of texts: (a, b) equals (b, a) and both hash alike. Keys the tables of
// combinations of two content kinds.

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

namespace Kestrov::Kit {

struct Pair {
    std::string a;
    std::string b;

    Pair() = default;
    Pair(std::string a_, std::string b_) : a(std::move(a_)), b(std::move(b_)) {}

    bool operator==(const Pair& other) const {
        return (a == other.a && b == other.b) || (a == other.b && b == other.a);
    }
};

inline std::ostream& operator<<(std::ostream& out, const Pair& value) {
    return out << "(" << value.a << ", " << value.b << ")";
}

}  // namespace Kestrov::Kit

template <>
struct std::hash<Kestrov::Kit::Pair> {
    std::size_t operator()(const Kestrov::Kit::Pair& value) const noexcept {
        // A sum, so the order of the two texts does not matter.
        const std::hash<std::string> hash;
        return hash(value.a) + hash(value.b);
    }
};
