// The kit's JSON reader and writer: what the lenient reader makes of texts (numbers, strings and their
// escapes, broken objects and lists), what the writer makes of values, and the errors Read names.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kit/JSONUtility.h"
#include "kit/JSONValue.h"

using namespace Kestrov::Kit;

namespace {

using Map = JSONValue::Map;
using List = JSONValue::List;

struct ReadCase {
    const char* name;
    std::string text;
    JSONValue expected;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

class JSONReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(JSONReadTest, ReadsTheExpectedValue) {
    const ReadCase& c = GetParam();
    JSONValue value = JSONUtility::Deserialize(c.text);
    EXPECT_EQ(value, c.expected) << "text: " << c.text << "\nread back as: " << JSONUtility::Serialize(value);
    EXPECT_EQ(value.kind(), c.expected.kind()) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Values, JSONReadTest,
    testing::Values(
        // Numbers: without '.' a 64-bit integer, with '.' a double; a word that does not parse is 0.
        ReadCase{"IntegerTwelve", "12", JSONValue(int64_t{12})},
        ReadCase{"DoubleTwelve", "12.0", JSONValue(12.0)},
        ReadCase{"ExponentWithoutPointIsIntegerZero", "1e5", JSONValue(int64_t{0})},
        ReadCase{"ExponentWithPointIsDouble", "1.5e3", JSONValue(1500.0)},
        ReadCase{"NegativeInteger", "-42", JSONValue(int64_t{-42})},
        ReadCase{"LargestInteger", "9223372036854775807", JSONValue(std::numeric_limits<int64_t>::max())},
        ReadCase{"SmallestInteger", "-9223372036854775808", JSONValue(std::numeric_limits<int64_t>::min())},
        ReadCase{"IntegerOutOfRangeIsZero", "9223372036854775808", JSONValue(int64_t{0})},
        ReadCase{"DoubleOutOfRangeIsZero", "1.0e999", JSONValue(0.0)},
        ReadCase{"NumberWithJunkIsZero", "12abc", JSONValue(int64_t{0})},
        ReadCase{"DoubleWithJunkIsZero", "1.2.3", JSONValue(0.0)},
        ReadCase{"LoneMinusIsZero", "-", JSONValue(int64_t{0})},
        ReadCase{"NumberEndsAtWordBreak", "[7,8]", JSONValue(List{int64_t{7}, int64_t{8}})},
        // Words.
        ReadCase{"True", "true", JSONValue(true)},
        ReadCase{"False", " \t\r\nfalse", JSONValue(false)},
        ReadCase{"Null", "null", JSONValue()},
        ReadCase{"UnknownWordIsNone", "nul", JSONValue()},
        ReadCase{"WordsAreCaseSensitive", "True", JSONValue()},
        ReadCase{"EmptyTextIsNone", "", JSONValue()},
        ReadCase{"OnlyTheFirstValueIsRead", "1 2", JSONValue(int64_t{1})},
        // Strings and escapes.
        ReadCase{"PlainString", R"("abc")", JSONValue("abc")},
        ReadCase{"QuoteBackslashSlash", R"("\"\\\/")", JSONValue("\"\\/")},
        ReadCase{"ControlEscapes", R"("\b\f\n\r\t")", JSONValue("\b\f\n\r\t")},
        ReadCase{"UnicodeEscapeIsUtf8", R"("\u00e9\u20AC")", JSONValue("\xC3\xA9\xE2\x82\xAC")},
        ReadCase{"SurrogatePairIsOneCharacter", R"("\ud83d\ude00")", JSONValue("\xF0\x9F\x98\x80")},
        ReadCase{"LoneSurrogateIsReplacementCharacter", R"("\ud800x")", JSONValue("\xEF\xBF\xBDx")},
        ReadCase{"EscapedZero", R"("a\u0000b")", JSONValue(std::string("a\0b", 3))},
        ReadCase{"UnknownEscapeIsDropped", R"("a\qb")", JSONValue("ab")},
        ReadCase{"ShortUnicodeEscapeIsDropped", R"("a\u12")", JSONValue("a12")},
        ReadCase{"EndOfTextEndsTheString", R"("abc)", JSONValue("abc")},
        ReadCase{"Utf8IsKept", "\"\xC3\xA9\"", JSONValue("\xC3\xA9")},
        // Objects.
        ReadCase{"Object", R"({"a":1,"b":"x"})", JSONValue(Map{{"a", int64_t{1}}, {"b", "x"}})},
        ReadCase{"EmptyObject", "{ }", JSONValue(Map{})},
        ReadCase{"RepeatedNameOverwrites", R"({"a":1,"b":2,"a":3})", JSONValue(Map{{"a", int64_t{3}}, {"b", int64_t{2}}})},
        ReadCase{"ExtraCommasAreSkipped", R"({,"a":1,,})", JSONValue(Map{{"a", int64_t{1}}})},
        ReadCase{"MissingColonIsNone", R"({"a" 1})", JSONValue()},
        ReadCase{"NameNotStringIsNone", R"({a:1})", JSONValue()},
        ReadCase{"UnterminatedObjectIsNone", R"({"a":1)", JSONValue()},
        ReadCase{"MissingValueReadsAsNone", R"({"a":,"b":2})", JSONValue(Map{{"a", JSONValue()}, {"b", int64_t{2}}})},
        // Lists.
        ReadCase{"List", "[1, 2.5, \"x\", true, null]", JSONValue(List{int64_t{1}, 2.5, "x", true, JSONValue()})},
        ReadCase{"EmptyList", "[]", JSONValue(List{})},
        ReadCase{"UnterminatedListIsNone", "[1,2", JSONValue()},
        ReadCase{"ListWithUnknownWordIsNone", "[1,foo]", JSONValue()},
        ReadCase{"ExtraCommasInListAreSkipped", "[,1,,2,]", JSONValue(List{int64_t{1}, int64_t{2}})},
        ReadCase{"StrayColonInListReadsAsNone", "[1:2]", JSONValue(List{int64_t{1}, JSONValue(), int64_t{2}})},
        ReadCase{"BrokenObjectInsideListReadsAsNone", R"([{"a" 1}])",
                 JSONValue(List{JSONValue(), int64_t{1}, JSONValue()})},
        ReadCase{"Nested", R"({"a":[{"b":[]}],"c":{}})",
                 JSONValue(Map{{"a", List{Map{{"b", List{}}}}}, {"c", Map{}}})}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    JSONValue value;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

class JSONWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(JSONWriteTest, WritesTheExpectedText) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(JSONUtility::Serialize(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JSONWriteTest,
    testing::Values(
        WriteCase{"MapInOrder", JSONValue(Map{{"a", 1}, {"b", List{true, JSONValue()}}}), R"({"a":1,"b":[true,null]})"},
        WriteCase{"MapKeepsInsertionOrder", JSONValue(Map{{"z", 1}, {"a", 2}}), R"({"z":1,"a":2})"},
        WriteCase{"None", JSONValue(), "null"},
        WriteCase{"False", JSONValue(false), "false"},
        WriteCase{"LineFeedAndEAcute", JSONValue("a\n\xC3\xA9"), R"("a\n\u00e9")"},
        WriteCase{"Escapes", JSONValue("\"\\\b\f\n\r\t/"), R"("\"\\\b\f\n\r\t/")"},
        WriteCase{"ControlAndDelete", JSONValue(std::string("\x01\x1f\x7f", 3)), R"("\u0001\u001f\u007f")"},
        WriteCase{"EscapesAreLowercase", JSONValue("\xE2\x82\xAC"), R"("\u20ac")"},
        WriteCase{"BeyondSixteenBitsIsASurrogatePair", JSONValue("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")"},
        WriteCase{"BrokenUtf8IsReplacementCharacter", JSONValue("a\xC3"), R"("a\ufffd")"},
        WriteCase{"Character", JSONValue('x'), R"("x")"},
        WriteCase{"Integers", JSONValue(List{int8_t{-8}, uint16_t{65535}, int64_t{-9223372036854775807 - 1}}),
                  "[-8,65535,-9223372036854775808]"},
        WriteCase{"DoubleKeepsItsPoint", JSONValue(12.0), "12.0"},
        WriteCase{"Double", JSONValue(0.1), "0.1"},
        WriteCase{"Float", JSONValue(2.5f), "2.5"},
        WriteCase{"DoubleWithExponentKeepsAPoint", JSONValue(1e-81), "1.0e-81"},
        WriteCase{"NotANumberIsNull", JSONValue(std::numeric_limits<double>::quiet_NaN()), "null"},
        WriteCase{"InfinityIsNull", JSONValue(std::numeric_limits<double>::infinity()), "null"},
        WriteCase{"NameIsEscaped", JSONValue(Map{{"a\"b", 1}}), R"({"a\"b":1})"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

}  // namespace
