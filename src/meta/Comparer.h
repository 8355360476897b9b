#pragma once
// A two-value display condition (when a store entry can be bought): value A compared with value B.
// A value is a number, the profile's count of an item, or a named display value.

#include <string>

#include "engine/Result.h"
#include "profile/ItemMask.h"

namespace Kestrov::Meta {

class Comparer {
public:
    using Value = Profile::ItemMask::Value;

    Profile::ComparisonOperator comparionOperator = Profile::ComparisonOperator::Less;
    Value valueA;
    Value valueB;

    bool GetResult() const;

    // "Less", "Greater", "Equal", "EqualLess", "EqualGreater".
    static Engine::Result<Profile::ComparisonOperator> ParseOperator(const std::string& text);
    // A value as written in data: a whole number, "item:NAME" or "reference:NAME".
    static Engine::Result<Value> ParseValue(const std::string& text);
};

}  // namespace Kestrov::Meta
