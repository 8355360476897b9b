// The four text forms (int2, int3, IntRange, FloatRange): which texts they accept, what they read,
// and the exact error message. The scanner is checked against std::regex running the same patterns,
// so "search for the first match anywhere in the text" is compared with an independent matcher.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kit/FloatRange.h"
#include "kit/FormatError.h"
#include "kit/IntRange.h"
#include "kit/int2.h"
#include "kit/int3.h"

using namespace Kestrov::Kit;

namespace {

// Every form is tried on every text, so a text written for one form tests refusal in the others:
// in (1,2)(3,4,5) int2 finds the first group and int3 the second. Numbers here have to fit 32
// bits, since the patterns accept longer ones that the parsers refuse. Some literals are split
// because a digit right after a hex escape would be read as part of it.
const std::vector<std::string> kTexts = {
    "(3,4)", "(3, 4)", "(-1,\t7)", "(-5, -7)", "( 3,4)", "(3 ,4)", "(3,4", "3,4)", "(+3,4)", "(3,-4)",
    "(--3,4)", "(3,,4)", "(,4)", "()", "", "no numbers", "x=(12,34) y=(5,6)", "((1,2)", "(1,2,3)",
    "(1, 2, 3)", "(1,\n2,\r\n3)", "(1,2)(3,4,5)", "(a,1)(2,3)", "(1.5,2)", "(.5,2.25)", "(1.,2)",
    "(1.5.3,2)", "(0.5,.75)", "(2,1)", "(1, 2)", "(007,08)", "(-0,0)", "size (10,10) at (1,1)",
    "(1,2", "(1e3,2)", "(\xC2\xA0" "1,2)", "(1,\xC2\xA0" "2)", "(\xD9\xA1,2)",
};

// Ties a parser to the pattern it must agree with. The pattern needs one capture group for each
// number the parser returns, in the same order.
struct Form {
    const char* name;
    std::regex pattern;
    // Brings the different result types to one list; double holds every 32-bit integer and every
    // float exactly.
    std::function<Kestrov::Engine::Result<std::vector<double>>(const std::string&)> parse;
};

std::vector<Form> Forms() {
    using Kestrov::Engine::Result;
    using Numbers = std::vector<double>;
    std::vector<Form> forms;
    // Space is accepted only after the comma, so (3, 4) matches while ( 3,4) and (3 ,4) do not.
    // The same \s also takes tabs and line breaks.
    forms.push_back({"int2", std::regex(R"(\((-?\d+)\,\s*(-?\d+)\))"), [](const std::string& t) -> Result<Numbers> {
                         auto r = int2::TryParse(t);
                         if (!r) return Kestrov::Engine::Error{r.error()};
                         return Numbers{double(r.value().x), double(r.value().y)};
                     }});
    forms.push_back({"int3", std::regex(R"(\((-?\d+)\,\s*(-?\d+)\,\s*(-?\d+)\))"),
                     [](const std::string& t) -> Result<Numbers> {
                         auto r = int3::TryParse(t);
                         if (!r) return Kestrov::Engine::Error{r.error()};
                         return Numbers{double(r.value().x), double(r.value().y), double(r.value().z)};
                     }});
    // No sign and no space are allowed here, unlike in int2: (1, 2) is an int2 but not an
    // IntRange.
    forms.push_back({"IntRange", std::regex(R"(\((\d+)\,(\d+)\))"), [](const std::string& t) -> Result<Numbers> {
                         auto r = IntRange::TryParse(t);
                         if (!r) return Kestrov::Engine::Error{r.error()};
                         // The fields keep the order of the text, which the comparison with the
                         // capture groups needs. Min() and Max() put them in order, so for (2,1)
                         // the field min is 2 and Min() is 1.
                         return Numbers{double(r.value().min), double(r.value().max)};
                     }});
    // The digits before the point may be missing but not those after it: .5 and 2.25 match, 1.
    // does not.
    forms.push_back({"FloatRange", std::regex(R"(\((\d*\.?\d+)\,(\d*\.?\d+)\))"),
                     [](const std::string& t) -> Result<Numbers> {
                         auto r = FloatRange::TryParse(t);
                         if (!r) return Kestrov::Engine::Error{r.error()};
                         return Numbers{double(r.value().min), double(r.value().max)};
                     }});
    return forms;
}

}  // namespace

TEST(TextForms, AcceptExactlyWhatTheirPatternsFindAnywhereInTheText) {
    for (const Form& form : Forms()) {
        for (const std::string& text : kTexts) {
            SCOPED_TRACE(std::string(form.name) + " of \"" + text + "\"");
            std::smatch match;
            const bool found = std::regex_search(text, match, form.pattern);
            const auto parsed = form.parse(text);
            // ASSERT, since the numbers read below exist only if the parse succeeded.
            ASSERT_EQ(parsed.ok(), found);
            if (!found) continue;
            // match[0] is the whole match, so the groups number one less than its size and group i
            // belongs to number i - 1.
            ASSERT_EQ(parsed.value().size(), match.size() - 1);
            for (size_t i = 1; i < match.size(); ++i) {
                // Compared as floats because FloatRange stores floats; a captured 2.25 goes
                // through stof for the same precision.
                EXPECT_FLOAT_EQ(static_cast<float>(parsed.value()[i - 1]), std::stof(match[i].str())) << i;
            }
        }
    }
}

TEST(TextForms, ReadTheDocumentedExamples) {
    EXPECT_EQ(int2::Parse("(3,4)"), int2(3, 4));
    EXPECT_EQ(int2::Parse("(3, 4)"), int2(3, 4));
    EXPECT_EQ(int2::Parse("(-1,\t7)"), int2(-1, 7));
    // The first match wins and the text around it, a second match included, is ignored.
    EXPECT_EQ(int3::Parse("at (1, -2,3) and (4,5,6)"), int3(1, -2, 3));
    const IntRange reversed = IntRange::Parse("(2,1)");
    EXPECT_EQ(reversed.Min(), 1);
    EXPECT_EQ(reversed.Max(), 2);
    // Both ends count: 2 - 1 + 1 = 2.
    EXPECT_EQ(reversed.count(), 2);
    EXPECT_EQ(FloatRange::Parse("(.5,2.25)"), FloatRange(0.5f, 2.25f));
}

TEST(TextForms, PrintedFormsReadBack) {
    // The smallest int is written as a subtraction because 2147483648 alone is not an int.
    for (int2 value : {int2(0, 0), int2(3, -2), int2(-5, -7), int2(2147483647, -2147483647 - 1)}) {
        EXPECT_EQ(int2::Parse(value.ToString()), value) << value.ToString();
    }
    EXPECT_EQ(int2(3, -2).ToString(), "(3, -2)");
    EXPECT_EQ(int3(1, -2, 3).ToString(), "(1, -2, 3)");
    EXPECT_EQ(int3::Parse(int3(-9, 0, 12).ToString()), int3(-9, 0, 12));
    // Printed without the space that int2 has, since the IntRange pattern would refuse its own
    // output otherwise.
    EXPECT_EQ(IntRange(1, 2).ToString(), "(1,2)");
    EXPECT_EQ(IntRange::Parse(IntRange(40, 7).ToString()), IntRange(40, 7));
    EXPECT_EQ(FloatRange(0.5f, 2).ToString(), "(0.5,2)");
    // One third has no short decimal form, so it comes back equal only if ToString writes enough
    // digits, and without an exponent, which the pattern does not take.
    for (FloatRange value : {FloatRange(0.1f, 3.75f), FloatRange(1.0f / 3.0f, 0.2f)}) {
        EXPECT_EQ(FloatRange::Parse(value.ToString()), value) << value.ToString();
    }
}

TEST(TextForms, FailuresCarryTheExactMessage) {
    // The text appears three times in a row of the table: as the label, in the call and inside the
    // message. Keep them the same.
    struct Case {
        std::string text;
        std::function<void()> parse;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"(1; 2)", [] { (void)int2::Parse("(1; 2)"); },
         "Can't to parse \"(1; 2)\" to int2 format. It must have next format: (int,int)"},
        {"(1,2)", [] { (void)int3::Parse("(1,2)"); },
         "Can't to parse \"(1,2)\" to int3 format. It must have next format: (int,int,int)"},
        {"(1, 2)", [] { (void)IntRange::Parse("(1, 2)"); },
         "Can't to parse \"(1, 2)\" to IntRange format. It must have next format: (int,int)"},
        {"(-1,2)", [] { (void)FloatRange::Parse("(-1,2)"); },
         "Can't to parse \"(-1,2)\" to FloatRange format. It must have next format: (float,float)"},
        // Digits that do not fit 32 bits are refused with the same message rather than wrapped.
        {"(99999999999, 1)", [] { (void)int2::Parse("(99999999999, 1)"); },
         "Can't to parse \"(99999999999, 1)\" to int2 format. It must have next format: (int,int)"},
        {"(1,2147483648)", [] { (void)IntRange::Parse("(1,2147483648)"); },
         "Can't to parse \"(1,2147483648)\" to IntRange format. It must have next format: (int,int)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.parse();
            // Reached only when nothing was thrown; without it a text that wrongly parses would
            // pass unnoticed.
            ADD_FAILURE() << "parsed";
        } catch (const FormatError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // TryParse hands back the same message in its result instead of throwing, here for an empty
    // text.
    auto result = int2::TryParse("");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Can't to parse \"\" to int2 format. It must have next format: (int,int)");
}
