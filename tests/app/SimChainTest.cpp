/*
 * Tests the automatic player on the shipped levels of the chain rule: the chains it draws, whether
 * it can win, and whether its runs can be repeated. Levels are picked from the shipped folder by
 * their rule, turned into setups with a fixed seed and played in a world of their own. A played
 * run then goes through the text of a record and back into a second run, which must end the same
 * way. The last test leaves the worlds to SimRunner and compares its reports across thread counts.
 */
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/SimGame.h"
#include "app/SimLevelList.h"
#include "app/SimRecording.h"
#include "app/SimReport.h"
#include "app/SimRunner.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;
using namespace Kestrov::App;

namespace {

// A replay can be compared with its original only if both start from the same state, hence a new
// world with the setup's seed for each run.
SimRunResult PlayChainInFreshWorld(const SimRunSetup& setup) {
    Engine::World world(setup.platformSeed);
    Engine::WorldScope scope(world);
    return SimGame::Play(setup);
}

// The shipped levels of the chain rule.
std::vector<SimLevel> ShippedChainLevels() {
    auto gathered = SimLevelList::Gather({}, std::filesystem::path(KESTROV_CONTENT_DIR) / "levels");
    std::vector<SimLevel> levels;
    // The rule is recognised by searching the document's text, so a level counts only if it writes
    // the attribute exactly like this. A failed gathering gives an empty list.
    if (gathered)
        for (const SimLevel& level : gathered.value())
            if (level.document.find("type=\"MatchChainRule\"") != std::string::npos) levels.push_back(level);
    return levels;
}

// With the seed fixed, the level, the run number and the player decide the setup, so a failing run
// can be played again.
SimRunSetup ChainSetupFor(const SimLevel& level, int run, SimAI ai = SimAI::Best) {
    SimRunner::Settings settings;
    settings.seed = 7;
    settings.base.ai = ai;
    settings.base.keepPicture = true;
    return SimRunner::SetupFor(settings, level, run);
}

TEST(SimChain, TheChainPlayerDrawsChainsOfTouchingCellsOneMoveEach) {
    const std::vector<SimLevel> levels = ShippedChainLevels();
    ASSERT_GE(levels.size(), 4u);
    for (SimAI ai : {SimAI::Best, SimAI::Random}) {
        const SimRunResult r = PlayChainInFreshWorld(ChainSetupFor(levels[0], 0, ai));
        ASSERT_NE(r.outcome, SimOutcome::Error) << r.error;
        EXPECT_EQ(r.rule, "MatchChainRule");
        ASSERT_FALSE(r.moves.empty());
        // A chain costs one move whatever its length, so the moves spent must equal the chains
        // recorded.
        EXPECT_EQ(r.movesUsed, static_cast<int>(r.moves.size())) << "every chain the player drew spent a move";
        for (const SimMove& move : r.moves) {
            ASSERT_GE(move.chain.size(), 2u);
            // Neighbours in a chain must touch by a side: from (2,3) to (2,4) the distance is 1,
            // while a diagonal step to (3,4) gives 2 and a repeated cell gives 0, and both fail.
            for (size_t i = 1; i < move.chain.size(); ++i)
                EXPECT_EQ(std::abs(move.chain[i].x - move.chain[i - 1].x) +
                              std::abs(move.chain[i].y - move.chain[i - 1].y),
                          1);
        }
    }
}

TEST(SimChain, TheBestChainPlayerWinsEveryChainLevelInSomeRuns) {
    for (const SimLevel& level : ShippedChainLevels()) {
        int wins = 0;
        // Stops at the first win, so the full 40 runs are played only for a level the player keeps
        // losing.
        for (int run = 0; run < 40 && wins == 0; ++run)
            wins += PlayChainInFreshWorld(ChainSetupFor(level, run)).outcome == SimOutcome::Win;
        EXPECT_GT(wins, 0) << level.file;
    }
}

TEST(SimChain, ARecordedChainRunReplaysToTheSameEnd) {
    const std::vector<SimLevel> levels = ShippedChainLevels();
    ASSERT_FALSE(levels.empty());
    for (SimAI ai : {SimAI::Best, SimAI::Random}) {
        const SimRunSetup setup = ChainSetupFor(levels.back(), 2, ai);
        const SimRunResult played = PlayChainInFreshWorld(setup);
        ASSERT_NE(played.outcome, SimOutcome::Error) << played.error;
        const std::string text = SimRecording::From(setup, played).ToText();
        // The line break in front makes the search match only a line that begins with the word.
        EXPECT_NE(text.find("\nchain "), std::string::npos) << "a chain is recorded as its cells";
        auto record = SimRecording::Parse(text);
        ASSERT_TRUE(record.ok()) << record.error();
        ASSERT_FALSE(record->moves.empty());
        EXPECT_EQ(record->moves.front().chain, played.moves.front().chain);
        const SimRunResult replayed = PlayChainInFreshWorld(record->ReplaySetup(setup.document));
        // The record itself compares the replay with what it holds; the score and the moves are
        // then checked directly against the first run.
        EXPECT_TRUE(record->Differences(replayed).empty()) << played.picture << "\nreplayed:\n"
                                                           << replayed.picture;
        EXPECT_EQ(replayed.score, played.score);
        EXPECT_EQ(replayed.movesUsed, played.movesUsed);
    }
}

TEST(SimChain, ABadChainLineInARecordIsNamed) {
    for (const char* line : {"chain 1.5 3 0 0 1 0\n", "chain 1.5 0\n", "chain 1.5 1 0 0 7\n"}) {
        // The heading goes in front so that the parser gets as far as the chain line, and the
        // error has to name that line's kind.
        auto record = SimRecording::Parse(std::string("kestrov-sim-record 1\n") + line);
        ASSERT_FALSE(record.ok()) << line;
        EXPECT_NE(record.error().find("chain"), std::string::npos) << record.error();
    }
}

TEST(SimChain, TheReportOfTheChainLevelsIsTheSameOnOneThreadAndOnFour) {
    const std::vector<SimLevel> levels = ShippedChainLevels();
    SimRunner::Settings settings;
    settings.runs = 4;
    settings.seed = 7;
    auto json = [&](int threads) {
        settings.threads = threads;
        const auto results = SimRunner().Run(levels, settings, &SimGame::Play);
        SimReport report;
        report.seed = settings.seed;
        for (size_t i = 0; i < levels.size(); ++i)
            report.levels.push_back(SimStatistics::ForLevel(levels[i].number, levels[i].file, results.runs[i]));
        // Only the levels are compared; the rest of the report is left out.
        return Kit::JSONUtility::Serialize(report.ToJSON().Get("levels"));
    };
    const std::string one = json(1);
    EXPECT_EQ(one, json(4));
    // Two reports could be equal because both hold the same errors, so the text is also searched
    // for a key that begins with "error".
    EXPECT_EQ(one.find("\"error"), std::string::npos) << one;
}

}  // namespace
