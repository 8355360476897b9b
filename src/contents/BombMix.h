#pragma once
// One entry of a rule's mix table: two chip prototypes that merge into a chip mix when swapped (or
// clicked) together, in either order, and the mix prototype they make.
//
// The table is data. Its text form, one entry per line or separated by ';':
//   SimpleBomb + SimpleBomb = BigExplosionMix
// Blank entries and text after '#' on a line are ignored.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "kit/Pair.h"

namespace Kestrov::Field {
class IChip;
}

namespace Kestrov::Contents {

class IChipMix;

struct BombMix {
    std::string firstBomb;   // Chip prototype names.
    std::string secondBomb;
    std::string mix;         // The IChipMix prototype to create.
    Kit::Pair pair;          // The unordered pair of the two names.

    BombMix() = default;
    BombMix(std::string first, std::string second, std::string mixName);

    // The unordered pair of the two prototypes in the registry (null where a name is not registered).
    std::pair<Field::IChip*, Field::IChip*> refPair() const;
    IChipMix* mixPrototype() const;

    // Whether the entry applies to two chips, by their prototype names in either order.
    bool AppliesTo(std::string_view a, std::string_view b) const { return pair == Kit::Pair(std::string(a), std::string(b)); }

    // Entries are equal when their pairs are (names in either order).
    struct Comparer {
        bool operator()(const BombMix& x, const BombMix& y) const { return x.pair == y.pair; }
        std::size_t operator()(const BombMix& x) const { return std::hash<Kit::Pair>{}(x.pair); }
    };

    // The first entry for the two names, or null.
    static const BombMix* Find(const std::vector<BombMix>& table, std::string_view a, std::string_view b);
    // Reads the text form; a malformed entry or a pair listed twice is an error naming the entry.
    static Engine::Result<std::vector<BombMix>> ParseTable(std::string_view text);
    static std::string ToText(const std::vector<BombMix>& table);
};

}  // namespace Kestrov::Contents
