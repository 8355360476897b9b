// Integer and float ranges with bounds in either order, and the unordered text pair.

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "kit/FloatRange.h"
#include "kit/IntRange.h"
#include "kit/Pair.h"

using namespace Kestrov::Kit;

namespace {
// The bounds in ascending order, whichever way the range was given. The interval is max - min and
// the count one more, as both ends belong to the range: 5 and -3 give -3 to 5, interval 8, count
// 9.
struct IntRangeCase {
    IntRange range;
    int min, max, interval, count;
    std::vector<int> inside;
    std::vector<int> outside;
};
// GoogleTest finds this by argument type, so it must stay in the namespace of IntRangeCase;
// failures then show the range instead of raw bytes.
void PrintTo(const IntRangeCase& c, std::ostream* out) { *out << c.range; }
class IntRangeBounds : public testing::TestWithParam<IntRangeCase> {};
}  // namespace

TEST_P(IntRangeBounds, OrderTheBoundsAndCountTheIntegersBetweenThem) {
    const IntRangeCase& c = GetParam();
    EXPECT_EQ(c.range.Min(), c.min);
    EXPECT_EQ(c.range.Max(), c.max);
    EXPECT_EQ(c.range.interval(), c.interval);
    EXPECT_EQ(c.range.count(), c.count);
    for (int v : c.inside) EXPECT_TRUE(c.range.IsInRange(v)) << v;
    for (int v : c.outside) EXPECT_FALSE(c.range.IsInRange(v)) << v;
    std::vector<int> walked;
    for (int v : c.range) walked.push_back(v);
    // Stops the test on a wrong count, since front and back below may not be called on an empty
    // vector.
    ASSERT_EQ(walked.size(), static_cast<size_t>(c.count));
    EXPECT_EQ(walked.front(), c.min);
    EXPECT_EQ(walked.back(), c.max);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IntRangeBounds,
    testing::Values(
        IntRangeCase{IntRange(1, 2), 1, 2, 1, 2, {1, 2}, {0, 3}},
        IntRangeCase{IntRange(2, 1), 1, 2, 1, 2, {1, 2}, {0, 3}},
        IntRangeCase{IntRange(7), 7, 7, 0, 1, {7}, {6, 8}},
        IntRangeCase{IntRange(5, -3), -3, 5, 8, 9, {-3, 0, 5}, {-4, 6}},
        // A range ending at the largest integer still ends.
        IntRangeCase{IntRange(INT_MAX, INT_MAX - 2), INT_MAX - 2, INT_MAX, 2, 3, {INT_MAX}, {INT_MAX - 3}}));

TEST(IntRange, LerpGoesFromMinToMaxRoundingHalvesToEven) {
    struct Case {
        IntRange range;
        float t;
        int expected;
    };
    // Lerp starts at the bound given first, not the smaller one: {5, 1} gives 5 at 0 and 1 at 1.
    // Outside 0 to 1, t is clamped. Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and
    // -1.5 gives -2.
    const Case cases[] = {
        {{0, 3}, 0.5f, 2},   {{0, 5}, 0.5f, 2},  {{0, 7}, 0.5f, 4},   {{3, 0}, 0.5f, 2},
        {{0, 10}, 0.25f, 2}, {{5, 1}, 0, 5},     {{5, 1}, 1, 1},      {{0, 10}, -3, 0},
        {{0, 10}, 7, 10},    {{-4, 4}, 0.5f, 0}, {{-3, 0}, 0.5f, -2}, {{2, 2}, 0.9f, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(c.range.Lerp(c.t), c.expected) << c.range << " at " << c.t;
    // Huge ranges stay inside their bounds.
    EXPECT_EQ(IntRange(0, INT_MAX).Lerp(1), INT_MAX);
    // The width of this range, 4294967295, does not fit in an int, so a plain int subtraction
    // would overflow.
    EXPECT_EQ(IntRange(INT_MIN, INT_MAX).Lerp(0), INT_MIN);
}

TEST(FloatRange, IntervalMembershipAndLerp) {
    struct Case {
        FloatRange range;
        float interval;
        float inside;
        float outside;
        float t;
        float lerp;
    };
    // Both bounds count as inside in either order, while Lerp keeps the given order: {2, 0.5}
    // starts at 2. A t of 2 or -1 stops at the end it passed.
    const Case cases[] = {
        {{0.5f, 2}, 1.5f, 2, 2.01f, 0.5f, 1.25f},
        {{2, 0.5f}, 1.5f, 0.5f, 0.49f, 0.5f, 1.25f},
        {{2, 0.5f}, 1.5f, 1, 3, 0, 2},
        {{-1, 1}, 2, 0, -1.5f, 2, 1},
        {{-1, 1}, 2, -1, 1.5f, -1, -1},
        {FloatRange(3), 0, 3, 3.001f, 0.7f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range.ToString());
        EXPECT_FLOAT_EQ(c.range.interval(), c.interval);
        EXPECT_TRUE(c.range.IsInRange(c.inside));
        EXPECT_FALSE(c.range.IsInRange(c.outside));
        EXPECT_FLOAT_EQ(c.range.Lerp(c.t), c.lerp);
    }
}

TEST(Pair, EqualsAndHashesAlikeInEitherOrder) {
    EXPECT_EQ(Pair("a", "b"), Pair("b", "a"));
    // Equal keys must hash alike, or an unordered_map could miss the entry when the order is
    // swapped.
    EXPECT_EQ(std::hash<Pair>{}(Pair("a", "b")), std::hash<Pair>{}(Pair("b", "a")));
    EXPECT_FALSE(Pair("a", "b") == Pair("a", "c"));
    // Would fail if equality only asked whether each text of the first pair occurs in the second.
    EXPECT_FALSE(Pair("a", "a") == Pair("a", "b"));
    // As the key of a table of combinations, either order finds the entry.
    std::unordered_map<Pair, std::string> mixes = {{Pair("RowBomb", "ColumnBomb"), "Cross"}};
    EXPECT_EQ(mixes.at(Pair("ColumnBomb", "RowBomb")), "Cross");
    // Has to overwrite the existing entry rather than insert a second one, so the size stays 1.
    mixes[Pair("ColumnBomb", "RowBomb")] = "Star";
    EXPECT_EQ(mixes.size(), 1u);
}
