/*
 * Turns the text of a mix table into entries and back, and looks entries up by two chip names.
 * Parsing cuts the text into entries, strips remarks and blanks, checks the shape and the names,
 * then uses the same lookup as play does to refuse a repeated pair. The first bad entry ends
 * parsing with an error, so a caller gets a whole table or none. Prototypes are resolved by name
 * only on request, not while parsing.
 */
#include "contents/BombMix.h"

#include <cctype>

#include "contents/IChipMix.h"
#include "field/IChip.h"
#include "kit/Content.h"

namespace Kestrov::Contents {

// The pair is built from the members, since the parameters have been moved from by then. This
// relies on pair being declared after both names, because members are initialised in declaration
// order.
BombMix::BombMix(std::string first, std::string second, std::string mixName)
    : firstBomb(std::move(first)), secondBomb(std::move(second)), mix(std::move(mixName)), pair(firstBomb, secondBomb) {}

std::pair<Field::IChip*, Field::IChip*> BombMix::refPair() const {
    return {Kit::Content::GetPrototype<Field::IChip>(firstBomb), Kit::Content::GetPrototype<Field::IChip>(secondBomb)};
}

IChipMix* BombMix::mixPrototype() const { return Kit::Content::GetPrototype<IChipMix>(mix); }

const BombMix* BombMix::Find(const std::vector<BombMix>& table, std::string_view a, std::string_view b) {
    for (const BombMix& entry : table)
        if (entry.AppliesTo(a, b)) return &entry;
    return nullptr;
}

namespace {

// The casts to unsigned char matter: isspace is undefined for negative char values, which bytes
// outside ASCII can have.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool IsName(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

Engine::Result<std::vector<BombMix>> BombMix::ParseTable(std::string_view text) {
    std::vector<BombMix> table;
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(";\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view entry = text.substr(start, end - start);
        // Stepping past the separator also ends the loop: the last entry has end equal to the text
        // size, so start becomes size + 1. This must stay ahead of the continue below.
        start = end + 1;
        if (const size_t hash = entry.find('#'); hash != std::string_view::npos) entry = entry.substr(0, hash);
        entry = Trim(entry);
        if (entry.empty()) continue;
        // Blank entries are not counted, so the number in an error is the position among the real
        // entries.
        ++number;
        const size_t plus = entry.find('+');
        const size_t equals = entry.find('=');
        // The order of the signs is checked too: in "A = B + C" the '=' stands at 2 and the '+' at
        // 6, so it is refused. The length equals - plus - 1 below depends on this.
        if (plus == std::string_view::npos || equals == std::string_view::npos || equals < plus)
            return Engine::Error{"mix table entry " + std::to_string(number) + " \"" + std::string(entry) +
                                 "\": expected \"First + Second = Mix\""};
        const std::string_view first = Trim(entry.substr(0, plus));
        const std::string_view second = Trim(entry.substr(plus + 1, equals - plus - 1));
        const std::string_view mix = Trim(entry.substr(equals + 1));
        // This also catches surplus signs: "A + B + C = M" splits at the first '+', leaving "B +
        // C" as the second name, which has characters a name may not have.
        if (!IsName(first) || !IsName(second) || !IsName(mix))
            return Engine::Error{"mix table entry " + std::to_string(number) + " \"" + std::string(entry) +
                                 "\": each of the three names must be one word of letters, digits or '_'"};
        // The lookup ignores order, so "B + A" after "A + B" counts as a repeat even when the mix
        // differs.
        if (Find(table, first, second))
            return Engine::Error{"mix table entry " + std::to_string(number) + " \"" + std::string(entry) +
                                 "\": the pair (" + std::string(first) + ", " + std::string(second) + ") is listed twice"};
        table.emplace_back(std::string(first), std::string(second), std::string(mix));
    }
    return table;
}

std::string BombMix::ToText(const std::vector<BombMix>& table) {
    std::string text;
    for (const BombMix& entry : table) {
        if (!text.empty()) text += "; ";
        text += entry.firstBomb + " + " + entry.secondBomb + " = " + entry.mix;
    }
    return text;
}

}  // namespace Kestrov::Contents
