/*
 * Tests building a field from a level document and the falling, sliding and refilling of its
 * chips. Most tests load a fixture or a generated document, note the colours or links they need,
 * switch the session to Gravity and run frames until the field rests. The last tests start the
 * build routine by hand to look at its pauses, a session replaced midway, and a build that stops
 * with an error. A negative result from the run to rest means the time limit passed first.
 */
#include <gtest/gtest.h>

#include <set>

#include "field/FieldTestWorld.h"
#include "field/IColored.h"
#include "field/Wall.h"

using namespace Kestrov;
using Field::Slot;
using FieldTests::FieldTestWorld;
using Kit::Side;

namespace {

// Unknown stands alike for a missing slot, an empty slot and a chip without a colour.
Level::ItemColor ColorOf(Slot* slot) {
    return slot && slot->chip() && slot->chip()->colored() ? slot->chip()->colored()->color()
                                                           : Level::ItemColor::Unknown;
}

TEST(FieldAssistantTest, BuildsTheSlotsOfTheDocumentAtTheirScenePositions) {
    FieldTestWorld t;
    t.LoadFixture("column_hole.xml");
    EXPECT_EQ(Slot::all().size(), 14u);
    Slot* slot = t.At(2, 3);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->gameObject()->name(), "Slot_2x3");
    // A cell is 0.7 wide and its slot sits at the centre: x = 2 gives 2.5 x 0.7 = 1.75, and y = 3
    // gives 2.45.
    EXPECT_FLOAT_EQ(slot->gameObject()->position().x, 2.5f * 0.7f);
    EXPECT_FLOAT_EQ(slot->gameObject()->position().y, 3.5f * 0.7f);
    EXPECT_EQ(t.At(1, 2), nullptr) << t.Picture();
    EXPECT_TRUE(slot->isActiveSlot);
}

TEST(FieldAssistantTest, AColumnWithAHoleFallsAcrossItAndAHoleAtTheBottomLeavesNoTarget) {
    FieldTestWorld t;
    t.LoadFixture("column_hole.xml");
    // Falling targets and neighbour links are separate: the target skips the hole to the next slot
    // below, while the link on that side stays null.
    EXPECT_EQ(t.At(1, 4)->FallingTarget(Side::Bottom), t.At(1, 1));
    EXPECT_EQ(t.At(1, 1)->FallingTarget(Side::Bottom), t.At(1, 0));
    EXPECT_EQ(t.At(2, 2)->FallingTarget(Side::Bottom), nullptr)
        << "the hole reaches the edge of the level area";
    EXPECT_EQ((*t.At(1, 4))[Side::Bottom], nullptr) << "a hole is no neighbour";

    // Colours are read before gravity starts, because afterwards they are the only way to tell
    // which chip landed where.
    const Level::ItemColor blue = ColorOf(t.At(1, 4)), red = ColorOf(t.At(1, 5)), green = ColorOf(t.At(2, 5));
    t.session->SetMode(Rules::PlayingMode::Gravity);
    ASSERT_GE(t.RunToRest(), 0) << t.Picture();
    // Blue starts below red in column 1, so it crosses the hole first and takes row 0, and red
    // stops on top of it in row 1. Green drops from row 5 to row 2, the last slot above the hole
    // that reaches the edge.
    EXPECT_EQ(ColorOf(t.At(1, 0)), blue) << t.Picture();
    EXPECT_EQ(ColorOf(t.At(1, 1)), red) << t.Picture();
    EXPECT_EQ(ColorOf(t.At(2, 2)), green) << t.Picture();
    EXPECT_EQ(t.At(1, 4)->chip(), nullptr) << t.Picture();
}

TEST(FieldAssistantTest, AWallCutsTheLinkBothWaysAndStopsFalling) {
    FieldTestWorld t;
    t.LoadFixture("wall.xml");
    EXPECT_EQ((*t.At(0, 1))[Side::Bottom], nullptr);
    EXPECT_EQ((*t.At(0, 0))[Side::Top], nullptr);
    EXPECT_EQ(t.At(0, 1)->FallingTarget(Side::Bottom), nullptr);
    EXPECT_EQ((*t.At(0, 2))[Side::Right], nullptr);
    EXPECT_EQ((*t.At(1, 2))[Side::Left], nullptr);
    EXPECT_EQ((*t.At(1, 1))[Side::Bottom], t.At(1, 0)) << "other links stay";
    auto walls = Kit::ILiveContent::GetAll<Field::Wall>();
    ASSERT_EQ(walls.size(), 1u);
    // A horizontal wall is recorded under the cell above it: (0, 1) cuts the link between (0, 1)
    // and (0, 0). A vertical wall is recorded under the cell to its right: (1, 2) cuts the link
    // between (0, 2) and (1, 2).
    EXPECT_EQ(walls[0]->horizontalWalls, (std::vector<Kit::int2>{{0, 1}}));
    EXPECT_EQ(walls[0]->verticalWalls, (std::vector<Kit::int2>{{1, 2}}));

    t.session->SetMode(Rules::PlayingMode::Gravity);
    ASSERT_GE(t.RunToRest(), 0);
    // The chip stays on the wall, so the cell below it remains empty even at rest.
    EXPECT_NE(t.At(0, 1)->chip(), nullptr) << t.Picture();
    EXPECT_EQ(t.At(0, 0)->chip(), nullptr) << t.Picture();
}

TEST(FieldAssistantTest, RealisticChipsSlideDiagonallyAroundABlock) {
    FieldTestWorld t;
    t.LoadFixture("realistic_block.xml");
    const Level::ItemColor left = ColorOf(t.At(0, 2)), middle = ColorOf(t.At(1, 2)),
                           right = ColorOf(t.At(2, 2));
    t.session->SetMode(Rules::PlayingMode::Gravity);
    ASSERT_GE(t.RunToRest(), 0) << t.Picture();
    EXPECT_EQ(ColorOf(t.At(0, 0)), left) << t.Picture();
    // The block in (1, 1) closes the straight way down, so the chip from (1, 2) can reach (1, 0)
    // only by way of a side column.
    EXPECT_EQ(ColorOf(t.At(1, 0)), middle) << "the middle chip went round the block into the cell under it\n"
                                           << t.Picture();
    EXPECT_EQ(ColorOf(t.At(2, 0)), right) << t.Picture();
    EXPECT_NE(t.At(1, 1)->GetBlock(), nullptr);
}

TEST(FieldAssistantTest, StraightChipsDoNotSlideAroundABlock) {
    FieldTestWorld t;
    std::string text = FieldTests::ReadFixture("realistic_block.xml");
    // The 9 is the length of "Realistic", and only its first occurrence is changed. If the fixture
    // lost that word, find would return npos and replace would throw std::out_of_range.
    text.replace(text.find("Realistic"), 9, "Straight");
    t.Load(text);
    t.session->SetMode(Rules::PlayingMode::Gravity);
    ASSERT_GE(t.RunToRest(), 0);
    EXPECT_NE(t.At(1, 2)->chip(), nullptr) << t.Picture();
    EXPECT_EQ(t.At(1, 0)->chip(), nullptr) << t.Picture();
}

TEST(FieldAssistantTest, AntiGravityColumnsRiseFallOrStay) {
    FieldTestWorld t;
    t.LoadFixture("antigravity.xml");
    EXPECT_EQ(t.At(0, 1)->FallingTarget(Side::Top), t.At(0, 2));
    // This cell has no falling direction at all, which is why its chip is still there after
    // gravity has run.
    EXPECT_TRUE(t.At(2, 1)->falling.empty());
    t.session->SetMode(Rules::PlayingMode::Gravity);
    ASSERT_GE(t.RunToRest(), 0);
    EXPECT_NE(t.At(0, 3)->chip(), nullptr) << "rises to the top\n" << t.Picture();
    EXPECT_NE(t.At(1, 0)->chip(), nullptr) << "falls to the bottom\n" << t.Picture();
    EXPECT_NE(t.At(2, 1)->chip(), nullptr) << "a cell without a record keeps its chip\n" << t.Picture();
}

TEST(FieldAssistantTest, GeneratorsRefillAnEmptyFieldWithTheSessionColoursOnly) {
    FieldTestWorld t;
    t.LoadFixture("generators.xml");
    ASSERT_EQ(t.session->colorMask.size(), 3u);
    std::set<Level::ItemColor> inPlay;
    // The colours in play are the mapped values of the mask, not its keys.
    for (auto& [key, value] : t.session->colorMask) inPlay.insert(value);

    // Gravity is not set by hand here: the run begins in Wait, and the switch must come from the
    // empty generator cells. Such cells also count as not at rest, so the run cannot end before
    // they are filled.
    EXPECT_EQ(t.session->GetMode(), Rules::PlayingMode::Wait);
    const double seconds = t.RunToRest();
    ASSERT_GE(seconds, 0) << t.Picture();
    EXPECT_EQ(t.session->GetMode(), Rules::PlayingMode::Gravity)
        << "an empty generator cell starts the falling";
    for (Slot* slot : Slot::all()) {
        ASSERT_NE(slot->chip(), nullptr) << t.Picture();
        EXPECT_TRUE(inPlay.count(ColorOf(slot))) << t.Picture();
    }
}

TEST(FieldAssistantTest, AnEmptiedFieldRefillsCompletelyAndComesToRest) {
    FieldTestWorld t;
    t.Load(FieldTests::FullFieldDocument(12, 12));
    t.session->matchDate = 1;  // The wave that destroys everything.
    auto context =
        Field::HitContext::Make(Field::HitContext::ToArray(Slot::all()), Field::HitReason::Matching);
    int score = 0;
    for (Slot* slot : Slot::all()) score += slot->Hit(context);
    // One point for each of the 12 x 12 = 144 plain chips.
    EXPECT_EQ(score, 144);
    t.session->SetMode(Rules::PlayingMode::Gravity);
    // This is the time at which the rest began, so the 0.1 s of quiet needed to confirm it is not
    // included.
    const double seconds = t.RunToRest();
    ASSERT_GE(seconds, 0) << t.Picture();
    EXPECT_EQ(t.session->GetScore(), 144) << "each plain chip adds a point as it is destroyed";
    for (Slot* slot : Slot::all()) EXPECT_NE(slot->chip(), nullptr) << t.Picture();
    // Twelve chips per column, one per 0.2 s generator delay once the destruction (a frame and 0.05 s)
    // has emptied the cells: the twelfth chip comes at least 11 x 0.2 s after the first and rests
    // where it is made, so the whole refill takes about 12 x 0.2 s.
    EXPECT_GE(seconds, 11 * 0.2);
    EXPECT_LT(seconds, 3.5);
    std::cout << "[ refill ] 12x12 field emptied and refilled to rest in " << seconds << " game seconds\n";
}

TEST(FieldAssistantTest, TheBuildYieldsAFrameAtItsFirstCheckAndThenOncePerSlice) {
    FieldTestWorld t;
    // The session and build are set up by hand because Load would run the build to its end and
    // hide the pause after the first slot.
    auto design = Level::LevelDesign::Parse(FieldTests::FullFieldDocument(6, 6));
    ASSERT_TRUE(design.ok());
    t.session = std::make_shared<Session::SessionInfo>(design.value());
    Session::SessionInfo::SetCurrent(t.session);
    // The routine runs up to its first wait inside this call, so one slot exists before any frame
    // has passed.
    Engine::RoutineHandle build = t.field->StartRoutine(t.field->CreateField());
    // The gate grants its first request at once: the routine waits a frame after the first slot.
    EXPECT_EQ(Slot::all().size(), 1u);
    EXPECT_TRUE(t.world.scheduler().IsRunning(build));
    ASSERT_TRUE(t.world.RunUntil([&] { return !t.world.scheduler().IsRunning(build); }, 5));
    EXPECT_EQ(Slot::all().size(), 36u);
}

TEST(FieldAssistantTest, ABuildFinishesFromItsOwnDesignWhenTheSessionIsReplacedMidway) {
    FieldTestWorld t;
    auto design = Level::LevelDesign::Parse(FieldTests::FullFieldDocument(5, 5));
    ASSERT_TRUE(design.ok());
    Session::SessionInfo::SetCurrent(std::make_shared<Session::SessionInfo>(design.value()));
    Engine::RoutineHandle build = t.field->StartRoutine(t.field->CreateField());
    // The build is suspended at this point. The new session has no level from this test, so all 5
    // x 5 = 25 slots must come from the design the build started with.
    Session::SessionInfo::SetCurrent(std::make_shared<Session::SessionInfo>());
    ASSERT_TRUE(t.world.RunUntil([&] { return !t.world.scheduler().IsRunning(build); }, 5));
    EXPECT_EQ(Slot::all().size(), 25u);
}

TEST(FieldAssistantTest, RemovingTheFieldKillsEveryLiveObject) {
    FieldTestWorld t;
    t.LoadFixture("generators.xml");
    // Without this check the test would also pass on a field that had never held a live object.
    ASSERT_FALSE(Kit::ILiveContent::all().empty());
    t.field->RemoveField();
    t.world.Frame();
    EXPECT_TRUE(Kit::ILiveContent::all().empty());
    EXPECT_TRUE(Slot::all().empty());
    EXPECT_EQ(t.field->sceneFolder.get(), nullptr);
}

TEST(FieldAssistantTest, ABuildWithoutASlotPrototypeStopsWithAnError) {
    // FieldTestWorld cannot be used here, since its constructor registers the field's prototypes.
    // This content is left without any, so the build finds no slot prototype.
    Engine::World world{1};
    Engine::GameObject* scene = Engine::GameObject::Create("Scene");
    scene->AddComponent<Kit::Content>();
    auto* field = scene->AddComponent<Field::FieldAssistant>();
    auto design = Level::LevelDesign::Parse(FieldTests::LevelDocument(1, 1, "<slot position=\"(0, 0)\"/>"));
    ASSERT_TRUE(design.ok());
    Session::SessionInfo::SetCurrent(std::make_shared<Session::SessionInfo>(design.value()));
    field->StartRoutine(field->CreateField());
    world.RunFrames(3);
    // The failure is reported through buildError, and no slot may be left behind.
    EXPECT_EQ(field->buildError, Field::FieldAssistant::kNoSlotPrototype);
    EXPECT_TRUE(Slot::all().empty());
}

}  // namespace
