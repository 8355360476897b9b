/*
 * Checks how a session gets its colour mask, bakes it into its own copy of the design, and reports
 * modes, moves and stars through project events. Worlds are created before the sessions, because
 * the current session belongs to the current world. The last test follows that ownership through
 * replacement, a nested world, clearing and teardown, with a reaction whose destructor notes the
 * current session. Event handlers capture locals by reference, so they are disconnected while
 * those locals still exist.
 */
#include <gtest/gtest.h>

#include <set>

#include "field/FieldTestWorld.h"
#include "field/IChipPhysic.h"
#include "field/IReactionProvider.h"
#include "level/ItemColorUtils.h"

using namespace Kestrov;
using Session::SessionInfo;

namespace {

// Moves, star thresholds and the rest keep the defaults of LevelDesign, which the star test relies
// on: 50 points earn no star and 300 earn three.
Level::LevelDesign Design(int number, int colorCount) {
    Level::LevelDesign design;
    design.number = number;
    design.colorCount = colorCount;
    return design;
}

TEST(SessionInfoTest, TheSameLevelAndSeedGiveTheSameMaskOfDistinctColours) {
    Engine::World world{5};
    Level::Project::randomSeed() = 123;
    const auto first = SessionInfo::GetMask(Design(7, 4));
    const auto again = SessionInfo::GetMask(Design(7, 4));
    EXPECT_EQ(first, again);
    ASSERT_EQ(first.size(), 4u);
    std::set<Level::ItemColor> values;
    // The mask is walked in step with the physical colours, so the size check above has to be
    // fatal: a longer mask could push this iterator past the end.
    auto key = Level::ItemColorUtils::physiscalColors().begin();
    for (auto& [k, v] : first) {
        EXPECT_EQ(k, *key++) << "keys are the first physical colours in order";
        values.insert(v);
        EXPECT_TRUE(Level::ItemColorUtils::IsPhysicalColor(v));
    }
    EXPECT_EQ(values.size(), 4u);
}

TEST(SessionInfoTest, WithoutRandomisationTheDesignMaskOrTheFirstColoursAreUsed) {
    Engine::World world{5};
    Level::LevelDesign design = Design(2, 3);
    design.randomizeColors = false;
    auto plain = SessionInfo::GetMask(design);
    EXPECT_EQ(plain[Level::ItemColor::Blue], Level::ItemColor::Blue);
    // Entries match keys by position: Red, Green, Blue. Red therefore gives Orange, Blue gives
    // Red, and the Unknown at Green must be replaced by some third physical colour.
    design.mask = std::make_shared<std::vector<Level::ItemColor>>(std::vector<Level::ItemColor>{
        Level::ItemColor::Orange, Level::ItemColor::Unknown, Level::ItemColor::Red});
    auto given = SessionInfo::GetMask(design);
    EXPECT_EQ(given[Level::ItemColor::Red], Level::ItemColor::Orange);
    EXPECT_EQ(given[Level::ItemColor::Blue], Level::ItemColor::Red);
    const Level::ItemColor drawn = given[Level::ItemColor::Green];
    EXPECT_TRUE(drawn != Level::ItemColor::Orange && drawn != Level::ItemColor::Red &&
                Level::ItemColorUtils::IsPhysicalColor(drawn))
        << "an unknown entry becomes a colour not yet in the list";
}

// Slot (0, 0) has color 1, parsed as Green, so baking must leave it with the mask's value for
// Green. Slot (1, 0) names no colour and must end up with one of the mask's values.
TEST(SessionInfoTest, BakingMapsTheStartColoursAndPicksTheStrategy) {
    Engine::World world{5};
    auto parsed = Level::LevelDesign::Parse(FieldTests::LevelDocument(
        2, 1,
        "<slot position=\"(0, 0)\"><c name=\"SimpleChip\" type=\"0\"><p name=\"color\" "
        "color=\"1\"/></c></slot>"
        "<slot position=\"(1, 0)\"><c name=\"SimpleChip\" type=\"0\"><p name=\"color\"/></c></slot>",
        "Realistic", "", 3));
    ASSERT_TRUE(parsed.ok());
    SessionInfo session(parsed.value());
    EXPECT_TRUE(session.IsBaked());
    EXPECT_EQ(Field::IChipPhysic::GetName(*session.chipPhysic), "Realistic");
    const auto& slots = session.design().slots;
    EXPECT_EQ(slots[0].content[0].FindParameter("color")->ItemColor,
              session.colorMask.at(Level::ItemColor::Green));
    std::set<Level::ItemColor> inPlay;
    for (auto& [k, v] : session.colorMask) inPlay.insert(v);
    EXPECT_TRUE(inPlay.count(slots[1].content[0].FindParameter("color")->ItemColor))
        << "an unknown colour was drawn";
    EXPECT_EQ(parsed.value().slots[0].content[0].FindParameter("color")->ItemColor, Level::ItemColor::Green)
        << "the catalogue's design is untouched";
}

// Three SetMode calls give two events, since the second Wait equals the mode already held. With a
// single move, the first BurnMove spends it and the second returns false.
TEST(SessionInfoTest, ModesRaiseTheEventOnlyWhenTheyChangeAndMovesCannotGoBelowZero) {
    Engine::World world{5};
    Level::LevelDesign design = Design(1, 4);
    design.movesCount = 1;
    SessionInfo session(design);
    std::vector<Rules::PlayingMode> seen;
    auto c = Level::Project::onPlayingModeChanged().Connect([&](Rules::PlayingMode m) { seen.push_back(m); });
    session.SetMode(Rules::PlayingMode::Wait);
    session.SetMode(Rules::PlayingMode::Wait);
    session.SetMode(Rules::PlayingMode::Gravity);
    EXPECT_EQ(seen, (std::vector<Rules::PlayingMode>{Rules::PlayingMode::Wait, Rules::PlayingMode::Gravity}));
    EXPECT_TRUE(session.BurnMove());
    EXPECT_FALSE(session.BurnMove());
    EXPECT_EQ(session.GetMovesCount(), 0);
    c.Disconnect();
}

// The event follows a change of the star count, not each star gained: going from 50 to 300 points
// jumps from no stars to three and raises it once.
TEST(SessionInfoTest, CrossingStarThresholdsIsReportedOncePerChange) {
    Engine::World world{5};
    SessionInfo session(Design(1, 4));
    int stars = 0;
    auto c = Level::Project::onReachedTheStar().Connect([&] { ++stars; });
    session.AddScorePoint(50);
    EXPECT_EQ(stars, 0);
    session.AddScorePoint(250);  // Over two thresholds at once.
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(session.GetStarCount(), 3);
    c.Disconnect();
}

}  // namespace

namespace {
// Notes which session was current when the session holding it went.
struct CurrentAtDestruction : Field::IReactionProvider {
    // Points at a variable of the test, which must outlive the session because the destructor
    // writes through it.
    SessionInfo** seen;
    explicit CurrentAtDestruction(SessionInfo** out) : seen(out) {}
    ~CurrentAtDestruction() override { *seen = SessionInfo::current(); }
    std::function<Engine::Routine()> GetReactorLogic() override { return {}; }
    void Serialize(pugi::xml_node) const override {}
    void Deserizalie(pugi::xml_node) override {}
};
std::shared_ptr<SessionInfo> SessionNoting(SessionInfo** seen) {
    auto session = std::make_shared<SessionInfo>();
    session->AddReaction(std::make_shared<CurrentAtDestruction>(seen));
    return session;
}
}  // namespace

TEST(SessionInfoTest, TheCurrentSessionFollowsEverySetterEachWorldAndTheTeardown) {
    // The pointer's own address serves as a value that is neither null nor a real session, so "the
    // destructor never ran" can be told from "it ran and saw no session". It is only compared,
    // never dereferenced.
    SessionInfo* sentinel = reinterpret_cast<SessionInfo*>(&sentinel);
    SessionInfo* seenByFirst = sentinel;
    SessionInfo* seenBySecond = sentinel;
    SessionInfo* seenByLast = sentinel;
    EXPECT_EQ(SessionInfo::current(), nullptr) << "no world, no session";
    {
        Engine::World world{5};
        EXPECT_EQ(SessionInfo::current(), nullptr);
        auto first = SessionNoting(&seenByFirst);
        SessionInfo* firstRaw = first.get();
        // Moving gives up the test's own reference. If it were kept, replacing the session below
        // would not destroy it and seenByFirst would still hold the sentinel.
        SessionInfo::SetCurrent(std::move(first));
        EXPECT_EQ(SessionInfo::current(), firstRaw);
        EXPECT_EQ(SessionInfo::currentShared().get(), firstRaw);

        auto second = SessionNoting(&seenBySecond);
        SessionInfo* secondRaw = second.get();
        SessionInfo::SetCurrent(std::move(second));
        EXPECT_EQ(SessionInfo::current(), secondRaw);
        EXPECT_EQ(seenByFirst, secondRaw) << "a replaced session already sees its successor as it goes";

        {
            Engine::World other{6};
            // The scope makes the other world current until the block ends; being declared after
            // that world, it is undone before the world is destroyed.
            Engine::WorldScope scope(other);
            EXPECT_EQ(SessionInfo::current(), nullptr) << "another world has its own session";
            auto elsewhere = std::make_shared<SessionInfo>();
            SessionInfo::SetCurrent(elsewhere);
            EXPECT_EQ(SessionInfo::current(), elsewhere.get());
        }
        EXPECT_EQ(SessionInfo::current(), secondRaw);

        SessionInfo::SetCurrent(nullptr);
        EXPECT_EQ(SessionInfo::current(), nullptr);
        EXPECT_EQ(seenBySecond, nullptr);

        // Left in place on purpose, so that the end of this block destroys the session through its
        // world and not through a setter.
        SessionInfo::SetCurrent(SessionNoting(&seenByLast));
    }
    EXPECT_EQ(seenByLast, nullptr) << "a session that goes with its world no longer finds itself current";
    EXPECT_EQ(SessionInfo::current(), nullptr);
    Engine::World fresh{7};
    EXPECT_EQ(SessionInfo::current(), nullptr) << "a new world starts without a session";
}
