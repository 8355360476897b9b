/*
 * Plays levels of the click rule through the simulator and checks the results. A level document
 * becomes a run setup, SimGame plays it in a world of its own, and the result is held against the
 * move budget, its own recording, or a second batch on more threads. The settings carry seed 7
 * throughout, so two runs that should agree start from the same numbers.
 */
#include "BuildPaths.h"
#include <gtest/gtest.h>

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

// Play takes no world as an argument, so the scope must be open before the call and the world must
// outlive it. A new world for each call keeps one run's state out of the next.
SimRunResult PlayInFreshWorld(const SimRunSetup& setup) {
    Engine::World world(setup.platformSeed);
    Engine::WorldScope scope(world);
    return SimGame::Play(setup);
}

SimLevel EasyClickLevel() {
    const auto file = std::filesystem::path(KESTROV_FIXTURES_DIR) / "levels" / "click" / "easy.xml";
    auto text = Engine::Resources::ReadFile(file);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a level. After a failed read the document is empty and the test goes on.
    EXPECT_TRUE(text.has_value()) << file;
    SimLevel level;
    level.number = 1;
    level.file = file.string();
    level.document = text.value_or("");
    return level;
}

// The shipped levels of the click rule.
std::vector<SimLevel> ShippedClickLevels() {
    auto gathered = SimLevelList::Gather({}, std::filesystem::path(KESTROV_CONTENT_DIR) / "levels");
    std::vector<SimLevel> levels;
    if (gathered)
        for (const SimLevel& level : gathered.value())
            if (level.document.find("type=\"MatchClickRule\"") != std::string::npos) levels.push_back(level);
    return levels;
}

SimRunSetup SetupFor(const SimLevel& level, int run, SimAI ai = SimAI::Best) {
    SimRunner::Settings settings;
    settings.seed = 7;
    settings.base.ai = ai;
    settings.base.keepPicture = true;
    return SimRunner::SetupFor(settings, level, run);
}

TEST(SimClick, TheClickPlayerWinsAnEasyClickLevelTappingOneCellAMove) {
    const SimRunResult r = PlayInFreshWorld(SetupFor(EasyClickLevel(), 0));
    ASSERT_NE(r.outcome, SimOutcome::Error) << r.error;
    EXPECT_EQ(r.rule, "MatchClickRule");
    EXPECT_EQ(r.outcome, SimOutcome::Win) << r.picture;
    EXPECT_GT(r.movesUsed, 0);
    EXPECT_EQ(r.movesUsed, static_cast<int>(r.moves.size())) << "every tap of the player spent a move";
    // Used and left moves together make up the level's budget, so a win after 12 taps must leave
    // 8.
    EXPECT_EQ(r.movesUsed + r.movesLeft, 20);
    for (const SimMove& move : r.moves) EXPECT_EQ(move.from, move.to);
    EXPECT_TRUE(r.unfinishedGoals.empty());
}

TEST(SimClick, ARecordedClickRunReplaysToTheSameEnd) {
    for (SimAI ai : {SimAI::Best, SimAI::Random}) {
        const SimRunSetup setup = SetupFor(EasyClickLevel(), 2, ai);
        const SimRunResult played = PlayInFreshWorld(setup);
        ASSERT_NE(played.outcome, SimOutcome::Error) << played.error;
        // The record goes through its text form and back, so an item lost in writing or parsing
        // would show up in the replay.
        auto record = SimRecording::Parse(SimRecording::From(setup, played).ToText());
        ASSERT_TRUE(record.ok()) << record.error();
        ASSERT_FALSE(record->moves.empty());
        const SimRunResult replayed = PlayInFreshWorld(record->ReplaySetup(setup.document));
        EXPECT_TRUE(record->Differences(replayed).empty()) << played.picture << "\nreplayed:\n"
                                                           << replayed.picture;
        EXPECT_EQ(replayed.score, played.score);
        EXPECT_EQ(replayed.movesUsed, played.movesUsed);
    }
}

TEST(SimClick, TheReportOfTheClickLevelsIsTheSameOnOneThreadAndOnFour) {
    const std::vector<SimLevel> levels = ShippedClickLevels();
    ASSERT_EQ(levels.size(), 5u);
    SimRunner::Settings settings;
    settings.runs = 3;
    settings.seed = 7;
    // The lambda changes the captured settings, so the thread count is the one input that differs
    // between the two batches.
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
    // The missing closing quote is deliberate: the search catches each key that begins with
    // "error".
    EXPECT_EQ(one.find("\"error"), std::string::npos) << one;
}

}  // namespace
