/*
 * Checks how a provider swaps plain chips for special ones on a full 4x4 field, how it counts
 * moves between drops, and how its state is saved and read back. Routines are driven frame by
 * frame until they end, and results are read by counting the live stones.
 */
#include <gtest/gtest.h>

#include "field/ChipsProvider.h"
#include "field/FieldTestWorld.h"

using namespace Kestrov;
using Field::ChipsProvider;
using FieldTests::FieldTestWorld;

namespace {

int CountStones() { return Kit::ILiveContent::Count<FieldTests::TestStone>(); }

class ChipsProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world's constructor has already run Initialize, so it is run again after Stone is
        // added and before the field is built.
        t.content->CreatePrototype("Stone")->AddComponent<FieldTests::TestStone>();
        Kit::Content::Initialize();
        t.Load(FieldTests::FullFieldDocument(4, 4, "Straight"));
    }
    // False means the routine was still running when the limit of 10 was reached.
    bool Run(Engine::Routine routine) {
        Engine::RoutineHandle handle = t.field->StartRoutine(std::move(routine));
        return t.world.RunUntil([&] { return !t.world.scheduler().IsRunning(handle); }, 10);
    }
    FieldTestWorld t;
};

TEST_F(ChipsProviderTest, AddingChipsReplacesPlainChipsOnDifferentCells) {
    ChipsProvider provider(Kit::IntRange(5), Kit::IntRange(2, 3), {"Stone"});
    ASSERT_TRUE(Run(provider.AddChips(8)));
    EXPECT_EQ(CountStones(), 8) << t.Picture();
    ASSERT_TRUE(Run(provider.AddChips(-1)));
    // With -1 the provider draws the number from its own range of 2 to 3, so 8 stones become 10 or
    // 11.
    EXPECT_GE(CountStones(), 10);
    EXPECT_LE(CountStones(), 11);
}

TEST_F(ChipsProviderTest, EveryPeriodOfMovesDropsTwoChips) {
    ChipsProvider provider(Kit::IntRange(3), Kit::IntRange(1), {"Stone"});
    EXPECT_EQ(provider.moves, 3);
    auto logic = provider.GetReactorLogic();
    ASSERT_TRUE(Run(logic()));
    ASSERT_TRUE(Run(logic()));
    EXPECT_EQ(CountStones(), 0);
    ASSERT_TRUE(Run(logic()));
    EXPECT_EQ(CountStones(), 2);
    // The period range holds only the value 3, so a fresh draw can give nothing else.
    EXPECT_EQ(provider.moves, 3) << "a new period was drawn";
}

TEST_F(ChipsProviderTest, TheSavedFormRoundTripsAndDropsUnknownPrototypes) {
    ChipsProvider provider(Kit::IntRange(4, 6), Kit::IntRange(2, 3), {"Stone", "SimpleChip"});
    provider.moves = 2;
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("provider");
    provider.Serialize(element);
    EXPECT_STREQ(element.attribute("prefabs").as_string(), "Stone,SimpleChip");
    element.attribute("prefabs") = "Stone,NoSuchChip";
    // Starts with other ranges and no prototypes, so the values checked below can only come from
    // the element.
    ChipsProvider restored(Kit::IntRange(1), Kit::IntRange(1), {});
    restored.Deserizalie(element);
    EXPECT_EQ(restored.moves, 2);
    EXPECT_EQ(restored.movesPeriod, Kit::IntRange(4, 6));
    EXPECT_EQ(restored.chipsCount, Kit::IntRange(2, 3));
    EXPECT_EQ(restored.prototypes, (std::vector<std::string>{"Stone"}));
}

TEST_F(ChipsProviderTest, AddWithoutASlotFindsNothingWhenNoPlainChipIsLeft) {
    for (Field::Slot* slot : Field::Slot::allActive()) t.field->Add("Stone", slot, Level::ItemColor::Unknown);
    EXPECT_EQ(t.field->Add("Stone", static_cast<Field::Slot*>(nullptr), Level::ItemColor::Unknown), nullptr);
}

}  // namespace
