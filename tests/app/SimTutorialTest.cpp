// The simulator on the shipped levels with tutorials: the automatic players read the speech, keep to
// the cells a tutorial opens (level 1's first move is the one its hand shows), no run gets stuck, and
// the report does not depend on the thread count.

#include "BuildPaths.h"
#include <gtest/gtest.h>

#include "app/SimGame.h"
#include "app/SimLevelList.h"
#include "app/SimReport.h"
#include "app/SimRunner.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;
using namespace Kestrov::App;

namespace {

// A level counts as a tutorial when its raw document text holds a Dialogue extension. A failed
// gathering gives an empty list, which the size checks in the tests turn into a failure. The order
// of the gathered list is kept.
std::vector<SimLevel> ShippedTutorialLevels() {
    auto gathered = SimLevelList::Gather({}, std::filesystem::path(KESTROV_CONTENT_DIR) / "levels");
    std::vector<SimLevel> levels;
    if (gathered)
        for (const SimLevel& level : gathered.value())
            if (level.document.find("exten type=\"Dialogue\"") != std::string::npos) levels.push_back(level);
    return levels;
}

TEST(SimTutorial, TheFirstMoveOfTheFirstTutorialIsTheOneItsHandShows) {
    const std::vector<SimLevel> levels = ShippedTutorialLevels();
    ASSERT_FALSE(levels.empty());
    ASSERT_EQ(levels.front().number, 1);
    for (SimAI ai : {SimAI::Best, SimAI::Random}) {
        SimRunner::Settings settings;
        settings.seed = 3;
        settings.base.ai = ai;
        const SimRunSetup setup = SimRunner::SetupFor(settings, levels.front(), 0);
        // The world takes its seed from the setup and must be in scope before Play starts.
        Engine::World world(setup.platformSeed);
        Engine::WorldScope scope(world);
        const SimRunResult result = SimGame::Play(setup);
        ASSERT_NE(result.outcome, SimOutcome::Error) << result.error;
        EXPECT_NE(result.outcome, SimOutcome::Stuck);
        ASSERT_FALSE(result.moves.empty());
        // Both players must make this move. The random one would not do so reliably if it were
        // free to choose among all swaps.
        EXPECT_EQ(result.moves.front().from, (Kit::int2{3, 2}));
        EXPECT_EQ(result.moves.front().to, (Kit::int2{3, 3}));
    }
}

TEST(SimTutorial, NoTutorialRunGetsStuckAndTheReportIsTheSameOnOneThreadAndOnFour) {
    const std::vector<SimLevel> levels = ShippedTutorialLevels();
    ASSERT_GE(levels.size(), 9u);
    SimRunner::Settings settings;
    settings.runs = 3;
    settings.seed = 11;
    // Plays all levels on the given number of threads and returns the levels part of the report as
    // text. Seed and runs stay the same between calls, so only the thread count can make the texts
    // differ.
    auto report = [&](int threads) {
        settings.threads = threads;
        const auto results = SimRunner().Run(levels, settings, &SimGame::Play);
        SimReport r;
        r.seed = settings.seed;
        for (size_t i = 0; i < levels.size(); ++i) {
            r.levels.push_back(SimStatistics::ForLevel(levels[i].number, levels[i].file, results.runs[i]));
            EXPECT_EQ(r.levels.back().stuck, 0) << levels[i].file;
        }
        return Kit::JSONUtility::Serialize(r.ToJSON().Get("levels"));
    };
    const std::string one = report(1);
    EXPECT_EQ(one, report(4));
    // Equal texts alone would also pass if both reports held the same error. The missing closing
    // quote makes the search match longer names that begin with error too.
    EXPECT_EQ(one.find("\"error"), std::string::npos) << one;
}

}  // namespace
