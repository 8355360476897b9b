#pragma once
// One row of the swap rule's mix table: two chip kinds (prototype names) that merge into a chip mix
// when swapped onto each other, in either order, and the mix prototype that is made.

#include <string>
#include <string_view>
#include <utility>

namespace Kestrov::Rules {

struct BombMix {
    std::pair<std::string, std::string> pair;
    std::string mix;  // Mix prototype name.

    bool Matches(std::string_view first, std::string_view second) const {
        return (pair.first == first && pair.second == second) ||
               (pair.first == second && pair.second == first);
    }
    bool operator==(const BombMix&) const = default;
};

}  // namespace Kestrov::Rules
