// The JSON reader against the public parsing suite (KESTROV_TESTDATA_DIR/JSONTestSuite/test_parsing):
// y_ files are valid JSON, n_ files are not, i_ files are left to the reader.
//
// - Every file reads without a crash (the suite has 100000 nested lists), and whatever it reads as is
//   written back as ASCII JSON that reads back equal.
// - Every y_ file reads to the value worked out independently by JSONTestSuiteExpected.py (Python's
//   json module with this reader's number rules laid over it), compared in a notation of its own.
// - The reader is lenient, so it accepts some n_ files on purpose; they are listed below, and a file
//   that starts or stops being accepted fails the test. Every refused one has a message saying where.

#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/JSONUtility.h"
#include "kit/JSONValue.h"

using namespace Kestrov::Kit;
namespace fs = std::filesystem;

namespace {

struct SuiteFile {
    std::string name;
    std::string text;
};

const std::vector<SuiteFile>& SuiteFiles() {
    static const std::vector<SuiteFile> files = [] {
        std::vector<SuiteFile> read;
        const fs::path folder = fs::path(KESTROV_TESTDATA_DIR) / "JSONTestSuite" / "test_parsing";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream content;
            content << in.rdbuf();
            read.push_back({entry.path().filename().string(), content.str()});
        }
        std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return read;
    }();
    return files;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The value in the notation of JSONTestSuiteExpected.py: N, T, F, I<decimal>, D<bits in hex>,
// S<UTF-8 in hex>;, L<count>[...], M<count>{<name><value>...}.
void Notation(const JSONValue& value, std::string& out) {
    char buffer[32];
    const auto text = [&out](const std::string& bytes) {
        static constexpr char Digits[] = "0123456789abcdef";
        out += 'S';
        for (char character : bytes) {
            auto byte = static_cast<unsigned char>(character);
            out.push_back(Digits[byte >> 4]);
            out.push_back(Digits[byte & 0xF]);
        }
        out += ';';
    };
    switch (value.kind()) {
        case JSONValue::Kind::None:
            out += 'N';
            break;
        case JSONValue::Kind::Bool:
            out += value.AsBool() ? 'T' : 'F';
            break;
        case JSONValue::Kind::Int:
            out += 'I' + std::to_string(value.AsInt());
            break;
        case JSONValue::Kind::Double:
            std::snprintf(buffer, sizeof buffer, "D%016llx",
                          static_cast<unsigned long long>(std::bit_cast<uint64_t>(value.AsDouble())));
            out += buffer;
            break;
        case JSONValue::Kind::String:
            text(value.AsString());
            break;
        case JSONValue::Kind::List:
            out += 'L' + std::to_string(value.AsList().size()) + '[';
            for (const JSONValue& element : value.AsList()) Notation(element, out);
            out += ']';
            break;
        case JSONValue::Kind::Map:
            out += 'M' + std::to_string(value.AsMap().size()) + '{';
            for (const auto& [name, element] : value.AsMap()) {
                text(name);
                Notation(element, out);
            }
            out += '}';
            break;
    }
}

std::string Notation(const JSONValue& value) {
    std::string out;
    Notation(value, out);
    return out;
}

std::map<std::string, std::string> ExpectedValues() {
    std::map<std::string, std::string> expected;
    // Kept beside this test with the script that makes it.
    std::ifstream in(fs::path(__FILE__).parent_path() / "JSONTestSuiteExpected.txt");
    EXPECT_TRUE(in.good()) << "cannot open JSONTestSuiteExpected.txt beside " << __FILE__;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t tab = line.find('\t');
        if (tab != std::string::npos) expected[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return expected;
}

// The n_ files the reader accepts, each by a rule it keeps on purpose.
const std::set<std::string> kAcceptedInvalidFiles = {
    // Commas are skipped wherever they stand in a list or object, so missing, doubled, leading and
    // trailing ones do no harm; a value may follow another without one.
    "n_array_1_true_without_comma.json",
    "n_array_comma_and_number.json",
    "n_array_double_comma.json",
    "n_array_double_extra_comma.json",
    "n_array_extra_comma.json",
    "n_array_inner_array_no_comma.json",
    "n_array_just_comma.json",
    "n_array_missing_value.json",
    "n_array_number_and_comma.json",
    "n_array_number_and_several_commas.json",
    "n_object_lone_continuation_byte_in_key_and_trailing_comma.json",
    "n_object_several_trailing_commas.json",
    "n_object_trailing_comma.json",
    "n_object_two_commas_in_a_row.json",
    // A colon where a list element belongs reads as none.
    "n_array_colon_instead_of_comma.json",
    "n_array_items_separated_by_semicolon.json",
    // Only the first value is read; what follows it is ignored.
    "n_array_comma_after_close.json",
    "n_array_extra_close.json",
    "n_object_trailing_comment.json",
    "n_object_trailing_comment_open.json",
    "n_object_trailing_comment_slash_open.json",
    "n_object_trailing_comment_slash_open_incomplete.json",
    "n_object_with_trailing_garbage.json",
    "n_string_with_trailing_garbage.json",
    "n_structure_array_trailing_garbage.json",
    "n_structure_array_with_extra_array_close.json",
    "n_structure_close_unopened_array.json",
    "n_structure_double_array.json",
    "n_structure_object_followed_by_closing_object.json",
    "n_structure_object_with_trailing_garbage.json",
    "n_structure_trailing_#.json",
    // A word that starts with a minus sign or a digit is a number: leading zeros and a point without
    // digits after it parse, and a word that does not parse is 0 (a space splits "1 000.0" in two).
    "n_array_just_minus.json",
    "n_multidigit_number_then_00.json",
    "n_number_-01.json",
    "n_number_-1.0..json",
    "n_number_-2..json",
    "n_number_-NaN.json",
    "n_number_0.1.2.json",
    "n_number_0.3e+.json",
    "n_number_0.3e.json",
    "n_number_0.e1.json",
    "n_number_0_capital_E+.json",
    "n_number_0_capital_E.json",
    "n_number_0e+.json",
    "n_number_0e.json",
    "n_number_1.0e+.json",
    "n_number_1.0e-.json",
    "n_number_1.0e.json",
    "n_number_1_000.json",
    "n_number_1eE2.json",
    "n_number_2.e+3.json",
    "n_number_2.e-3.json",
    "n_number_2.e3.json",
    "n_number_9.e+.json",
    "n_number_expression.json",
    "n_number_hex_1_digit.json",
    "n_number_hex_2_digits.json",
    "n_number_invalid+-.json",
    "n_number_invalid-negative-real.json",
    "n_number_invalid-utf-8-in-bigger-int.json",
    "n_number_invalid-utf-8-in-exponent.json",
    "n_number_invalid-utf-8-in-int.json",
    "n_number_minus_infinity.json",
    "n_number_minus_sign_with_trailing_garbage.json",
    "n_number_minus_space_1.json",
    "n_number_neg_int_starting_with_zero.json",
    "n_number_neg_real_without_int_part.json",
    "n_number_neg_with_garbage_at_end.json",
    "n_number_real_garbage_after_e.json",
    "n_number_real_with_invalid_utf8_after_e.json",
    "n_number_real_without_fractional_part.json",
    "n_number_with_alpha.json",
    "n_number_with_alpha_char.json",
    "n_number_with_leading_zero.json",
    // Strings: an unknown escape is dropped, "\u" without four hexadecimal digits too; control
    // characters are kept as they are; the end of the text ends a string.
    "n_string_1_surrogate_then_escape_u.json",
    "n_string_1_surrogate_then_escape_u1.json",
    "n_string_1_surrogate_then_escape_u1x.json",
    "n_string_backslash_00.json",
    "n_string_escape_x.json",
    "n_string_escaped_ctrl_char_tab.json",
    "n_string_escaped_emoji.json",
    "n_string_incomplete_escaped_character.json",
    "n_string_incomplete_surrogate.json",
    "n_string_incomplete_surrogate_escape_invalid.json",
    "n_string_invalid-utf-8-in-escape.json",
    "n_string_invalid_backslash_esc.json",
    "n_string_invalid_unicode_escape.json",
    "n_string_invalid_utf8_after_escape.json",
    "n_string_single_doublequote.json",
    "n_string_unescaped_ctrl_char.json",
    "n_string_unescaped_newline.json",
    "n_string_unescaped_tab.json",
    "n_string_unicode_CapitalU.json",
    // A word ends at a word break only, so "2@" is one word, a number that does not parse: 0.
    "n_structure_number_with_trailing_garbage.json",
};

TEST(JSONTestSuite, TheSuiteIsThere) {
    ASSERT_GE(SuiteFiles().size(), 300u) << "expected the parsing suite under " << KESTROV_TESTDATA_DIR;
}

// Whatever a file reads as, partial values included, is written as ASCII and reads back equal.
TEST(JSONTestSuite, EveryFileReadsAndWhatItReadsIsWrittenBackToEqualJSON) {
    for (const SuiteFile& file : SuiteFiles()) {
        SCOPED_TRACE(file.name);
        auto result = JSONUtility::Read(file.text);
        JSONValue value = JSONUtility::Deserialize(file.text);
        if (result.ok()) {
            EXPECT_EQ(result.value(), value) << "Read and Deserialize disagree";
        } else {
            EXPECT_TRUE(value.IsNull()) << "Read failed but Deserialize gave a value";
        }
        std::string written = JSONUtility::Serialize(value);
        EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](char c) { return c >= 32 && c <= 126; }))
            << written;
        JSONValue again = JSONUtility::Deserialize(written);
        EXPECT_EQ(Notation(again), Notation(value)) << written;
        EXPECT_EQ(JSONUtility::Serialize(again), written);
    }
}

TEST(JSONTestSuite, ValidFilesReadToTheIndependentlyExpectedValue) {
    const std::map<std::string, std::string> expected = ExpectedValues();
    int checked = 0;
    for (const SuiteFile& file : SuiteFiles()) {
        if (!StartsWith(file.name, "y_")) continue;
        SCOPED_TRACE(file.name);
        auto found = expected.find(file.name);
        ASSERT_NE(found, expected.end()) << "no expected value; run JSONTestSuiteExpected.py";
        auto result = JSONUtility::Read(file.text);
        ASSERT_TRUE(result.ok()) << result.error();
        EXPECT_EQ(Notation(result.value()), found->second);
        ++checked;
    }
    EXPECT_EQ(static_cast<std::size_t>(checked), expected.size())
        << "expected values for files not in the suite";
}

TEST(JSONTestSuite, InvalidFilesAreRefusedWithAMessageOrAcceptedOnPurpose) {
    std::set<std::string> accepted;
    for (const SuiteFile& file : SuiteFiles()) {
        if (!StartsWith(file.name, "n_")) continue;
        auto result = JSONUtility::Read(file.text);
        if (result.ok()) {
            accepted.insert(file.name);
            EXPECT_TRUE(kAcceptedInvalidFiles.count(file.name)) << file.name << " is accepted but not listed";
        } else {
            EXPECT_FALSE(kAcceptedInvalidFiles.count(file.name)) << file.name << " is listed but refused";
            EXPECT_TRUE(StartsWith(result.error(), "JSON: ")) << file.name;
            EXPECT_NE(result.error().find(" at line "), std::string::npos)
                << file.name << ": " << result.error();
        }
    }
    for (const std::string& name : kAcceptedInvalidFiles) {
        EXPECT_TRUE(accepted.count(name)) << name << " is listed but not in the suite";
    }
}

// A text cut anywhere (an escape, a surrogate pair, a UTF-8 character or a number cut in half) reads
// without reading past its end (the sanitizer build checks that) and gives a value that writes back
// to equal JSON. Only files up to 4 KiB: cutting the deep ones everywhere would take minutes.
TEST(JSONTestSuite, EveryPrefixOfEveryFileReadsAndWritesBack) {
    std::size_t prefixes = 0;
    for (const SuiteFile& file : SuiteFiles()) {
        if (file.text.size() > 4096) continue;
        for (std::size_t length = 0; length <= file.text.size(); ++length) {
            // A copy of exactly that length, so reading past it is an error the sanitizer sees.
            const std::string prefix = file.text.substr(0, length);
            auto result = JSONUtility::Read(prefix);
            JSONValue value = result.ok() ? result.value() : JSONValue();
            if (!result.ok()) {
                ASSERT_FALSE(result.error().empty()) << file.name << " cut at " << length;
            }
            const std::string written = JSONUtility::Serialize(value);
            ASSERT_EQ(Notation(JSONUtility::Deserialize(written)), Notation(value))
                << file.name << " cut at " << length << ": " << written;
            ++prefixes;
        }
    }
    EXPECT_GT(prefixes, 1000u);
}

// The two deepest files: one nests lists 100000 deep, one nests lists in objects 50000 deep.
TEST(JSONTestSuite, DeepNestingIsRefusedAsTooDeep) {
    for (const char* name :
         {"n_structure_100000_opening_arrays.json", "n_structure_open_array_object.json"}) {
        auto file = std::find_if(SuiteFiles().begin(), SuiteFiles().end(),
                                 [&](const SuiteFile& f) { return f.name == name; });
        ASSERT_NE(file, SuiteFiles().end()) << name;
        auto result = JSONUtility::Read(file->text);
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_NE(result.error().find("nested deeper than 512 levels"), std::string::npos) << result.error();
    }
}

}  // namespace
