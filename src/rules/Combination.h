#pragma once
// One row of the swap rule's bomb table: which bomb a match of a given shape and size leaves.

#include <string>

namespace Kestrov::Rules {

struct Combination {
    enum class Type : int { Horizontal = 0, Vertical = 1, Cross = 2, Square = 3, Lined = 4, Any = 5 };

    std::string bomb;  // Chip prototype name.
    Type type = Type::Any;
    int minCount = 4;  // Smallest match, in contents, that qualifies.

    bool square() const { return type == Type::Square; }
    bool horizontal() const { return type == Type::Horizontal || type == Type::Cross; }
    bool vertical() const { return type == Type::Vertical || type == Type::Cross; }
};

}  // namespace Kestrov::Rules
