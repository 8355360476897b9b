/*
 * Checks the rules that sort item colours into classes and decide which pairs match. The physical
 * colours, the universal one, the uncoloured one and the unknown one are told apart by separate
 * questions, and a colour can satisfy one of them without the other. The numeric values matter
 * too, because level documents store colours as integers.
 */
#include <gtest/gtest.h>

#include "level/ItemColorUtils.h"

using Kestrov::Level::ItemColor;
using Kestrov::Level::ItemColorUtils;

namespace {

struct MatchCase {
    ItemColor a;
    ItemColor b;
    bool matches;
};

// Equal physical colours match, and Universal matches a physical colour or itself. Unknown and
// Uncolored match nothing here, not even their own kind, so plain equality would be the wrong
// test.
TEST(ItemColorUtilsTest, MatchingFollowsTheColourClasses) {
    const MatchCase cases[] = {
        {ItemColor::Red, ItemColor::Red, true},
        {ItemColor::Red, ItemColor::Green, false},
        {ItemColor::Red, ItemColor::Universal, true},
        {ItemColor::Universal, ItemColor::Orange, true},
        {ItemColor::Universal, ItemColor::Universal, true},
        {ItemColor::Red, ItemColor::Uncolored, false},
        {ItemColor::Uncolored, ItemColor::Uncolored, false},
        {ItemColor::Unknown, ItemColor::Unknown, false},
        {ItemColor::Unknown, ItemColor::Universal, false},
        {ItemColor::Uncolored, ItemColor::Universal, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItemColorUtils::IsMatchWith(c.a, c.b), c.matches)
            << ItemColorUtils::Name(c.a) << " with " << ItemColorUtils::Name(c.b);
        // Swapping the arguments catches a rule that looks for Universal on one side only.
        EXPECT_EQ(ItemColorUtils::IsMatchWith(c.b, c.a), c.matches) << "the rule is symmetric";
    }
}

// The two questions cross over: Unknown counts as coloured but cannot be matched, while Universal
// can be matched but does not count as coloured.
TEST(ItemColorUtilsTest, ColouredMeansPhysicalOrStillToBeColoured) {
    EXPECT_TRUE(ItemColorUtils::IsColored(ItemColor::Unknown));
    EXPECT_TRUE(ItemColorUtils::IsColored(ItemColor::Purple));
    EXPECT_FALSE(ItemColorUtils::IsColored(ItemColor::Universal));
    EXPECT_FALSE(ItemColorUtils::IsColored(ItemColor::Uncolored));
    EXPECT_TRUE(ItemColorUtils::IsMatchableColor(ItemColor::Universal));
    EXPECT_FALSE(ItemColorUtils::IsMatchableColor(ItemColor::Unknown));
}

TEST(ItemColorUtilsTest, ColourListsKeepTheEnumerationOrder) {
    // The assertion stops the test before the loop could index past the end of a shorter list.
    ASSERT_EQ(ItemColorUtils::physiscalColors().size(), 6u);
    // List position and enumerator value must agree from 0 to 5, so reordering either one breaks
    // code that converts between them.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<int>(ItemColorUtils::physiscalColors()[i]), static_cast<int>(i));
    ASSERT_EQ(ItemColorUtils::allColors().size(), 9u);
    EXPECT_EQ(ItemColorUtils::allColors().back(), ItemColor::Universal);
    // The defined values have a gap: 6, right after the physical colours, is not a colour, while
    // 101 is. A plain range check would get both wrong.
    EXPECT_TRUE(ItemColorUtils::IsDefined(101));
    EXPECT_FALSE(ItemColorUtils::IsDefined(6));
}

}  // namespace
