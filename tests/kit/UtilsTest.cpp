// The kit's helpers: side arithmetic and the fixed neighbour lists, the vector helpers, the text
// checksum of stored records, and the shuffling and picking of collections.

#include <gtest/gtest.h>

#include <deque>
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/World.h"
#include "kit/Utils.h"

using namespace Kestrov;
using Kit::int2;
using Kit::Side;
using Kit::Utils;

// ---- Sides ----

namespace {

// One row for each side, Null included. The rows below fill the fields by position, so a field
// moved or added here must be moved or added in each of them. The y axis points up: Top is (0, 1).
struct SideCase {
    Side side;
    int x;
    int y;
    bool straight;
    float cos;
    float sin;
    Side mirror;
    Side horizontal;
    Side vertical;
    float angle;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SideCase. Without it, a failed case would be printed as the raw bytes of the struct.
void PrintTo(const SideCase& c, std::ostream* out) { *out << "side " << static_cast<int>(c.side); }

class SideHelpers : public testing::TestWithParam<SideCase> {};

// The four-digit constant itself, not the nearest float to the square root of one half. Cos and
// Sin are compared with it exactly, so a more precise value in the helpers would fail the slanted
// rows.
constexpr float k45 = 0.7071f;

}  // namespace

TEST_P(SideHelpers, GiveTheOffsetDirectionMirrorPartsAndAngleOfTheSide) {
    const SideCase& c = GetParam();
    EXPECT_EQ(Utils::X(c.side), c.x);
    EXPECT_EQ(Utils::Y(c.side), c.y);
    EXPECT_EQ(Utils::ToInt2(c.side), int2(c.x, c.y));
    // Adding a side to a cell moves it one step: (10, 20) + TopLeft is (9, 21), and adding Null
    // leaves the cell where it is.
    EXPECT_EQ(int2(10, 20) + c.side, int2(10 + c.x, 20 + c.y));
    EXPECT_EQ(Utils::IsStraight(c.side), c.straight);
    EXPECT_EQ(Utils::IsNotNull(c.side), c.side != Side::Null);
    EXPECT_EQ(Utils::Cos(c.side), c.cos);
    EXPECT_EQ(Utils::Sin(c.side), c.sin);
    EXPECT_EQ(Utils::MirrorSide(c.side), c.mirror);
    // A slanted side splits into its two straight parts, TopLeft into Left and Top. A straight
    // side keeps itself on its own axis and gives Null on the other.
    EXPECT_EQ(Utils::Horizontal(c.side), c.horizontal);
    EXPECT_EQ(Utils::Vertical(c.side), c.vertical);
    // Null and Right both answer 0, so the angle alone can't tell "no side" from Right.
    EXPECT_EQ(Utils::ToAngle(c.side), c.angle);
}

// The names use the row's position because GoogleTest accepts only letters, digits and underscores
// in them. Inserting a row renames the cases after it.
INSTANTIATE_TEST_SUITE_P(
    EverySide, SideHelpers,
    testing::Values(
        SideCase{Side::Null, 0, 0, false, 0, 0, Side::Null, Side::Null, Side::Null, 0},
        SideCase{Side::Right, 1, 0, true, 1, 0, Side::Left, Side::Right, Side::Null, 0},
        SideCase{Side::TopRight, 1, 1, false, k45, k45, Side::BottomLeft, Side::Right, Side::Top, 45},
        SideCase{Side::Top, 0, 1, true, 0, 1, Side::Bottom, Side::Null, Side::Top, 90},
        SideCase{Side::TopLeft, -1, 1, false, -k45, k45, Side::BottomRight, Side::Left, Side::Top, 135},
        SideCase{Side::Left, -1, 0, true, -1, 0, Side::Right, Side::Left, Side::Null, 180},
        SideCase{Side::BottomLeft, -1, -1, false, -k45, -k45, Side::TopRight, Side::Left, Side::Bottom, 225},
        SideCase{Side::Bottom, 0, -1, true, 0, -1, Side::Top, Side::Null, Side::Bottom, 270},
        SideCase{Side::BottomRight, 1, -1, false, k45, -k45, Side::TopLeft, Side::Right, Side::Bottom, 315}),
    [](const testing::TestParamInfo<SideCase>& info) { return "value" + std::to_string(info.index); });

// Positive steps turn counter-clockwise, and eight steps are a full turn. Top by 10 is therefore
// Top by 2, which is Left, and Right by -9 is Right by -1, which is BottomRight. Since the C++
// remainder of a negative number is negative or zero, steps below zero need their own rows.
TEST(SideRotation, TurnsBy45DegreeStepsAndWrapsBothWays) {
    struct Case {
        Side side;
        int steps;
        Side expected;
    };
    const Case cases[] = {
        {Side::BottomRight, 1, Side::Right},  {Side::Right, -1, Side::BottomRight},
        {Side::Right, 2, Side::Top},          {Side::Top, 10, Side::Left},
        {Side::Left, -12, Side::Right},       {Side::TopLeft, 0, Side::TopLeft},
        {Side::Right, -9, Side::BottomRight}, {Side::Bottom, 8, Side::Bottom},
        {Side::Top, -3, Side::BottomRight},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::RotateSide(c.side, c.steps), c.expected)
            << static_cast<int>(c.side) << " by " << c.steps;
    }
}

// The order is counter-clockwise from Right, and the two shorter lists keep it. Code that walks
// the neighbours gets them in this order, so a reordering changes its results even when the set of
// sides stays the same.
TEST(SideLists, HoldTheSidesInTheFixedVisitingOrder) {
    EXPECT_EQ(std::vector<Side>(Utils::allSides),
              (std::vector<Side>{Side::Right, Side::TopRight, Side::Top, Side::TopLeft, Side::Left,
                                 Side::BottomLeft, Side::Bottom, Side::BottomRight}));
    EXPECT_EQ(std::vector<Side>(Utils::straightSides()),
              (std::vector<Side>{Side::Right, Side::Top, Side::Left, Side::Bottom}));
    EXPECT_EQ(std::vector<Side>(Utils::slantedSides),
              (std::vector<Side>{Side::TopRight, Side::TopLeft, Side::BottomLeft, Side::BottomRight}));
    for (Side side : Utils::allSides) {
        // Being unequal as booleans means that exactly one of the two lists holds the side:
        // together they cover allSides without overlap.
        EXPECT_NE(Utils::straightSides.Contains(side), Utils::slantedSides.Contains(side));
        EXPECT_EQ(Utils::straightSides.Contains(side), Utils::IsStraight(side));
    }
    EXPECT_FALSE(Utils::allSides.Contains(Side::Null));
}

// ---- Vectors ----

TEST(VectorHelpers, AngleRunsCounterClockwiseFromZeroTo360) {
    // The zero vector has no direction and is defined to answer 0.
    struct Case {
        Engine::Vector2 vector;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0}, 0},
        {{1, 1}, 45},
        {{0, 2}, 90},
        {{-1, 1}, 135},
        {{-3, 0}, 180},
        {{-1, -1}, 225},
        {{0, -1}, 270},
        {{1, -1}, 315},
        {{0, 0}, 0},
        {{0.8f, 0.6f}, 36.8699f},
        // Just below the axis: the float arccosine of a cosine next to 1 is 0, so this is 360 itself.
        {{0.5f, -0.0001f}, 360},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Utils::Angle(c.vector), c.degrees, 1e-3f) << c.vector.x << "," << c.vector.y;
        // Both ends of the range can occur, as the last row shows, so a caller that divides the
        // angle into sectors must accept 360 as well as 0. A NaN would fail these comparisons too.
        EXPECT_GE(Utils::Angle(c.vector), 0);
        EXPECT_LE(Utils::Angle(c.vector), 360);
    }
}

TEST(VectorHelpers, RotateTurnsCounterClockwiseByDegrees) {
    struct Case {
        Engine::Vector2 vector;
        float angle;
        Engine::Vector2 expected;
    };
    const Case cases[] = {
        {{1, 0}, 90, {0, 1}},     {{1, 0}, -90, {0, -1}}, {{2, 1}, 180, {-2, -1}},
        {{1, 0}, 45, {k45, k45}}, {{0, 3}, 360, {0, 3}},
    };
    for (const Case& c : cases) {
        const Engine::Vector2 r = Utils::Rotate(c.vector, c.angle);
        // The tolerance covers the float sine and cosine, and also k45, which is cut to four
        // digits and differs from the true value by about 0.000007.
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f) << c.angle;
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f) << c.angle;
    }
}

// In spite of its name, DistanceIsLessThen is true at exactly the given distance: (3, 4) has
// length 5 and passes for 5 but not for 4.99. A zero distance accepts the zero vector alone.
// DistanceIsMoreThen is the strict opposite, so for each vector here exactly one of the two holds.
TEST(VectorHelpers, DistanceComparisonsIncludeTheBoundary) {
    struct Case {
        Engine::Vector2 vector;
        float maxDistance;
        bool less;
    };
    const Case cases[] = {
        {{3, 4}, 5, true},   {{-3, -4}, 5, true}, {{3, 4}, 4.99f, false}, {{6, 0}, 5, false},
        {{0, -6}, 5, false}, {{4, 4}, 5, false},  {{0, 0}, 0, true},      {{0.1f, 0}, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::DistanceIsLessThen(c.vector, c.maxDistance), c.less)
            << c.vector.x << "," << c.vector.y;
        EXPECT_EQ(Utils::DistanceIsMoreThen(c.vector, c.maxDistance), !c.less);
    }
}

// ---- Checksum ----

TEST(CheckSum, KeepsItsValuesSoStoredRecordsStillCheck) {
    // Profiles and resume records on players' devices carry sums made by this function: any change
    // to the terms would reject every one of them as damaged.
    EXPECT_EQ(Utils::CheckSum(std::string_view("")), 0.0);
    EXPECT_EQ(Utils::CheckSum(std::string_view("abc")), 155690.0);  // 3038 + 74052 + 78600.
    EXPECT_EQ(Utils::CheckSum(std::string_view("abc")), Utils::CheckSum(std::u16string_view(u"abc")));
    // The text is a plain whole number with no decimal point, trailing zeros or exponent, and a
    // minus sign is kept. std::to_string on the same double would give "155690.000000".
    EXPECT_EQ(Utils::CheckSumText(155690.0), "155690");
    EXPECT_EQ(Utils::CheckSumText(-1234567.0), "-1234567");
}

// The sum must depend on where each unit stands as well as on its value. A plain total of the
// units would miss the exchanged and moved rows, where the same characters only change places. The
// row with the zero unit passes its length explicitly, because a literal without one would end at
// that unit.
TEST(CheckSum, AChangedInsertedRemovedOrExchangedCharacterChangesTheSum) {
    struct Case {
        const char* what;
        std::u16string original;
        std::u16string edited;
    };
    const std::u16string record = u"<user coins=\"120\" lives=\"5\"/>";
    const Case cases[] = {
        {"changed digit", record, u"<user coins=\"920\" lives=\"5\"/>"},
        {"changed last", u"abc", u"abd"},
        {"changed first", u"abc", u"bbc"},
        {"inserted", record, u"<user coins=\"1200\" lives=\"5\"/>"},
        {"inserted at the front", u"abc", u" abc"},
        {"appended", u"abc", u"abca"},
        {"inserted zero unit", u"abc", std::u16string(u"ab\0c", 4)},
        {"removed", record, u"<user coins=\"12\" lives=\"5\"/>"},
        {"removed first", u"abc", u"bc"},
        {"exchanged neighbours", record, u"<user coins=\"210\" lives=\"5\"/>"},
        {"exchanged far apart", u"1xxxxxxxx2", u"2xxxxxxxx1"},
        {"exchanged pair", u"ab", u"ba"},
        {"moved", u"abcd", u"bcda"},
        {"non-ASCII changed", u"Zoë", u"Zoe"},
        {"repeated letter doubled", u"aaa", u"aaaa"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Utils::CheckSum(std::u16string_view(c.original)),
                  Utils::CheckSum(std::u16string_view(c.edited)))
            << c.what;
    }
}

TEST(CheckSum, EverySingleEditOfARecordIsNoticed) {
    // Every one-character change, deletion, insertion and neighbour exchange of a typical record.
    const std::u16string record = u"<level n=\"12\" stars=\"3\" score=\"18450\" moves=\"7\"/>";
    const double sum = Utils::CheckSum(std::u16string_view(record));
    const std::u16string alphabet = u"0123456789 \"<>/=abcdefghijklmnopqrstuvwxyz";
    int edits = 0;
    // Compares one edited text with the sum of the untouched record and counts it. The kind and
    // position in the message identify the edit that went unnoticed.
    auto expectChanged = [&](const std::u16string& edited, const char* kind, size_t at) {
        ++edits;
        EXPECT_NE(Utils::CheckSum(std::u16string_view(edited)), sum) << kind << " at " << at;
    };
    for (size_t i = 0; i < record.size(); ++i) {
        std::u16string removed = record;
        removed.erase(i, 1);
        expectChanged(removed, "removed", i);
        for (char16_t unit : alphabet) {
            // Replacing a unit by itself is no edit and would rightly leave the sum unchanged.
            if (unit != record[i]) {
                std::u16string changed = record;
                changed[i] = unit;
                expectChanged(changed, "changed", i);
            }
            std::u16string inserted = record;
            // Inserts in front of position i, so an addition after the last unit is not tried
            // here; the "appended" row of the test above covers that.
            inserted.insert(i, 1, unit);
            expectChanged(inserted, "inserted", i);
        }
        // Exchanging two equal neighbours gives the same text, so such a pair is skipped. The size
        // check comes first and keeps i + 1 inside the record.
        if (i + 1 < record.size() && record[i] != record[i + 1]) {
            std::u16string exchanged = record;
            std::swap(exchanged[i], exchanged[i + 1]);
            expectChanged(exchanged, "exchanged", i);
        }
    }
    // Guards against loops that test nothing. Each of the 49 positions gives 1 removal, 41 changes
    // and 42 insertions, and there are 48 exchanges, 4164 edits in all.
    EXPECT_GT(edits, 1000);
}

TEST(CheckSum, LongTextsWrapEachTermAndStillMatchBetweenTheTwoEncodings) {
    // Terms of high code units far into a text pass 32 bits and wrap; the sum stays the same for the
    // UTF-8 and the UTF-16 form of the text, and stays exact in the 64-bit float.
    std::string utf8;
    std::u16string utf16;
    for (int i = 0; i < 20000; ++i) {
        utf8 += "\xE2\x9C\x93";  // U+2713.
        utf16 += u'\u2713';
        utf8 += "\xF0\x9F\x98\x80";  // U+1F600: a surrogate pair in UTF-16.
        utf16 += u"\U0001F600";
    }
    const double sum = Utils::CheckSum(std::u16string_view(utf16));
    EXPECT_EQ(Utils::CheckSum(std::string_view(utf8)), sum);
    EXPECT_EQ(sum, std::floor(sum));
    // The units repeat in threes, one for U+2713 and two for U+1F600. Index 30001 is 3 x 10000 +
    // 1, the first half of a surrogate pair, so the edit also leaves a lone second half, which the
    // sum has to take as it stands.
    utf16[30001] = u'\u2714';
    EXPECT_NE(Utils::CheckSum(std::u16string_view(utf16)), sum);
}

// ---- Shuffling and picking ----

TEST(Unsort, OfTwoElementsAlwaysExchangesThem) {
    // Needed for the calls that pass no generator; a test that hands its own to each call sets up
    // no world.
    Engine::World world(5);
    for (int seed = -50; seed < 50; ++seed) {
        Kit::URandom random(seed);
        EXPECT_EQ(Utils::Unsort(std::vector<int>{0, 1}, &random), (std::vector<int>{1, 0}));
        EXPECT_EQ(Utils::Unsort(std::vector<int>{0, 1}), (std::vector<int>{1, 0}));
    }
}

// The expected order fits exchanging each place, from the last down to the second, with a drawn
// place below it. For seed 1 the draws are 0, 0, 1, 0, and 0 1 2 3 4 becomes 4 1 2 3 0, then 3 1 2
// 4 0, then 3 2 1 4 0, then 2 3 1 4 0. The first place needs no draw, so eight elements take
// seven. An extra draw would shift whatever the caller draws next from the same generator.
TEST(Unsort, WithAGeneratorDependsOnlyOnItsSeedAndDrawsOneNumberLessThanTheCount) {
    Kit::URandom random(1);
    EXPECT_EQ(Utils::Unsort(std::vector<int>{0, 1, 2, 3, 4}, &random), (std::vector<int>{2, 3, 1, 4, 0}));
    EXPECT_EQ(random.last(), 2020436);  // The state after four draws.
    Kit::URandom other(42);
    EXPECT_EQ(Utils::Unsort(std::vector<char>{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, &other),
              (std::vector<char>{'c', 'g', 'e', 'a', 'f', 'h', 'd', 'b'}));
    EXPECT_EQ(other.last(), 2348782);
}

TEST(Unsort, AlwaysMakesOneCycleSoNoElementKeepsItsPlace) {
    Engine::World world(9);
    for (int n = 0; n <= 24; ++n) {
        std::vector<int> identity(n);
        for (int i = 0; i < n; ++i) identity[i] = i;
        for (int trial = 0; trial < 20; ++trial) {
            // The seeds run from -3 to 150458, so a negative one is included.
            Kit::URandom random(trial * 7919 - 3);
            for (const auto& result : {Utils::Unsort(identity, &random), Utils::Unsort(identity)}) {
                ASSERT_EQ(result.size(), identity.size());
                // Follow the cycle from 0: it must pass through every element before it closes.
                int length = 0;
                // With no elements there is no result[0] to read, and the length stays 0. A single
                // element is a cycle of length 1 and does keep its place.
                if (n > 0) {
                    int at = 0;
                    // The input is the identity, so each result value is also the index to visit
                    // next. The bound on length ends the walk if a faulty result repeats a value
                    // and never leads back to 0.
                    do {
                        at = result[at];
                        ++length;
                    } while (at != 0 && length <= n);
                }
                EXPECT_EQ(length, n) << "n=" << n;
            }
        }
    }
}

TEST(Unsort, KeepsTheKindOfCollectionAndItsElements) {
    Engine::World world(3);
    const std::list<std::string> names = {"red", "green", "blue", "yellow"};
    const std::list<std::string> shuffled = Utils::Unsort(names);
    // Multisets ignore order but count duplicates, so a lost or doubled name would show.
    EXPECT_EQ(std::multiset<std::string>(shuffled.begin(), shuffled.end()),
              std::multiset<std::string>(names.begin(), names.end()));
    // This can't fail by chance: the four names differ, and a single cycle moves every one of
    // them.
    EXPECT_NE(shuffled, names);
    const std::deque<int> one = {7};
    EXPECT_EQ(Utils::Unsort(one), one);
    EXPECT_TRUE(Utils::Unsort(std::vector<int>{}).empty());
}

TEST(GetRandom, PicksEveryElementAboutEquallyAndNothingFromNoElements) {
    Engine::World world(12);
    const std::vector<std::string> colors = {"red", "green", "blue", "purple"};
    std::map<std::string, int> picks;
    for (int i = 0; i < 8000; ++i) ++picks[*Utils::GetRandom(colors)];
    ASSERT_EQ(picks.size(), colors.size());
    // 8000 picks over four colours make 2000 each, with a standard deviation of about 39, so 200
    // is roughly five deviations.
    for (auto& [color, count] : picks) EXPECT_NEAR(count, 2000, 200) << color;
    EXPECT_EQ(Utils::GetRandom(std::vector<int>{5}), 5);
    EXPECT_FALSE(Utils::GetRandom(std::vector<int>{}));
    // The pointer form takes a null collection as one without elements. The variable gives the
    // null its type, since a bare nullptr would not tell a template which collection is meant.
    const std::vector<int>* absent = nullptr;
    EXPECT_FALSE(Utils::GetRandom(absent));
    const std::list<int> listed = {1, 2, 3};
    EXPECT_TRUE(Utils::GetRandom(&listed).has_value());
}
