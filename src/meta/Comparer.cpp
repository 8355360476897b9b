/*
 * Turns texts into the operator and operands of a comparison, and evaluates it by fetching both
 * operands at the time of the call. The parsers return an error quoting the offending text instead
 * of falling back to a default.
 */
#include "meta/Comparer.h"

#include <charconv>

#include "profile/ItemID.h"

namespace Kestrov::Meta {

bool Comparer::GetResult() const {
    return Profile::ItemMask::Compare(valueA.Get(), comparionOperator, valueB.Get());
}

// Names must match exactly, including case: "less" gives the error.
Engine::Result<Profile::ComparisonOperator> Comparer::ParseOperator(const std::string& text) {
    using Op = Profile::ComparisonOperator;
    const std::pair<const char*, Op> names[] = {{"Less", Op::Less},
                                                {"Greater", Op::Greater},
                                                {"Equal", Op::Equal},
                                                {"EqualLess", Op::EqualLess},
                                                {"EqualGreater", Op::EqualGreater}};
    for (auto [name, op] : names)
        if (text == name) return op;
    return Engine::Error{"\"" + text +
                         "\" is not a comparison (Less, Greater, Equal, EqualLess, EqualGreater)"};
}

Engine::Result<Comparer::Value> Comparer::ParseValue(const std::string& text) {
    Value value;
    // rfind with position 0 matches only at the start of the text; 5 is the length of "item:".
    if (text.rfind("item:", 0) == 0) {
        auto item = Profile::ParseItemID(text.substr(5));
        if (!item) return Engine::Error{"\"" + text.substr(5) + "\" is not an item"};
        value.source = Profile::ComparisonSource::Item;
        value.compareItemID = *item;
        return value;
    }
    // A bare "reference:" fails the length test, falls through to the number parse and gets the
    // general error.
    if (text.rfind("reference:", 0) == 0 && text.size() > 10) {
        value.source = Profile::ComparisonSource::Reference;
        value.reference = text.substr(10);
        return value;
    }
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value.value);
    // Reaching the end is required, so "12x" is refused although 12 was read; a leading blank or
    // plus sign and a number out of range fail too.
    if (text.empty() || error != std::errc() || at != end)
        return Engine::Error{"\"" + text + "\" is neither a whole number, item:NAME nor reference:NAME"};
    value.source = Profile::ComparisonSource::Number;
    return value;
}

}  // namespace Kestrov::Meta
