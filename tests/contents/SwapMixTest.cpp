// Mixes made by the player's swap under the real swap rule: the pair is found in the rule's table,
// the mix runs, the chips wait for it, and the level comes back to the player with a full field.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "../rules/RuleTestWorld.h"
#include "contents/CrossBomb.h"
#include "contents/RegisterBombContents.h"
#include "contents/RocketChip.h"

namespace Kestrov::ContentsTests {
namespace {

using Kit::int2;
using Level::ItemColor;

class SwapMixTest : public ::testing::Test {
protected:
    RuleTests::RuleTestWorld t;

    void Start() {
        Contents::RegisterBombContents(*t.content);
        t.Start(RuleTests::PictureLevel({"RGBYRG", "GBYRGB", "BYRGBY", "YRGBYR", "RGBYRG", "GBYRGB"}),
                [](Session::SessionInfo&, Rules::MatchThreeSwapRule& rule) {
                    rule.bombMixes = {{{"NodeBomb", "HorizontalBomb"}, "IMixableChipMix"},
                                      {{"RocketChip", "RocketChip"}, "IMixableChipMix"},
                                      {{"SimpleBomb", "SimpleBomb"}, "BigExplosionMix"}};
                });
    }
    Field::ISlotContent* Put(const char* prototype, int2 cell, ItemColor color) {
        return t.field->Add(prototype, Field::Slot::HasSlot(cell), color);
    }
    bool Full() const {
        for (Field::Slot* s : Field::Slot::all())
            if (!s->chip()) return false;
        return true;
    }
};

TEST_F(SwapMixTest, DraggingAColourBombOntoALineBombTurnsThatColourIntoLineBombs) {
    Start();
    Put("NodeBomb", {2, 2}, ItemColor::Unknown);
    auto* line = dynamic_cast<Contents::CrossBomb*>(Put("HorizontalBomb", {3, 2}, ItemColor::Unknown));
    ASSERT_NE(line, nullptr);
    const ItemColor color = line->color();
    int sameColour = 0;
    for (Field::Slot* s : Field::Slot::all())
        if (s->chip() && s->chip() != line && s->color() == color) ++sameColour;
    ASSERT_GT(sameColour, 0);
    int converted = 0;
    Engine::ScopedConnection watch =
        Level::Project::onSlotContentPrepareToDestroy().Connect([&](Field::ISlotContent* c) {
            if (c->gameObject()->name() == "SimpleChip" && !c->destroying()) ++converted;
        });
    const int moves = t.session->GetMovesCount();
    t.Drag({2, 2}, Kit::Side::Right);
    ASSERT_TRUE(t.WaitForPlayer()) << t.Picture();
    EXPECT_EQ(converted, sameColour) << "every plain chip of the line bomb's colour became a line bomb";
    EXPECT_EQ(t.session->GetMovesCount(), moves - 1);
    EXPECT_FALSE(Field::ISlotContent::IsGravityLocked());
    EXPECT_TRUE(Full()) << t.Picture();
}

TEST_F(SwapMixTest, DraggingARocketOntoARocketSendsFourStrikes) {
    Start();
    // On the level's first move every chip on the field was born in wave 0; the mix counts its own
    // wave before it starts, so the rockets still find targets.
    Put("RocketChip", {1, 1}, ItemColor::Red);
    Put("RocketChip", {1, 2}, ItemColor::Blue);
    int destroyedBefore = 0;
    Engine::ScopedConnection watch =
        Level::Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent* c) {
            if (c->gameObject()->name() == "SimpleChip") ++destroyedBefore;
        });
    t.Drag({1, 1}, Kit::Side::Top);
    // Four strikes destroy four plain chips; cascades after the refill may destroy more.
    ASSERT_TRUE(t.WaitForPlayer()) << t.Picture();
    EXPECT_GE(destroyedBefore, 4);
    EXPECT_TRUE(Full()) << t.Picture();
    EXPECT_TRUE(Contents::RocketChip::stack().empty());
}

TEST_F(SwapMixTest, DraggingTwoAreaBombsTogetherClearsTheFiveByFiveSquare) {
    Start();
    Put("SimpleBomb", {2, 2}, ItemColor::Red);
    Put("SimpleBomb", {3, 2}, ItemColor::Red);
    std::vector<Kit::int2> destroyed;
    Engine::ScopedConnection watch =
        Level::Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent* c) {
            // Only what goes while the mix still holds the field: cascades after the refill don't count.
            if (c->gameObject()->name() == "SimpleChip" && c->slot.get() && Field::ISlotContent::IsGravityLocked())
                destroyed.push_back(c->slot->position);
        });
    t.Drag({2, 2}, Kit::Side::Right);
    ASSERT_TRUE(t.WaitForPlayer()) << t.Picture();
    // The mix stands at (3, 2): its square is x 1..5, y 0..4 without the two bomb cells. The wave is
    // counted before the mix starts, so the chips of the field's first wave are hit by both rings.
    std::set<std::pair<int, int>> unique;
    for (int2 cell : destroyed) unique.insert({cell.x, cell.y});
    int ringOne = 0, ringTwo = 0;
    for (auto [x, y] : unique) {
        const int2 cell{x, y};
        const int distance = std::max(std::abs(cell.x - 3), std::abs(cell.y - 2));
        ringOne += distance == 1 && cell != int2{2, 2};
        ringTwo += distance == 2;
    }
    EXPECT_EQ(ringOne, 7) << "ring 1 holds 8 cells, one of them the other bomb's";
    EXPECT_GE(ringTwo, 12) << "ring 2 inside the 6 x 6 field has 12 cells";
    EXPECT_TRUE(Full()) << t.Picture();
}

}  // namespace
}  // namespace Kestrov::ContentsTests
