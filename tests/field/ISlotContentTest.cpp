/*
 * Checks how a hit on a slot reaches its content, and what the destruction that may follow does to
 * the field: the value Hit returns, the layers lost, the events raised and the gravity held back.
 * The cases share a small fixture level and hit slots directly through a HitContext, so no match
 * has to be found first. A hit merely starts a destruction; frames must then run before the slot
 * is empty and the events can be counted. The session's matchDate decides whether a content is old
 * enough to be hit.
 */
#include <gtest/gtest.h>

#include "field/FieldTestWorld.h"
#include "field/IColored.h"

using namespace Kestrov;
using Field::HitContext;
using Field::HitReason;
using Field::Slot;
using FieldTests::FieldTestWorld;
using FieldTests::LayeredBlock;

namespace {

// Two columns: a three-layer block at (0, 0) and a plain chip waiting at (1, 2) above two empty cells.
class SlotContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.LoadFixture("layered_lock.xml");
        // Set after the load, because a hit passes over a content whose birthDate equals the
        // current matchDate.
        t.session->matchDate = 1;
        block = dynamic_cast<LayeredBlock*>(t.At(0, 0)->GetBlock());
        // The cast gives null for any other kind of block. A fatal failure in SetUp makes gtest
        // skip the test body, so the cases can use block without checking it again.
        ASSERT_NE(block, nullptr) << t.Picture();
    }
    FieldTestWorld t;
    LayeredBlock* block = nullptr;
};

TEST_F(SlotContentTest, AThreeLayerContentLosesTwoLayersThenIsDestroyed) {
    auto hit = [&] { return t.At(0, 0)->Hit(HitContext::Make(t.At(0, 0), HitReason::Matching)); };
    int destroyed = 0, prepared = 0;
    auto c1 = Level::Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent*) { ++destroyed; });
    auto c2 =
        Level::Project::onSlotContentPrepareToDestroy().Connect([&](Field::ISlotContent*) { ++prepared; });
    // Three layers take three hits: 3 to 2 and 2 to 1 return 5 each, and the last returns 20. The
    // block's changes record the layers left, so they read 2, 1 and gain no entry from the final
    // hit.
    EXPECT_EQ(hit(), 5);
    EXPECT_EQ(hit(), 5);
    EXPECT_EQ(block->changes, (std::vector<int>{2, 1}));
    EXPECT_FALSE(block->destroying());
    EXPECT_EQ(hit(), 20) << "the last layer starts the destruction";
    EXPECT_TRUE(block->destroying());
    EXPECT_EQ(hit(), 0) << "a content being destroyed is not hit again";
    EXPECT_EQ(block->changes.size(), 2u);
    // One second outlasts the block's 0.5 s routine, so both events have been raised and the slot
    // emptied by then.
    t.RunSeconds(1.0);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(t.At(0, 0)->GetBlock(), nullptr) << t.Picture();
    // The handlers write to counters on this stack frame, so they are disconnected before the test
    // returns.
    c1.Disconnect();
    c2.Disconnect();
}

TEST_F(SlotContentTest, NothingFallsWhileAContentIsBeingDestroyed) {
    // With a single layer left, the first hit is already the destroying one and returns 20.
    block->layers = 1;
    EXPECT_EQ(t.At(0, 0)->Hit(HitContext::Make(t.At(0, 0), HitReason::Matching)), 20);
    // The gravity lock starts one frame after the destruction begins and lasts through the block's
    // own 0.5 s routine.
    t.world.RunFrames(2);
    ASSERT_TRUE(Field::ISlotContent::IsGravityLocked());
    // In Gravity mode the chip could fall, so the lock alone is what keeps it waiting.
    t.session->SetMode(Rules::PlayingMode::Gravity);
    // Two frames and 0.3 s still lie within the 0.5 s routine, so the lock must hold here.
    t.RunSeconds(0.3);
    EXPECT_TRUE(Field::ISlotContent::IsGravityLocked());
    EXPECT_NE(t.At(1, 2)->chip(), nullptr) << "the chip must wait\n" << t.Picture();
    EXPECT_FALSE(t.At(1, 2)->GravityReaction());
    ASSERT_GE(t.RunToRest(), 0);
    EXPECT_FALSE(Field::ISlotContent::IsGravityLocked());
    EXPECT_EQ(t.At(0, 0)->GetBlock(), nullptr);
    EXPECT_NE(t.At(1, 0)->chip(), nullptr) << "once the destruction ended the chip fell\n" << t.Picture();
}

TEST_F(SlotContentTest, AContentBornInTheCurrentWaveIsNotHitByIt) {
    t.session->matchDate = 3;
    auto* chip = dynamic_cast<Field::IChip*>(t.field->Add("SimpleChip", t.At(0, 2), Level::ItemColor::Red));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->birthDate, 3);
    auto wave = HitContext::Make(t.At(0, 2), HitReason::Matching);
    EXPECT_EQ(t.At(0, 2)->Hit(wave), 0);
    EXPECT_FALSE(chip->destroying());
    // The same chip, born at date 3, takes the hit once the date has moved on to 4.
    t.session->matchDate = 4;
    EXPECT_EQ(t.At(0, 2)->Hit(HitContext::Make(t.At(0, 2), HitReason::Matching)), 1);
}

TEST_F(SlotContentTest, ASlotWithABlockPassesTheHitToTheBlockOnly) {
    auto* chip = t.At(1, 2)->chip();
    ASSERT_NE(chip, nullptr);
    auto* cover = dynamic_cast<FieldTests::TestBlock*>(
        t.field->Add("TestBlock", t.At(1, 2), Level::ItemColor::Unknown));
    ASSERT_NE(cover, nullptr);
    // The cover was added at date 1, so the date must advance or the cover itself would ignore the
    // hit.
    t.session->matchDate = 2;
    EXPECT_EQ(t.At(1, 2)->Hit(HitContext::Make(t.At(1, 2), HitReason::Matching)), 0);
    EXPECT_EQ(cover->hits, 1);
    EXPECT_FALSE(chip->destroying()) << "the chip under the block is untouched";
}

TEST_F(SlotContentTest, ASlotOutsideTheActiveWindowIsNotHit) {
    // The area is an origin and a size: one cell wide and three high covers column 0, which leaves
    // (1, 2) outside.
    t.session->SetActiveArea(Kit::area({0, 0}, {1, 3}));
    Slot::CalculateActiveSlots();
    ASSERT_FALSE(t.At(1, 2)->isActiveSlot);
    EXPECT_EQ(t.At(1, 2)->Hit(HitContext::Make(t.At(1, 2), HitReason::Matching)), 0);
    EXPECT_FALSE(t.At(1, 2)->chip()->destroying());
}

TEST_F(SlotContentTest, HitContextsRaiseTheHitEventOnlyWhenTheyHaveSlots) {
    std::vector<size_t> groups;
    auto c = Level::Project::onHitSolution().Connect(
        [&](HitContext* context) { groups.push_back(context->group.size()); });
    // The event comes from the constructor itself. A context with just a reason stays silent, and
    // the next two report groups of 1 and 3 slots.
    HitContext reasonOnly(HitReason::Reaction);
    EXPECT_TRUE(groups.empty());
    HitContext one(t.At(0, 1), HitReason::BombExplosion);
    HitContext many(std::vector<Slot*>{t.At(0, 1), t.At(0, 2), t.At(1, 1)}, HitReason::Matching);
    EXPECT_EQ(groups, (std::vector<size_t>{1, 3}));
    EXPECT_TRUE(many.Contains(t.At(1, 1)));
    c.Disconnect();
}

TEST_F(SlotContentTest, RepaintChangesOnlyColouredContents) {
    Field::ISlotContent::Repaint(block, Level::ItemColor::Blue);  // Not coloured: nothing to change.
    auto* chip = t.At(1, 2)->chip();
    Field::ISlotContent::Repaint(chip, Level::ItemColor::Purple);
    EXPECT_EQ(chip->colored()->color(), Level::ItemColor::Purple);
    EXPECT_EQ(t.At(1, 2)->color(), Level::ItemColor::Purple);
}

TEST_F(SlotContentTest, HideRemovesAContentWithoutItsDestruction) {
    int destroyed = 0;
    auto c = Level::Project::onSlotContentDestroyed().Connect([&](Field::ISlotContent*) { ++destroyed; });
    const int score = t.session->GetScore();
    t.At(1, 2)->chip()->Hide();
    t.world.RunFrames(3);
    EXPECT_EQ(t.At(1, 2)->chip(), nullptr);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(t.session->GetScore(), score);
    c.Disconnect();
}

}  // namespace
