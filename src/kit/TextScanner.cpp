/*
 * Finds a bracketed, comma-separated list of a fixed count of numbers inside a longer text and
 * converts the pieces. FindNumberList tries each opening bracket in turn through MatchAt, which
 * measures every number with MatchNumber. The matches are views into the scanned text, so that
 * text must outlive them; ToInt and ToFloat turn such a view into a value or give nothing.
 */
#include "kit/TextScanner.h"

#include <charconv>
#include <cmath>

namespace Kestrov::Kit {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
size_t CountDigits(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && IsDigit(text[end])) ++end;
    return end - at;
}
}  // namespace

// Gives the length of the number starting at `at`, or 0 when none starts there; an `at` past the
// end also gives 0.
size_t TextScanner::MatchNumber(std::string_view text, size_t at, NumberKind kind) {
    switch (kind) {
        case NumberKind::Unsigned:
            return CountDigits(text, at);
        case NumberKind::Signed: {
            const size_t sign = at < text.size() && text[at] == '-' ? 1 : 0;
            const size_t digits = CountDigits(text, at + sign);
            // A lone minus counts as no number, while "-12" gives 1 + 2 = 3.
            return digits == 0 ? 0 : sign + digits;
        }
        case NumberKind::Decimal: {
            // \d*\.?\d+ : either digits alone, or (possibly no) digits, a point and at least one digit.
            const size_t whole = CountDigits(text, at);
            const size_t point = at + whole;
            if (point < text.size() && text[point] == '.') {
                const size_t fraction = CountDigits(text, point + 1);
                if (fraction > 0) return whole + 1 + fraction;
            }
            // Without a digit after the point, the point is left out: "12.5" gives 4 and ".5"
            // gives 2, but "12." gives 2, and MatchAt then fails on the point.
            return whole;
        }
    }
    return 0;
}

std::optional<std::vector<std::string_view>> TextScanner::MatchAt(std::string_view text, size_t at, NumberKind kind,
                                                                  int count, bool blanksAfterComma) {
    if (at >= text.size() || text[at] != '(') return std::nullopt;
    std::vector<std::string_view> numbers;
    size_t position = at + 1;
    for (int index = 0; index < count; ++index) {
        if (index > 0) {
            if (position >= text.size() || text[position] != ',') return std::nullopt;
            ++position;
            if (blanksAfterComma) {
                while (position < text.size() && IsBlank(text[position])) ++position;
            }
        }
        const size_t length = MatchNumber(text, position, kind);
        if (length == 0) return std::nullopt;
        numbers.push_back(text.substr(position, length));
        position += length;
    }
    // The bracket must close right after the last number, so "(1,2,3)" does not match a count of
    // 2.
    if (position >= text.size() || text[position] != ')') return std::nullopt;
    return numbers;
}

std::optional<std::vector<std::string_view>> TextScanner::FindNumberList(std::string_view text, NumberKind kind,
                                                                         int count, bool blanksAfterComma) {
    // The search resumes one character after the failed bracket, so nested ones are tried too: in
    // "((1,2)" the bracket at 0 fails and the one at 1 matches.
    for (size_t at = text.find('('); at != std::string_view::npos; at = text.find('(', at + 1)) {
        if (auto numbers = MatchAt(text, at, kind, count, blanksAfterComma)) return numbers;
    }
    return std::nullopt;
}

std::optional<int> TextScanner::ToInt(std::string_view number) {
    int value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The whole view must be consumed, so "12x" gives nothing, as do an empty view and a number
    // too large for int.
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::optional<float> TextScanner::ToFloat(std::string_view number) {
    float value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars also accepts words such as "inf" and "nan", which the finite test turns away.
    if (error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace Kestrov::Kit
