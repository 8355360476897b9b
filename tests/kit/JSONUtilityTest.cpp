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

// One row of the reading table. The name is also the suffix of the test's name, made by the lambda
// at the end of the suite, so it has to be unique there and hold only letters, digits and
// underscores.
struct ReadCase {
    const char* name;
    std::string text;
    // A refused text expects a plain JSONValue(), the same as the word null, so this table cannot
    // tell the two apart. JSONReadErrorTest does that through Read.
    JSONValue expected;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing row
// would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

class JSONReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(JSONReadTest, ReadsTheExpectedValue) {
    const ReadCase& c = GetParam();
    JSONValue value = JSONUtility::Deserialize(c.text);
    EXPECT_EQ(value, c.expected) << "text: " << c.text << "\nread back as: " << JSONUtility::Serialize(value);
    // The kind is compared apart from the value, so "12" has to give an integer and "12.0" a
    // double, whatever == makes of numbers of different kinds.
    EXPECT_EQ(value.kind(), c.expected.kind()) << c.text;
}

// A broken inner object gives none, but the reader goes on at the token it stopped at. In [{"a"
// 1}] the object ends before the 1, where a colon belongs; the list then takes 1 as its next
// element and the stray brace as another none, which makes three elements. A stray sign therefore
// costs one element, while an unknown word as in [1,foo] turns the whole list into none. A
// surrogate pair is joined: d83d and de00 give 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
// EscapedZero passes its length, since a C string would end at the zero.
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
        ReadCase{"True", "true", JSONValue(true)}, ReadCase{"False", " \t\r\nfalse", JSONValue(false)},
        ReadCase{"Null", "null", JSONValue()}, ReadCase{"UnknownWordIsNone", "nul", JSONValue()},
        ReadCase{"WordsAreCaseSensitive", "True", JSONValue()}, ReadCase{"EmptyTextIsNone", "", JSONValue()},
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
        ReadCase{"RepeatedNameOverwrites", R"({"a":1,"b":2,"a":3})",
                 JSONValue(Map{{"a", int64_t{3}}, {"b", int64_t{2}}})},
        ReadCase{"ExtraCommasAreSkipped", R"({,"a":1,,})", JSONValue(Map{{"a", int64_t{1}}})},
        ReadCase{"MissingColonIsNone", R"({"a" 1})", JSONValue()},
        ReadCase{"NameNotStringIsNone", R"({a:1})", JSONValue()},
        ReadCase{"UnterminatedObjectIsNone", R"({"a":1)", JSONValue()},
        ReadCase{"MissingValueReadsAsNone", R"({"a":,"b":2})",
                 JSONValue(Map{{"a", JSONValue()}, {"b", int64_t{2}}})},
        // Lists.
        ReadCase{"List", "[1, 2.5, \"x\", true, null]",
                 JSONValue(List{int64_t{1}, 2.5, "x", true, JSONValue()})},
        ReadCase{"EmptyList", "[]", JSONValue(List{})},
        ReadCase{"UnterminatedListIsNone", "[1,2", JSONValue()},
        ReadCase{"ListWithUnknownWordIsNone", "[1,foo]", JSONValue()},
        ReadCase{"ExtraCommasInListAreSkipped", "[,1,,2,]", JSONValue(List{int64_t{1}, int64_t{2}})},
        ReadCase{"StrayColonInListReadsAsNone", "[1:2]",
                 JSONValue(List{int64_t{1}, JSONValue(), int64_t{2}})},
        ReadCase{"BrokenObjectInsideListReadsAsNone", R"([{"a" 1}])",
                 JSONValue(List{JSONValue(), int64_t{1}, JSONValue()})},
        ReadCase{"Nested", R"({"a":[{"b":[]}],"c":{}})",
                 JSONValue(Map{{"a", List{Map{{"b", List{}}}}}, {"c", Map{}}})}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// One row of the writing table; the name follows the same rules as in ReadCase.
struct WriteCase {
    const char* name;
    JSONValue value;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

class JSONWriteTest : public testing::TestWithParam<WriteCase> {};

TEST_P(JSONWriteTest, WritesTheExpectedText) {
    const WriteCase& c = GetParam();
    // The text is compared byte for byte, so the order of names, the lack of spaces and the case
    // of hex digits are all part of what is checked.
    EXPECT_EQ(JSONUtility::Serialize(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, JSONWriteTest,
    testing::Values(
        WriteCase{"MapInOrder", JSONValue(Map{{"a", 1}, {"b", List{true, JSONValue()}}}),
                  R"({"a":1,"b":[true,null]})"},
        WriteCase{"MapKeepsInsertionOrder", JSONValue(Map{{"z", 1}, {"a", 2}}), R"({"z":1,"a":2})"},
        WriteCase{"None", JSONValue(), "null"}, WriteCase{"False", JSONValue(false), "false"},
        WriteCase{"LineFeedAndEAcute", JSONValue("a\n\xC3\xA9"), R"("a\n\u00e9")"},
        WriteCase{"Escapes", JSONValue("\"\\\b\f\n\r\t/"), R"("\"\\\b\f\n\r\t/")"},
        WriteCase{"ControlAndDelete", JSONValue(std::string("\x01\x1f\x7f", 3)), R"("\u0001\u001f\u007f")"},
        WriteCase{"EscapesAreLowercase", JSONValue("\xE2\x82\xAC"), R"("\u20ac")"},
        WriteCase{"BeyondSixteenBitsIsASurrogatePair", JSONValue("\xF0\x9F\x98\x80"), R"("\ud83d\ude00")"},
        WriteCase{"BrokenUtf8IsReplacementCharacter", JSONValue("a\xC3"), R"("a\ufffd")"},
        WriteCase{"Character", JSONValue('x'), R"("x")"},
        WriteCase{"WideCharacters",
                  JSONValue(List{u8'a', u'\u00e9', U'\U0001F600', L'z', static_cast<char16_t>(0xD800)}),
                  R"(["a","\u00e9","\ud83d\ude00","z","\ufffd"])"},
        WriteCase{"Integers", JSONValue(List{int8_t{-8}, uint16_t{65535}, int64_t{-9223372036854775807 - 1}}),
                  "[-8,65535,-9223372036854775808]"},
        WriteCase{"DoubleKeepsItsPoint", JSONValue(12.0), "12.0"}, WriteCase{"Double", JSONValue(0.1), "0.1"},
        WriteCase{"Float", JSONValue(2.5f), "2.5"},
        WriteCase{"DoubleWithExponentKeepsAPoint", JSONValue(1e-81), "1.0e-81"},
        WriteCase{"NotANumberIsNull", JSONValue(std::numeric_limits<double>::quiet_NaN()), "null"},
        WriteCase{"InfinityIsNull", JSONValue(std::numeric_limits<double>::infinity()), "null"},
        WriteCase{"NameIsEscaped", JSONValue(Map{{"a\"b", 1}}), R"({"a\"b":1})"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// One row of the error table. The whole message is compared, position included, so a change of
// wording in the reader has to be made here too.
struct ErrorCase {
    const char* name;
    std::string text;
    std::string error;  // Empty: Read succeeds.
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << c.name; }

class JSONReadErrorTest : public testing::TestWithParam<ErrorCase> {};

// Read gives what Deserialize gives, or an error that says what was wrong and where.
TEST_P(JSONReadErrorTest, NamesTheProblemAndWhere) {
    const ErrorCase& c = GetParam();
    auto result = JSONUtility::Read(c.text);
    if (c.error.empty()) {
        // ASSERT stops the test here, because the next line asks for a value that a failed result
        // does not have.
        ASSERT_TRUE(result.ok()) << result.error();
        // Success does not mean that every part was readable: in {"a":,"b":[1:2]} the gaps read as
        // none and both calls must agree on that value.
        EXPECT_EQ(result.value(), JSONUtility::Deserialize(c.text));
    } else {
        ASSERT_FALSE(result.ok()) << "read as " << JSONUtility::Serialize(result.value());
        EXPECT_EQ(result.error(), c.error);
        // Where Read names an error, Deserialize has to answer none for the same text, which keeps
        // the two entry points in step.
        EXPECT_TRUE(JSONUtility::Deserialize(c.text).IsNull());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JSONReadErrorTest,
    testing::Values(
        ErrorCase{"NullIsAValue", " null ", ""},
        ErrorCase{"PartialValueIsNoError", R"({"a":,"b":[1:2]})", ""},
        ErrorCase{"TrailingTextIsIgnored", "[1] x", ""},
        ErrorCase{"Empty", "",
                  "JSON: no value: the text is empty or only whitespace at line 1, column 1 (offset 0)"},
        ErrorCase{"OnlyWhitespace", " \n\t",
                  "JSON: no value: the text is empty or only whitespace at line 2, column 2 (offset 3)"},
        ErrorCase{"UnknownWord", "  nope", "JSON: unknown word 'nope' at line 1, column 3 (offset 2)"},
        ErrorCase{"StrayClose", "}",
                  "JSON: unexpected '}' where a value belongs at line 1, column 1 (offset 0)"},
        ErrorCase{"StrayColon", ":1",
                  "JSON: unexpected ':' where a value belongs at line 1, column 1 (offset 0)"},
        ErrorCase{"MissingColon", "{\n  \"a\" 1}",
                  "JSON: expected ':' after the name 'a' at line 2, column 7 (offset 8)"},
        ErrorCase{"NameNotString", "{\"a\":1, b:2}",
                  "JSON: expected a name in double quotes, found 'b' at line 1, column 9 (offset 8)"},
        ErrorCase{"NumberAsName", "{1:2}",
                  "JSON: expected a name in double quotes, found a number at line 1, column 2 (offset 1)"},
        ErrorCase{"UnterminatedList", "[1,\n2",
                  "JSON: the list opened at line 1, column 1 (offset 0) is not closed at line 2, column 2 "
                  "(offset 5)"},
        ErrorCase{"UnterminatedObject", "{\"a\":[]",
                  "JSON: the object opened at line 1, column 1 (offset 0) is not closed at line 1, column 8 "
                  "(offset 7)"},
        ErrorCase{"UnknownWordInList", "[1, tru]", "JSON: unknown word 'tru' at line 1, column 5 (offset 4)"},
        // The missing value takes the '}' away, so the object is left open; the first problem says why.
        ErrorCase{"MissingLastValue", "{\"a\":}",
                  "JSON: the object opened at line 1, column 1 (offset 0) is not closed at line 1, column 7 "
                  "(offset 6); "
                  "the first problem: unexpected '}' where a value belongs at line 1, column 6 (offset 5)"},
        ErrorCase{"EndWhereValueBelongs", "{\"a\":",
                  "JSON: the object opened at line 1, column 1 (offset 0) is not closed at line 1, column 6 "
                  "(offset 5); "
                  "the first problem: the text ends where a value belongs at line 1, column 6 (offset 5)"},
        ErrorCase{"ControlCharactersAreShownAsHex", std::string("[\x0c]"),
                  "JSON: unknown word '\\x0c' at line 1, column 2 (offset 1)"},
        ErrorCase{"LongWordsAreCut", "[" + std::string(50, 'z') + "]",
                  "JSON: unknown word '" + std::string(40, 'z') + "...' at line 1, column 2 (offset 1)"},
        ErrorCase{
            "TooDeep", std::string(600, '[') + std::string(600, ']'),
            "JSON: objects and lists nested deeper than 512 levels at line 1, column 513 (offset 512)"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(JSONUtility, DeepestNestingAllowedStillReads) {
    // The error table spells this limit out as 512, in the message and in the position, so
    // changing the constant means changing that row as well.
    const int depth = JSONUtility::MaximumDepth;
    // With a depth of 2 this would be [[7]]; the 7 in the middle shows that the innermost level
    // was really read.
    JSONValue value = JSONUtility::Deserialize(std::string(depth, '[') + "7" + std::string(depth, ']'));
    for (int level = 0; level < depth; ++level) {
        // ASSERT rather than EXPECT, so a wrong level ends the test instead of failing again at
        // every level below it.
        ASSERT_TRUE(value.IsList()) << "level " << level;
        ASSERT_EQ(value.AsList().size(), 1u);
        // The element is copied out first, so the assignment below does not read from the list it
        // is replacing.
        JSONValue inner = value.At(0);
        value = inner;
    }
    // After as many steps as there were brackets, only the number is left.
    EXPECT_EQ(value, JSONValue(7));
    // One level more makes the whole text none, not just the part that lies too deep.
    EXPECT_TRUE(JSONUtility::Deserialize(std::string(depth + 1, '[') + std::string(depth + 1, ']')).IsNull());
}

TEST(JSONUtility, NullCStringReadsAsNone) {
    const char* nothing = nullptr;
    EXPECT_TRUE(JSONUtility::Deserialize(nothing).IsNull());
    // An ordinary literal goes the same way and gives its value, so the none above comes from the
    // null pointer.
    EXPECT_EQ(JSONUtility::Deserialize("[1]"), JSONValue(List{1}));
}

// Bytes that start no well-formed UTF-8 character become U+FFFD; well-formed ones are kept.
TEST(JSONUtility, BrokenUtf8InStringsBecomesReplacementCharacters) {
    // The UTF-8 bytes of U+FFFD.
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        // The bytes between the quotes; the loop below adds the quotes itself.
        std::string inside;
        std::string expected;
    };
    // A byte that cannot start or continue a character is replaced alone and reading goes on at
    // the next one. ED may be followed only by 80 to 9F, so in ED A0 80 the ED fails first, then
    // A0 and 80 are stray, which makes three replacements. F4 90 80 80 gives four in the same way.
    // The literal with FF is split before the b because b is a hex digit and would otherwise
    // become part of the escape.
    const std::vector<Case> cases = {
        {"\xC3\xA9", "\xC3\xA9"},                  // é
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // beyond 16 bits
        {"\xEF\xBF\xBD", replacement},             // U+FFFD itself
        {"a\xFF"
         "b",
         "a" + replacement + "b"},                                  // never a UTF-8 byte
        {"\x80", replacement},                                      // stray continuation
        {"\xC3", replacement},                                      // cut short at the end
        {"\xC0\xAF", replacement + replacement},                    // overlong '/'
        {"\xED\xA0\x80", replacement + replacement + replacement},  // encoded surrogate
        {"\xF4\x90\x80\x80x",
         replacement + replacement + replacement + replacement + "x"},  // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JSONUtility::Deserialize("\"" + c.inside + "\"").AsString(), c.expected);
        // The same bytes without a closing quote. This matters most for the lone C3, whose missing
        // second byte is then past the end of the text rather than a quote.
        EXPECT_EQ(JSONUtility::Deserialize("\"" + c.inside).AsString(), c.expected) << "unterminated";
    }
}

TEST(JSONValue, MapKeepsFirstPositionWhenOverwrittenAndFindsByName) {
    // Past the small-map limit the map searches through its index; both ways must agree.
    for (int count : {3, 40}) {
        Map map;
        for (int index = 0; index < count; ++index) {
            map.Set("k" + std::to_string(index), index);
        }
        // Overwriting must keep both the count and the place: k1 is still the second entry
        // afterwards.
        map.Set("k1", "again");
        ASSERT_EQ(map.size(), static_cast<std::size_t>(count));
        EXPECT_EQ((map.begin() + 1)->first, "k1");
        EXPECT_EQ(*map.Find("k1"), JSONValue("again"));
        EXPECT_EQ(map.Find("missing"), nullptr);
        EXPECT_TRUE(map.Remove("k0"));
        // The second removal finds nothing and says so by its result.
        EXPECT_FALSE(map.Remove("k0"));
        // Removing the first entry moves the others up by one, so a lookup that relies on stored
        // positions has to follow; the loop below checks this for the rest.
        EXPECT_EQ(map.begin()->first, "k1");
        // Starts at 2 because k0 is gone and k1 no longer holds its number.
        for (int index = 2; index < count; ++index) {
            const JSONValue* found = map.Find("k" + std::to_string(index));
            // Stops before a null pointer would be read on the next line.
            ASSERT_NE(found, nullptr) << index;
            EXPECT_EQ(*found, JSONValue(index));
        }
        Map copy = map;
        copy.Set("k2", false);
        EXPECT_EQ(*copy.Find("k2"), JSONValue(false));
        EXPECT_EQ(*map.Find("k2"), JSONValue(2)) << "a copy is independent";
    }
}

TEST(JSONValue, AccessorsAnswerForAnyKind) {
    JSONValue value = JSONUtility::Deserialize(R"({"n":5,"d":2.5,"s":"x","l":[true]})");
    EXPECT_EQ(value.Get("n").AsInt(), 5);
    EXPECT_EQ(value.Get("n").AsDouble(), 5.0);
    // The argument is the answer for a value that is not an integer. The other direction does
    // convert: the integer 5 reads as 5.0 above.
    EXPECT_EQ(value.Get("d").AsInt(-1), -1) << "a double is not cut down to an integer";
    EXPECT_EQ(value.Get("d").AsDouble(), 2.5);
    EXPECT_EQ(value.Get("s").AsString(), "x");
    EXPECT_EQ(value.Get("s").AsInt(9), 9);
    EXPECT_TRUE(value.Get("l").At(0).AsBool());
    EXPECT_TRUE(value.Get("l").At(1).IsNull());
    // A missing name gives none, and none can be asked again by name or index, so a long path
    // needs no check at each step.
    EXPECT_TRUE(value.Get("missing").Get("deeper").At(3).IsNull());
    // Asking a number for its list gives an empty one, and an index into an object gives none.
    EXPECT_TRUE(value.Get("n").AsList().empty());
    EXPECT_TRUE(value.At(0).IsNull());
}

TEST(JSONValue, IntegersAboveTheSignedRangeDoNotWrap) {
    // Cast to int64_t this would be -1. Both sides are 2 to the power of 64 instead, the nearest
    // double to the largest uint64_t.
    EXPECT_EQ(JSONValue(uint64_t{18446744073709551615u}), JSONValue(18446744073709551615.0));
    // The largest value that still fits must stay an exact integer; as a double it would be
    // rounded up by one.
    EXPECT_EQ(JSONValue(uint64_t{9223372036854775807u}), JSONValue(int64_t{9223372036854775807}));
    EXPECT_EQ(JSONValue(uint32_t{4294967295u}), JSONValue(int64_t{4294967295}));
}

TEST(JSONValue, BuildsInPlace) {
    // Starts as none; the first MutableMap call turns it into a map, and the later calls work on
    // that same map.
    JSONValue root;
    root.MutableMap().Set("list", List{});
    // Find points at the stored list itself, so the 1 lands inside root and not in a copy.
    root.MutableMap().Find("list")->MutableList().push_back(1);
    root.MutableMap().Set("name", "x");
    EXPECT_EQ(JSONUtility::Serialize(root), R"({"list":[1],"name":"x"})");
}

}  // namespace
