/*
 * Runs the real game on the shipped levels and checks that a run is a pure function of its setup.
 * SetupFor turns a level index, a run number and a player into a setup, PlayInFreshWorld plays it,
 * and the tests compare results across repeated runs, threads, passed frames and replays. Other
 * tests edit the level document in the setup before playing, to force a loss, an error or bought
 * offers. The shipped levels are gathered once and shared, so edits are made on copies.
 */
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <thread>

#include "app/SimGame.h"
#include "app/SimLevelList.h"
#include "app/SimRecording.h"
#include "app/SimReport.h"
#include "app/SimRunner.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;
using namespace Kestrov::App;

namespace {

// The list is built at the first call and then kept, so the folder is read once per process.
// Levels are addressed by index from 0: index 2 is level 3. A failed gathering gives an empty
// list, which is why several tests check the size before they index.
const std::vector<SimLevel>& Shipped() {
    static const std::vector<SimLevel> levels = [] {
        auto gathered = SimLevelList::Gather({}, std::filesystem::path(KESTROV_CONTENT_DIR) / "levels");
        return gathered ? gathered.value() : std::vector<SimLevel>{};
    }();
    return levels;
}

// The world is seeded from the setup and made current before Play, which does not receive it as an
// argument. It ends with the call, so nothing kept in it reaches the next run.
SimRunResult PlayInFreshWorld(const SimRunSetup& setup) {
    Engine::World world(setup.platformSeed);
    Engine::WorldScope scope(world);
    return SimGame::Play(setup);
}

// The batch seed stays at 7, so the level, the run number and the player decide the whole setup.
// The picture is kept because the comparisons use the final field.
SimRunSetup SetupFor(int levelIndex, int run, SimAI ai = SimAI::Best) {
    SimRunner::Settings settings;
    settings.seed = 7;
    settings.base.ai = ai;
    settings.base.keepPicture = true;
    return SimRunner::SetupFor(settings, Shipped()[static_cast<size_t>(levelIndex)], run);
}

TEST(SimGame, TheBestPlayerPlaysAShippedLevelToItsEnd) {
    ASSERT_GE(Shipped().size(), 4u);
    const SimRunResult r = PlayInFreshWorld(SetupFor(3, 0));
    ASSERT_NE(r.outcome, SimOutcome::Error) << r.error;
    EXPECT_TRUE(r.outcome == SimOutcome::Win || r.outcome == SimOutcome::Lose) << SimOutcomeName(r.outcome);
    EXPECT_EQ(r.rule, "MatchThreeSwapRule");
    EXPECT_GT(r.movesUsed, 0);
    // At most and not equal: the check leaves room for a recorded move that spent none of the
    // budget.
    EXPECT_LE(r.movesUsed, static_cast<int>(r.moves.size()));
    // Neighbouring moves lie at least one game second apart. The 1e-9 absorbs rounding in the
    // difference of two doubles.
    for (size_t i = 1; i < r.moves.size(); ++i)
        EXPECT_GE(r.moves[i].gameTime - r.moves[i - 1].gameTime, 1.0 - 1e-9);
    EXPECT_GT(r.score, 0);
    EXPECT_GE(r.stars, 0);
    EXPECT_LE(r.stars, 3);
    // The first move also has to wait, so the run lasts longer than one second per move: 20 moves
    // need more than 20 seconds.
    EXPECT_GT(r.gameSeconds, r.moves.size() * 1.0);
    EXPECT_FALSE(r.picture.empty());
    if (r.outcome == SimOutcome::Lose) {
        EXPECT_FALSE(r.unfinishedGoals.empty());
    }
}

// Passing quiet frames on the clock changes nothing a run does: one shipped level of each rule, and
// levels whose strikes (colour bombs, rockets, shells), water and completion wait for their frame
// without stepping, played frame by frame and passing them, give the same moves at the same times,
// score, field and game seconds to the last bit.
TEST(SimGame, PassingQuietFramesPlaysExactlyAsRunningEveryFrame) {
    for (const int level : {3, 45, 61, 24, 37, 58}) {
        ASSERT_GT(Shipped().size(), static_cast<size_t>(level));
        SimRunSetup setup = SetupFor(level, 1);
        setup.passQuietFrames = false;
        const SimRunResult everyFrame = PlayInFreshWorld(setup);
        setup.passQuietFrames = true;
        // The world is made here and not in PlayInFreshWorld because its count of passed frames is
        // read after the run.
        Engine::World world(setup.platformSeed);
        Engine::WorldScope scope(world);
        const SimRunResult passing = SimGame::Play(setup);
        ASSERT_NE(everyFrame.outcome, SimOutcome::Error) << everyFrame.error;
        // Without this check the comparison could hold for the wrong reason: if no frame was
        // passed, both runs would have been played the same way.
        EXPECT_GT(world.quietFramesPassed(), 0) << "level index " << level;
        EXPECT_EQ(passing.outcome, everyFrame.outcome) << "level index " << level;
        EXPECT_EQ(passing.score, everyFrame.score) << "level index " << level;
        EXPECT_EQ(passing.gameSeconds, everyFrame.gameSeconds) << "level index " << level;
        EXPECT_EQ(passing.picture, everyFrame.picture) << "level index " << level;
        ASSERT_EQ(passing.moves.size(), everyFrame.moves.size()) << "level index " << level;
        for (size_t i = 0; i < passing.moves.size(); ++i) {
            EXPECT_EQ(passing.moves[i].gameTime, everyFrame.moves[i].gameTime) << "move " << i;
            EXPECT_EQ(passing.moves[i].from, everyFrame.moves[i].from) << "move " << i;
            EXPECT_EQ(passing.moves[i].to, everyFrame.moves[i].to) << "move " << i;
        }
    }
}

TEST(SimGame, ARunPlaysTheSameFromTheSameSeedsAndDifferentlyFromOthers) {
    const SimRunResult a = PlayInFreshWorld(SetupFor(5, 3, SimAI::Random));
    const SimRunResult b = PlayInFreshWorld(SetupFor(5, 3, SimAI::Random));
    ASSERT_NE(a.outcome, SimOutcome::Error) << a.error;
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.picture, b.picture);
    ASSERT_EQ(a.moves.size(), b.moves.size());
    for (size_t i = 0; i < a.moves.size(); ++i) {
        EXPECT_EQ(a.moves[i].from, b.moves[i].from);
        EXPECT_EQ(a.moves[i].gameTime, b.moves[i].gameTime);
    }
    // Only the run number changes, from 3 to 4, and with it the seeds derived for the run.
    const SimRunResult other = PlayInFreshWorld(SetupFor(5, 4, SimAI::Random));
    // One difference is enough, since two separate runs may well end with the same score.
    EXPECT_TRUE(other.picture != a.picture || other.score != a.score);
}

// A thread parses each document once for the runs it plays: a run on a thread that played the
// level before (and others between, more than it keeps) plays exactly as on a fresh thread.
TEST(SimGame, ARunPlaysTheSameOnAThreadThatPlayedItsLevelBeforeAsOnAFreshOne) {
    const std::vector<int> levels = {3, 45, 61, 20, 30, 40};
    ASSERT_GT(Shipped().size(), 61u);
    // Moves are compared by their number only; the final field, the score and the exact game time
    // stand in for their details.
    auto same = [](const SimRunResult& a, const SimRunResult& b) {
        return a.outcome == b.outcome && a.score == b.score && a.gameSeconds == b.gameSeconds &&
               a.picture == b.picture && a.moves.size() == b.moves.size() && a.movesLeft == b.movesLeft;
    };
    std::vector<SimRunResult> fresh;
    for (int level : levels) {
        // The join directly after the start means that one thread at a time touches the list, and
        // that fresh[i] belongs to levels[i].
        std::thread thread([&] { fresh.push_back(PlayInFreshWorld(SetupFor(level, 2))); });
        thread.join();
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < levels.size(); ++i) {
            // In the second round five other levels were played on this thread since this one, so
            // its parsed document may have been dropped in between.
            const SimRunResult again = PlayInFreshWorld(SetupFor(levels[i], 2));
            ASSERT_NE(again.outcome, SimOutcome::Error) << again.error;
            EXPECT_TRUE(same(again, fresh[i])) << "level index " << levels[i] << ", round " << round;
            // Played again at once, with no other level in between, which covers the case of a
            // document that is still kept.
            const SimRunResult repeated = PlayInFreshWorld(SetupFor(levels[i], 2));
            EXPECT_TRUE(same(repeated, fresh[i])) << "level index " << levels[i] << " repeated";
        }
}

// Recorded runs of several levels and both players, played back from their records.
class SimReplay : public testing::TestWithParam<std::tuple<int, int, SimAI>> {};

TEST_P(SimReplay, ARecordedRunReplaysToTheSameResultScoreAndField) {
    const auto [level, run, ai] = GetParam();
    const SimRunSetup setup = SetupFor(level, run, ai);
    const SimRunResult played = PlayInFreshWorld(setup);
    ASSERT_NE(played.outcome, SimOutcome::Error) << played.error;
    auto record = SimRecording::Parse(SimRecording::From(setup, played).ToText());
    ASSERT_TRUE(record.ok()) << record.error();
    EXPECT_EQ(record->moves.size(), played.moves.size());
    // The level document is handed in again because the replay setup is built from the record and
    // a document given by the caller.
    const SimRunResult replayed = PlayInFreshWorld(record->ReplaySetup(setup.document));
    EXPECT_TRUE(record->Differences(replayed).empty()) << played.picture << "\nreplayed:\n"
                                                       << replayed.picture;
    EXPECT_EQ(replayed.outcome, played.outcome);
    EXPECT_EQ(replayed.score, played.score);
    EXPECT_EQ(replayed.picture, played.picture);
    EXPECT_TRUE(replayed.moves.empty());  // The player was not asked.
}

// The tuples hold the level index, the run number and the player, with two cases for each player.
INSTANTIATE_TEST_SUITE_P(Levels, SimReplay,
                         testing::Values(std::make_tuple(0, 0, SimAI::Best),
                                         std::make_tuple(7, 1, SimAI::Best),
                                         std::make_tuple(13, 2, SimAI::Random),
                                         std::make_tuple(21, 3, SimAI::Random)));

// Counterpart of the replay tests: it shows that Differences does report something when the moves
// are not the ones played, so an empty list there carries meaning.
TEST(SimGame, AReplayWhoseMovesWereChangedEndsDifferently) {
    const SimRunSetup setup = SetupFor(2, 0);
    const SimRunResult played = PlayInFreshWorld(setup);
    // Two moves at least, so that one is still left to replay after the first is erased.
    ASSERT_GE(played.moves.size(), 2u);
    SimRecording record = SimRecording::From(setup, played);
    record.moves.erase(record.moves.begin());
    const SimRunResult replayed = PlayInFreshWorld(record.ReplaySetup(setup.document));
    EXPECT_FALSE(record.Differences(replayed).empty());
}

TEST(SimGame, TheReportOfTheRealGameIsTheSameOnOneThreadAndOnFour) {
    std::vector<SimLevel> levels(Shipped().begin(), Shipped().begin() + 3);
    SimRunner::Settings settings;
    settings.runs = 4;
    settings.seed = 11;
    auto json = [&](int threads) {
        settings.threads = threads;
        const auto results = SimRunner().Run(levels, settings, &SimGame::Play);
        SimReport report;
        report.seed = settings.seed;
        for (size_t i = 0; i < levels.size(); ++i)
            report.levels.push_back(
                SimStatistics::ForLevel(levels[i].number, levels[i].file, results.runs[i]));
        return Kit::JSONUtility::Serialize(report.ToJSON().Get("levels"));
    };
    const std::string one = json(1);
    EXPECT_EQ(one, json(4));
    // Makes sure that the equal reports hold levels with their four runs and are not equal merely
    // by being empty.
    EXPECT_NE(one.find("\"runs\":4"), std::string::npos) << one;
}

TEST(SimGame, ARunThatDoesNotEndInTimeIsStuck) {
    SimRunSetup setup = SetupFor(4, 0);
    setup.gameSecondsLimit = 3;
    const SimRunResult r = PlayInFreshWorld(setup);
    EXPECT_EQ(r.outcome, SimOutcome::Stuck);
    // Game time advances in steps, so the run may end slightly off the limit; at 60 steps a second
    // the tolerance is three steps.
    EXPECT_NEAR(r.gameSeconds, 3, 0.05);
    EXPECT_FALSE(r.unfinishedGoals.empty());
}

// Changes the first match only and returns the text unchanged when there is none, so a caller must
// check beforehand that the match exists. The text is taken by value, and the caller's copy stays
// as it was.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(SimGame, TheExtraMovesOfferIsBoughtOnlyWhenOffersAreAccepted) {
    // Level 3 (the first plain chip collection without a tutorial) with 2 moves for a goal of
    // 100,000 chips: always lost, also with every offer bought.
    SimRunSetup setup = SetupFor(2, 0);
    // Replace would silently do nothing if the level had another move count, and the expected
    // numbers below would then fail without a clear reason.
    ASSERT_NE(setup.document.find("moves=\"22\""), std::string::npos);
    setup.document = Replace(setup.document, "moves=\"22\"", "moves=\"2\"");
    {
        const std::string count = "name=\"count\" value=\"";
        const size_t at = setup.document.find(count);
        ASSERT_NE(at, std::string::npos);
        // From here to the closing quote is the old value. With value="30" that is two characters,
        // and they give way to 100000.
        const size_t from = at + count.size();
        setup.document.replace(from, setup.document.find('"', from) - from, "100000");
    }
    const SimRunResult declined = PlayInFreshWorld(setup);
    EXPECT_EQ(declined.outcome, SimOutcome::Lose);
    EXPECT_EQ(declined.movesUsed, 2);
    // The same edited setup is used again, so the extra moves can come from the accepted offers
    // alone.
    setup.acceptOffers = true;
    const SimRunResult bought = PlayInFreshWorld(setup);
    EXPECT_EQ(bought.outcome, SimOutcome::Lose);
    // 100 coins buy ten offers of 5 moves at 10 coins each.
    EXPECT_EQ(bought.movesUsed, 2 + 10 * 5);
}

TEST(SimGame, ALostRunNamesTheGoalsLeftOpenByPrototypeAndColour) {
    SimRunSetup setup = SetupFor(0, 0);
    // Both ends are located before the edit. The replaced range starts at the opening tag and
    // stops before the closing one, so the new text brings its own opening tag and must not close
    // it.
    const size_t from = setup.document.find("<goals>"), to = setup.document.find("</goals>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // Red and blue out of reach, green done from the start; as many chips as never fall in two moves.
    setup.document.replace(from, to - from,
                           "<goals><goal type=\"ColorCollectionGoal\"><param name=\"count\" value=\"3\" />"
                           "<param name=\"count_0\" value=\"500\" /><param name=\"count_1\" value=\"0\" />"
                           "<param name=\"count_2\" value=\"500\" /></goal>"
                           "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"1000\" /></goal>");
    const size_t moves = setup.document.find("moves=\"");
    ASSERT_NE(moves, std::string::npos);
    // The 7 is the length of moves=" in the search text. If it starts at 100 and the value is 22,
    // the digits begin at 107, the closing quote is at 109, and 109 - 100 - 7 gives the 2
    // characters to replace.
    setup.document.replace(moves + 7, setup.document.find('"', moves + 7) - moves - 7, "2");
    const SimRunResult r = PlayInFreshWorld(setup);
    ASSERT_EQ(r.outcome, SimOutcome::Lose) << r.error;
    // count_0 and count_2 ask for 500 each and stay open as Red and Blue. count_1 asks for 0, is
    // met from the start and is missing here. The names follow the order of the goals in the
    // document, and a goal without colours is named by its type alone.
    EXPECT_EQ(r.unfinishedGoals,
              (std::vector<std::string>{"ColorCollectionGoal Red", "ColorCollectionGoal Blue", "CollectSimpleChip"}));
}

// A level document that cannot be played, with a part of the error text that must name the reason.
struct BrokenLevel {
    std::string document;
    std::string message;
};

class SimGameBroken : public testing::TestWithParam<BrokenLevel> {};

TEST_P(SimGameBroken, IsAnErrorOfThatRunWithTheReason) {
    // The setup comes from a good level and only its document is swapped, so the error can be put
    // down to the document.
    SimRunSetup setup = SetupFor(0, 0);
    setup.document = GetParam().document;
    const SimRunResult r = PlayInFreshWorld(setup);
    EXPECT_EQ(r.outcome, SimOutcome::Error);
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

// Works on a copy, so the shared list keeps its rule. The first shipped level has to use
// MatchThreeSwapRule; otherwise the position is npos and replace throws std::out_of_range.
std::string WithRule(const std::string& rule) {
    std::string document = Shipped()[0].document;
    const size_t at = document.find("MatchThreeSwapRule");
    return document.replace(at, std::string("MatchThreeSwapRule").size(), rule);
}

// The cases fail at different stages: a document cut off inside its first tag, a rule name that is
// unknown, and an empty rule name, which the message still shows as a pair of quotes.
INSTANTIATE_TEST_SUITE_P(Table, SimGameBroken,
                         testing::Values(BrokenLevel{"<level number=\"1\"", "XML"},
                                         BrokenLevel{WithRule("MatchSpiralRule"), "MatchSpiralRule"},
                                         BrokenLevel{WithRule(""), "the rule \"\""}));

}  // namespace
