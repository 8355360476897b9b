/*
 * Checks what a session records and whether a saved one can be brought back. The first tests work
 * on a bare session: its mask, counters, and the saved text with its checksum. The fixture then
 * plays one real move, saves, removes the field and clears the current session, so each resume
 * test starts from stored preferences alone. Resuming loads the record, makes it current and
 * builds the field from it. The refusal tests alter the stored text, and recompute the checksum
 * where a later check is the one under test.
 */
#include <gtest/gtest.h>

#include <set>

#include "level/ItemColorUtils.h"
#include "rules/RuleTestWorld.h"

using namespace Kestrov;
using namespace Kestrov::RuleTests;
using Level::ItemColor;
using Session::SessionInfo;

namespace {

// The attributes are pasted straight into the level tag, so a non-empty string must begin with a
// space. The fixed values matter to the tests: level 7, two moves, and stars at 10, 20 and 30
// points.
Level::LevelDesign Design(const std::string& attributes, int colors = 4) {
    auto design = Level::LevelDesign::Parse(
        "<level type=\"\" bonus=\"\" number=\"7\" deep=\"0\" deepHeight=\"12\" color=\"" +
        std::to_string(colors) +
        "\" size=\"(3, 3)\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"2\" path=\"\"" + attributes +
        "><parameters/><goals/><extensions/><slots/></level>");
    // A fatal assertion cannot be used in a function that returns a value, so a parse error is
    // recorded here and an empty design is returned.
    EXPECT_TRUE(design.ok()) << (design.ok() ? "" : design.error());
    return design.ok() ? design.value() : Level::LevelDesign{};
}

}  // namespace

TEST(SessionInfo, TheColourMaskFollowsTheDesign) {
    Engine::World world(3);
    // A fixed list with an unknown entry: the unknown one becomes a colour the list lacks.
    for (int run = 0; run < 10; ++run) {
        // By position, 2 gives Blue for Red, 100 is the unknown entry for Green, and 0 gives Red
        // for Blue. The loop repeats the check so that it does not rest on one draw.
        auto mask = SessionInfo::GetMask(Design(" r_colors=\"0\" mask=\"2,100,0\"", 3));
        ASSERT_EQ(mask.size(), 3u);
        EXPECT_EQ(mask[ItemColor::Red], ItemColor::Blue);
        EXPECT_NE(mask[ItemColor::Green], ItemColor::Blue);
        EXPECT_NE(mask[ItemColor::Green], ItemColor::Red);
        EXPECT_TRUE(Level::ItemColorUtils::IsPhysicalColor(mask[ItemColor::Green]));
        EXPECT_EQ(mask[ItemColor::Blue], ItemColor::Red);
    }
    // Shuffled colours repeat for the same level and seed, and never repeat a colour.
    Level::Project::randomSeed() = 123;
    const auto first = SessionInfo::GetMask(Design(" r_colors=\"1\"", 5));
    EXPECT_EQ(SessionInfo::GetMask(Design(" r_colors=\"1\"", 5)), first);
    std::set<ItemColor> values;
    for (auto& [key, value] : first) values.insert(value);
    // The set drops duplicates, so five values left from five keys means no colour was used twice.
    EXPECT_EQ(values.size(), 5u);
    // The identity mask is written as its four pairs.
    SessionInfo session(Design(" r_colors=\"0\""));
    const std::string record = session.ToXml();
    EXPECT_NE(record.find("color_mask=\"0:0,1:1,2:2,3:3\""), std::string::npos) << record;
    EXPECT_EQ(record.find("<?xml"), std::string::npos);
}

TEST(SessionInfo, MovesScoreAndStars) {
    Engine::World world(3);
    SessionInfo session(Design(""));
    int changes = 0, stars = 0;
    auto a = Level::Project::onScoreChanged().Connect([&] { ++changes; });
    auto b = Level::Project::onReachedTheStar().Connect([&] { ++stars; });
    EXPECT_TRUE(session.BurnMove());
    EXPECT_TRUE(session.BurnMove());
    EXPECT_FALSE(session.BurnMove());
    EXPECT_EQ(session.GetMovesCount(), 0);
    EXPECT_TRUE(session.OutOfLimit());
    session.AddScorePoint(5);
    EXPECT_EQ(stars, 0);
    // The score goes from 5 to 45, past all three thresholds, yet the star event is raised once
    // for the whole call.
    session.AddScorePoint(40);  // From below the first threshold to above the third.
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(session.starCount, 3);
    EXPECT_EQ(session.GetStar(), SessionInfo::StarType::Third);
    EXPECT_EQ(changes, 2);
    SessionInfo other(Design(""));
    // Lifts the score straight to the third threshold, 30, without raising the score event: the
    // count stays at the two from the AddScorePoint calls.
    other.ReachTheThiedStar();
    EXPECT_EQ(other.GetScore(), 30);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(other.IsCompleteTarget()) << "a level without goals is complete at once";
    const auto keys = session.SessionEventKeys();
    // The size check is fatal because the entries are then read by index; their order is part of
    // what is checked.
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys[0], "Level Number:7");
    EXPECT_EQ(keys[1], "Score:45");
    EXPECT_EQ(keys[7], "Escaped Count:0");
    a.Disconnect();
    b.Disconnect();
}

TEST(SessionInfo, CheckpointsSaveOnlyWhenAllowedUnlessForced) {
    Engine::World world(3);
    SessionInfo session(Design(""));
    session.settings.allowsToSave = false;
    session.Save();
    EXPECT_FALSE(world.preferences().HasKey("lastSession"));
    session.Save(SessionInfo::SaveMode::Forced);
    ASSERT_TRUE(world.preferences().HasKey("lastSession"));
    // The checksum is stored under the record's key with "@" added. The two belong together:
    // loading refuses a record whose checksum does not match, and removal must clear both.
    EXPECT_EQ(world.preferences().GetString("lastSession@"),
              Kit::Utils::CheckSumText(Kit::Utils::CheckSum(world.preferences().GetString("lastSession"))));
    SessionInfo::RemoveSavedSession();
    EXPECT_FALSE(world.preferences().HasKey("lastSession"));
    EXPECT_FALSE(world.preferences().HasKey("lastSession@"));
}

struct ResumeFixture : ::testing::Test {
    RuleTestWorld t;
    std::string picture;
    int score = 0;
    int moves = 0;
    SessionInfo::ColorMask mask;

    // The expected values are read before the field is removed, since the picture is drawn from
    // the live field. Waiting for the player first lets the move finish before the save.
    void SetUp() override {
        t.StartCatalogue(1);
        ASSERT_TRUE(t.PlayBestMove());
        t.WaitForPlayer();
        t.session->Save(SessionInfo::SaveMode::Forced);
        picture = t.Picture();
        score = t.session->GetScore();
        moves = t.session->GetMovesCount();
        mask = t.session->colorMask;
        // The game stops: the field and its objects go.
        t.field->RemoveField();
        SessionInfo::SetCurrent(nullptr);
        t.world.RunFrames(2);
    }

    // Returns null when the record is refused, before touching the current session or the field.
    // Otherwise the session is made current before CreateField runs, so the field is built for the
    // loaded session.
    std::shared_ptr<SessionInfo> Resume() {
        auto session = SessionInfo::Load();
        if (!session) return session;
        SessionInfo::SetCurrent(session);
        Engine::RoutineHandle build = t.field->StartRoutine(t.field->CreateField());
        EXPECT_TRUE(t.world.RunUntil([&] { return !t.world.scheduler().IsRunning(build); }, 10));
        return session;
    }
};

TEST_F(ResumeFixture, ASessionSavedMidLevelIsRebuiltAsItWas) {
    auto session = Resume();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(t.Picture(), picture);
    EXPECT_EQ(session->GetScore(), score);
    EXPECT_EQ(session->GetMovesCount(), moves);
    EXPECT_EQ(session->colorMask, mask);
    EXPECT_EQ(session->level(), 1);
    ASSERT_NE(dynamic_cast<Rules::MatchThreeSwapRule*>(session->rule()), nullptr);
    ASSERT_EQ(session->GetGoals().size(), 1u);
    auto* goal = dynamic_cast<TestGoal*>(session->GetGoals()[0].get());
    ASSERT_NE(goal, nullptr);
    EXPECT_GT(goal->collected, 0) << "the goal's progress comes back too";
    // Compares addresses: the selected design must be the very object the session holds, not an
    // equal copy.
    EXPECT_EQ(Level::LevelDesign::selected().get(), &session->design());
}

TEST_F(ResumeFixture, ARecordEditedByOneCharacterIsNotUsedButKept) {
    auto& store = t.world.preferences();
    std::string text = store.GetString("lastSession");
    // The 7 skips the length of score=" to reach the first digit. That digit goes up by one, or
    // from 9 to 8, so the text keeps its length and stays well formed and only the stored checksum
    // disagrees.
    const auto at = text.find("score=\"") + 7;
    text[at] = text[at] == '9' ? '8' : static_cast<char>(text[at] + 1);
    store.SetString("lastSession", text);
    EXPECT_EQ(Resume(), nullptr);
    EXPECT_EQ(store.GetString("lastSession"), text) << "the record stays where it was";
    EXPECT_EQ(store.GetString("lastSession.rejected"), text)
        << "and is kept apart from the next session's record";
}

TEST_F(ResumeFixture, ARecordOfALevelNotInTheCatalogueCannotBeRebuilt) {
    auto& store = t.world.preferences();
    std::string text = store.GetString("lastSession");
    const auto at = text.find("level_number=\"1\"");
    ASSERT_NE(at, std::string::npos);
    // The 16 characters replaced are the whole attribute, closing quote included. The checksum is
    // then recomputed, so the refusal comes from the catalogue lookup and not from a mismatch.
    text.replace(at, 16, "level_number=\"99\"");
    store.SetString("lastSession", text);
    store.SetString("lastSession@", Kit::Utils::CheckSumText(Kit::Utils::CheckSum(text)));
    EXPECT_EQ(Resume(), nullptr);
    EXPECT_EQ(store.GetString("lastSession"), text);
    auto direct = SessionInfo::FromXml(text);
    ASSERT_FALSE(direct.ok());
    EXPECT_NE(direct.error().find("level 99"), std::string::npos) << direct.error();
}

// A record whose checksum matches but whose cells lie at the ends of the integers (made by hand, or
// damaged before its checksum was taken) is refused as a whole, never built.
TEST_F(ResumeFixture, ARecordWithCellsOutsideTheFieldIsRefusedEvenWithAMatchingChecksum) {
    auto& store = t.world.preferences();
    const std::string original = store.GetString("lastSession");
    const auto at = original.find("position=\"(");
    ASSERT_NE(at, std::string::npos);
    // The offset of 10 covers position=" and lands on the opening bracket, so the search finds the
    // closing quote and the replacement below swaps the whole "(x, y)" text.
    const auto end = original.find('"', at + 10);
    const std::pair<const char*, const char*> cases[] = {
        {"(2147483647, 0)", "(2147483647, 0) is outside the level's field"},
        {"(-2147483648, -2147483648)", "(-2147483648, -2147483648) is outside the level's field"},
        {"(0, 12)", "(0, 12) is outside the level's field"},
    };
    for (const auto& [position, message] : cases) {
        SCOPED_TRACE(position);
        // Each case starts again from the original record, so exactly one position is wrong at a
        // time. The (0, 12) case uses small numbers, which shows that the test is against the
        // field's size and not just for extreme integers.
        std::string text = original;
        text.replace(at + 10, end - at - 10, position);
        store.SetString("lastSession", text);
        store.SetString("lastSession@", Kit::Utils::CheckSumText(Kit::Utils::CheckSum(text)));
        auto direct = SessionInfo::FromXml(text);
        ASSERT_FALSE(direct.ok());
        EXPECT_NE(direct.error().find(message), std::string::npos) << direct.error();
        // FromXml supplies the message, while this goes through Load and shows that no session
        // comes back, so CreateField is never reached.
        EXPECT_EQ(Resume(), nullptr);
    }
}
