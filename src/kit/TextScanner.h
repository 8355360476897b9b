#pragma once
// Finds the first bracketed list of numbers in a text, as the coordinate and range text forms are
// read: "(" number "," [blanks] number ... ")" anywhere in the text (the text need not be only that).
// A hand-written scanner rather than std::regex: level documents hold thousands of these texts, and
// it accepts exactly what these patterns accept:
//   Signed:   -?\d+            Unsigned: \d+            Decimal: \d*\.?\d+
// Digits are ASCII 0-9; blanks are space, tab, line feed, vertical tab, form feed, carriage return.

#include <optional>
#include <string_view>
#include <vector>

namespace Kestrov::Kit {

class TextScanner {
public:
    enum class NumberKind { Signed, Unsigned, Decimal };

    // The texts of the `count` numbers of the first match, or nothing when the text has none.
    // `blanksAfterComma`: whether blanks may follow each comma.
    static std::optional<std::vector<std::string_view>> FindNumberList(std::string_view text, NumberKind kind,
                                                                       int count, bool blanksAfterComma);

    // Reads a whole text made by FindNumberList as a number; nothing when it is out of range.
    static std::optional<int> ToInt(std::string_view number);
    static std::optional<float> ToFloat(std::string_view number);

private:
    // The length of the number starting at `at`, or 0 when none starts there.
    static size_t MatchNumber(std::string_view text, size_t at, NumberKind kind);
    static std::optional<std::vector<std::string_view>> MatchAt(std::string_view text, size_t at, NumberKind kind,
                                                                int count, bool blanksAfterComma);
};

}  // namespace Kestrov::Kit
