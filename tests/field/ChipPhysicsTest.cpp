#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "field/FieldSettings.h"
#include "field/FieldTestWorld.h"
#include "field/IChipPhysic.h"
#include "field/RealisticChipPhysic.h"
#include "field/StraightChipPhysic.h"

using namespace Kestrov;
using Field::IChipPhysic;
using Field::Slot;
using FieldTests::FieldTestWorld;
using Kit::Side;

namespace {

std::string EmptyField(int width, int height, const std::string& physic) {
    std::string slots;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\"/>";
    return FieldTests::LevelDocument(width, height, slots, physic);
}

TEST(ChipPhysicsTest, StrategiesAreNamedAfterTheirClasses) {
    Engine::World world{1};
    EXPECT_EQ(IChipPhysic::GetName("StraightChipPhysic"), "Straight");
    EXPECT_EQ(IChipPhysic::GetName("RealisticChipPhysic"), "Realistic");
    EXPECT_EQ(IChipPhysic::GetName("VeryFastChipPhysic"), "Very Fast");
    ASSERT_EQ(IChipPhysic::physics().size(), 2u);
    EXPECT_NE(dynamic_cast<Field::StraightChipPhysic*>(IChipPhysic::defaultPhysic()), nullptr);
    EXPECT_EQ(IChipPhysic::ForName("Nonexistent"), IChipPhysic::defaultPhysic());
    EXPECT_NE(dynamic_cast<Field::RealisticChipPhysic*>(IChipPhysic::ForName("Realistic")), nullptr);
    EXPECT_EQ(IChipPhysic::ForName("RealisticChipPhysic"), IChipPhysic::ForName("Realistic"))
        << "the catalogue's class name works too";
}

TEST(ChipPhysicsTest, StraightFallingPicksAmongFreeTargetsOnly) {
    FieldTestWorld t;
    t.Load(EmptyField(3, 3, "Straight"));
    Slot* centre = t.At(1, 1);
    centre->falling = {{Side::Left, {}}, {Side::Right, {}}};
    centre->CulculateFallingSlot();
    IChipPhysic* physic = IChipPhysic::ForName("Straight");
    std::set<Slot*> chosen;
    for (int i = 0; i < 200; ++i) chosen.insert(physic->GetFallingSlot(centre));
    EXPECT_EQ(chosen, (std::set<Slot*>{t.At(0, 1), t.At(2, 1)})) << "either free target can be chosen";
    t.field->Add("TestBlock", t.At(0, 1), Level::ItemColor::Unknown);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(physic->GetFallingSlot(centre), t.At(2, 1));
}

TEST(ChipPhysicsTest, RealisticChipsWaitForAFallingChipBelow) {
    FieldTestWorld t;
    t.Load(EmptyField(3, 3, "Realistic"));
    auto* below = dynamic_cast<Field::IChip*>(t.field->Add("SimpleChip", t.At(1, 1), Level::ItemColor::Red));
    t.field->Add("SimpleChip", t.At(1, 2), Level::ItemColor::Blue);
    IChipPhysic* physic = IChipPhysic::ForName("Realistic");
    below->falling = true;
    EXPECT_EQ(physic->GetFallingSlot(t.At(1, 2)), nullptr);
    below->falling = false;
    // Resting below, nothing above and empty cells beside: the chip slides to a lower corner.
    Slot* target = physic->GetFallingSlot(t.At(1, 2));
    EXPECT_TRUE(target == t.At(0, 1) || target == t.At(2, 1));
}

TEST(ChipPhysicsTest, RealisticSlidesAreBlockedByAChipBesideAndAllowedByAHoleOrBlockBeside) {
    FieldTestWorld t;
    t.Load(EmptyField(3, 3, "Realistic"));
    auto* physic = dynamic_cast<Field::RealisticChipPhysic*>(IChipPhysic::ForName("Realistic"));
    t.field->Add("SimpleChip", t.At(1, 1), Level::ItemColor::Red);
    t.field->Add("SimpleChip", t.At(1, 2), Level::ItemColor::Blue);
    t.field->Add("SimpleChip", t.At(0, 2), Level::ItemColor::Green);  // Beside, to the left.
    Slot* target = nullptr;
    EXPECT_FALSE(physic->CheckTarget(t.At(1, 2), false, Side::Bottom, -1, target))
        << "towards BottomLeft: a chip beside";
    // Towards BottomRight with the cell beside empty: only a chip that is not sandwiched may slide.
    EXPECT_TRUE(physic->CheckTarget(t.At(1, 2), false, Side::Bottom, 1, target));
    EXPECT_FALSE(physic->CheckTarget(t.At(1, 2), true, Side::Bottom, 1, target));
    t.field->Add("TestBlock", t.At(2, 2), Level::ItemColor::Unknown);
    EXPECT_TRUE(physic->CheckTarget(t.At(1, 2), true, Side::Bottom, 1, target))
        << "a block beside never stops it";
    EXPECT_EQ(target, t.At(2, 1));
}

TEST(ChipPhysicsTest, CellsFedStraightFromAGeneratorAreLeftToBeFilledFromAbove) {
    FieldTestWorld t;
    std::string slots;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">" +
                     (x == 1 && y == 1 ? "<c name=\"Generator\" type=\"2\"/>" : "") + "</slot>";
    t.Load(FieldTests::LevelDocument(2, 2, slots, "Realistic"));
    auto* physic = dynamic_cast<Field::RealisticChipPhysic*>(IChipPhysic::ForName("Realistic"));
    t.session->SetMode(Rules::PlayingMode::Gravity);
    EXPECT_EQ(physic->straightSlots, (std::vector<Slot*>{t.At(1, 1), t.At(1, 0)}));
    Slot* target = nullptr;
    // From (0, 1) over a resting chip at (0, 0): (1, 0) is empty beside-free but fed by the generator.
    t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Red);
    t.session->SetMode(Rules::PlayingMode::Wait);
    t.field->Add("SimpleChip", t.At(0, 1), Level::ItemColor::Red);
    EXPECT_FALSE(physic->CheckTarget(t.At(0, 1), false, Side::Bottom, 1, target));
}

TEST(ChipPhysicsTest, ExplosionsPushByDistanceAndFadeAtTheRadius) {
    FieldTestWorld t;
    t.Load(EmptyField(5, 1, "Straight"));
    std::vector<Field::IChip*> chips;
    for (int x = 0; x < 5; ++x)
        chips.push_back(
            dynamic_cast<Field::IChip*>(t.field->Add("SimpleChip", t.At(x, 0), Level::ItemColor::Red)));
    const Engine::Vector2 centre = t.At(2, 0)->gameObject()->position().xy();
    const float radius = 2 * 0.7f;  // Exactly the distance to the outer chips.
    Field::IChip::Explode(centre, radius, 10);
    EXPECT_EQ(chips[2]->impuls, (Engine::Vector3{})) << "no push at the centre";
    EXPECT_NEAR(chips[0]->impuls.x, 0, 1e-4) << "none at the radius";
    // At 0.7: 0.7 x 10 x (0.5)^2 = 1.75, away from the centre.
    EXPECT_NEAR(chips[3]->impuls.x, 1.75f, 1e-4);
    EXPECT_NEAR(chips[1]->impuls.x, -1.75f, 1e-4);
    EXPECT_EQ(chips[3]->impuls.y, 0);
}

TEST(ChipPhysicsTest, AnImpulseIsShortenedThenSpringsBackToTheCentre) {
    FieldTestWorld t;
    t.Load(EmptyField(1, 1, "Straight"));
    auto* chip = dynamic_cast<Field::IChip*>(t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Red));
    t.session->SetMode(Rules::PlayingMode::Matching);
    t.world.Frame();
    chip->AddImpuls({30, 0, 0});
    t.world.Frame();
    // The first step moved it by at most 6 x dt.
    EXPECT_LE(chip->Offset().x, 6.0f / 60.0f + 1e-4f);
    EXPECT_GT(chip->Offset().x, 0);
    ASSERT_TRUE(t.world.RunUntil([&] { return chip->impuls == Engine::Vector3{} && !chip->falling; }, 10));
    EXPECT_LT((chip->Offset().x * chip->Offset().x + chip->Offset().y * chip->Offset().y), 1.0f / 60.0f);
}

TEST(ChipPhysicsTest, PushesShakeAChipWithinItsCellAndNeverFurtherOffThanItWas) {
    FieldTestWorld t;
    t.Load(EmptyField(3, 1, "Straight"));
    auto* edge = dynamic_cast<Field::IChip*>(t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Red));
    t.session->SetMode(Rules::PlayingMode::Matching);
    t.world.Frame();
    // A blast in the middle cell at the strongest bomb's force, pushing again for a while: the
    // chip at the field's edge keeps within 0.3 of a cell (0.21 units) of its centre throughout.
    const Engine::Vector2 centre = t.At(1, 0)->gameObject()->position().xy();
    float farthest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        if (frame % 10 == 0) Field::IChip::Explode(centre, 3, 100);
        t.world.Frame();
        farthest = std::max(farthest, std::fabs(edge->Offset().x));
        ASSERT_LE(edge->Offset().x, 1e-4f) << "pushed away from the blast, frame " << frame;
    }
    EXPECT_LE(farthest, 0.7f * Field::IChip::kThrowShare + 1e-4f);
    EXPECT_GT(farthest, 0.7f * Field::IChip::kThrowShare * 0.9f) << "the push moved it up to the limit";
    // It settles back on its cell.
    ASSERT_TRUE(t.world.RunUntil([&] { return edge->impuls == Engine::Vector3{} && !edge->falling; }, 10));

    // A chip already further off (falling into its cell from above) is not pushed further away.
    auto* high = dynamic_cast<Field::IChip*>(t.field->Add("SimpleChip", t.At(2, 0), Level::ItemColor::Red));
    high->gameObject()->localPosition = {0, 0.6f, 0};
    high->AddImpuls({0, 6, 0});
    t.world.Frame();
    EXPECT_LE(high->Offset().y, 0.6f + 1e-4f);
}

TEST(ChipPhysicsTest, NoChipHopsWhileAGravityLockerIsRegistered) {
    FieldTestWorld t;
    t.Load(EmptyField(1, 3, "Straight"));
    t.field->Add("SimpleChip", t.At(0, 2), Level::ItemColor::Red);
    t.session->SetMode(Rules::PlayingMode::Gravity);
    auto* locker = Kit::Content::Emit<FieldTests::TestBlock>("TestBlock");
    Field::ISlotContent::AddGravityLocker(locker);
    t.RunSeconds(1);
    EXPECT_NE(t.At(0, 2)->chip(), nullptr) << t.Picture();
    locker->Kill();  // A locker that is gone no longer locks.
    ASSERT_GE(t.RunToRest(), 0);
    EXPECT_NE(t.At(0, 0)->chip(), nullptr) << t.Picture();
}

TEST(ChipPhysicsTest, AFallTakesTheTimeTheMotionConstantsGive) {
    FieldTestWorld t;
    t.Load(EmptyField(1, 6, "Straight"));
    t.field->Add("SimpleChip", t.At(0, 5), Level::ItemColor::Red);
    t.session->SetMode(Rules::PlayingMode::Gravity);
    const double seconds = t.RunToRest();
    // 3.5 scene units starting at 4 u/s with 20 u/s^2 (under the 17 u/s cap): 3.5 = 4t + 10t^2 gives
    // t = 0.42 s, then a frame or two of landing.
    EXPECT_NEAR(seconds, 0.45, 0.04);
    EXPECT_NE(t.At(0, 0)->chip(), nullptr);
}

// At full speed one sub-step moves a chip 17 / 60 = 0.28 units, more than the width of the region
// (radius sqrt(dt) = 0.13) in which it tries its next hop. A chip that ended a sub-step just outside
// that region on one side used to jump just outside it on the other side, and back, for ever: the
// field never came to rest and the level hung in the gravity mode.
TEST(ChipPhysicsTest, AFastChipNearItsCentreComesToRestInsteadOfSwingingAcrossIt) {
    const Engine::Vector3 offsets[] = {
        {0, -0.130729f, 0},             // Just below the centre (a chip a generator just made).
        {0, 0.130729f, 0},              // Just above it.
        {-0.0963529f, -0.0963529f, 0},  // Diagonally off, both axes under the 0.1 cut-off.
        {0.14f, 0, 0},                  // Sideways, over the cut-off.
    };
    for (const Engine::Vector3& offset : offsets) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.x << ", " << offset.y);
        FieldTestWorld t;
        t.Load(EmptyField(1, 1, "Straight"));
        auto* chip =
            dynamic_cast<Field::IChip*>(t.field->Add("SimpleChip", t.At(0, 0), Level::ItemColor::Red));
        ASSERT_NE(chip, nullptr);
        t.world.Frame();
        chip->velocity = Field::FieldSettings::Current().chip_max_velocity;
        chip->gameObject()->localPosition = offset;
        t.session->SetMode(Rules::PlayingMode::Gravity);
        EXPECT_GE(t.RunToRest(5), 0) << "offset now " << chip->Offset().x << ", " << chip->Offset().y;
        EXPECT_EQ(t.At(0, 0)->chip(), chip);
    }
}

}  // namespace
