#include <gtest/gtest.h>

#include <string>

#include "engine/World.h"
#include "level/LevelDesign.h"

using namespace Kestrov;
using Level::ItemColor;
using Level::LevelDesign;
using Level::LevelParameter;
using Level::SlotContent;

namespace {

// A document with a root whose attributes are given, and the four required lists.
std::string Document(const std::string& extraAttributes, const std::string& children = "") {
    return "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"3\" deep=\"0\" deepHeight=\"12\" color=\"5\" "
           "size=\"(7, 8)\" star1=\"1000\" star2=\"2000\" star3=\"3000\" moves=\"25\" path=\"\"" +
           extraAttributes + "><parameters/><goals/><extensions/><slots>" + children + "</slots></level>";
}

TEST(LevelDesignTest, ReadsTheRootAttributes) {
    Engine::World world{1};
    auto design = LevelDesign::Parse(Document(""));
    ASSERT_TRUE(design.ok()) << design.error();
    EXPECT_EQ(design->type, "MatchThreeSwapRule");
    EXPECT_EQ(design->number, 3);
    EXPECT_EQ(design->colorCount, 5);
    EXPECT_EQ(design->fieldSize, (Kit::int2{7, 8}));
    EXPECT_EQ(design->thirdStarScore, 3000);
    EXPECT_EQ(design->movesCount, 25);
    EXPECT_TRUE(design->randomizeColors);
    EXPECT_TRUE(design->mask->empty());
    EXPECT_TRUE(design->IsLoaded());
}

struct MaskCase {
    const char* attribute;
    std::vector<ItemColor> mask;
};

TEST(LevelDesignTest, ReadsTheColourMask) {
    Engine::World world{1};
    const MaskCase cases[] = {
        {"", {}},
        {" mask=\"\"", {}},
        {" mask=\"0,2, 4\"", {ItemColor::Red, ItemColor::Blue, ItemColor::Purple}},
        {" mask=\" 5 \"", {ItemColor::Orange}},
    };
    for (const auto& c : cases) {
        auto design = LevelDesign::Parse(Document(c.attribute));
        ASSERT_TRUE(design.ok()) << c.attribute << ": " << design.error();
        EXPECT_EQ(*design->mask, c.mask) << c.attribute;
    }
}

TEST(LevelDesignTest, ParameterIntRoundsTiesToEven) {
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {0.5f, 0}};
    for (auto [value, expected] : cases) {
        LevelParameter parameter;
        parameter.Float = value;
        EXPECT_EQ(parameter.Int(), expected) << value;
    }
    LevelParameter flag;
    flag.Float = 0.99f;
    EXPECT_FALSE(flag.Bool());
    flag.SetBool(true);
    EXPECT_EQ(flag.Float, 1.0f);
    EXPECT_TRUE(flag.Bool());
}

}  // namespace
