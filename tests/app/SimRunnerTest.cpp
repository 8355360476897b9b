/*
 * Checks that SimRunner plays a batch of levels on several threads with results that depend on the
 * seed alone. The runner is given FakePlay in place of the game; it draws from the current World
 * and from the kit's generator and turns the draw into a result. The tests then compare whole
 * reports between thread counts, look at the worlds and threads the runs saw, and check the seeds
 * and the progress calls. A sixth level that carries an error shows how runs that cannot be played
 * are recorded.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

#include "app/SimReport.h"
#include "app/SimRunner.h"
#include "app/SimSeeds.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"
#include "kit/URandom.h"

using namespace Kestrov;
using namespace Kestrov::App;

namespace {

// A stand-in for the game: its result depends only on the World's random source and the kit's
// generator, both of which the run's seeds decide, so a run seeded wrongly or sharing a world with
// another shows up as a different report.
SimRunResult FakePlay(const SimRunSetup& setup) {
    // The runner must have made a World current on this thread before it calls play.
    Engine::World& world = Engine::World::Current();
    Kit::URandom::main() = Kit::URandom(setup.kitSeed);
    SimRunResult r;
    r.rule = "FakeRule";
    // Count the frames this world has run: a fresh world starts at 0.
    r.movesUsed = static_cast<int>(world.clock().frameCount());
    world.RunFrames(1 + world.random().Range(0, 30));
    // One draw decides the whole result. A roll of 38 is a win with 1 + 38 % 3 = 3 stars, score
    // 380 and 38 % 7 = 3 moves left; a roll of 41 is a loss that leaves CollectionGoal unfinished,
    // because 41 is odd.
    const int roll = world.random().Range(0, 100) + Kit::URandom::main().Range(0, 9);
    r.outcome = roll < 40 ? SimOutcome::Win : roll < 95 ? SimOutcome::Lose : SimOutcome::Stuck;
    r.stars = r.outcome == SimOutcome::Win ? 1 + roll % 3 : 0;
    r.score = roll * 10;
    r.movesLeft = r.outcome == SimOutcome::Win ? roll % 7 : 0;
    r.gameSeconds = world.clock().time();
    if (r.outcome != SimOutcome::Win) r.unfinishedGoals = {roll % 2 ? "CollectionGoal" : "StarsGoal"};
    return r;
}

std::vector<SimLevel> Levels() {
    std::vector<SimLevel> levels;
    for (int i = 1; i <= 5; ++i) levels.push_back({i, "level" + std::to_string(i), "<level/>", ""});
    levels.push_back({6, "broken.xml", "", "line 1: the XML does not parse"});
    return levels;
}

std::string JsonWithoutWallTime(const SimRunner::Results& results, const std::vector<SimLevel>& levels,
                                uint64_t seed) {
    // The thread count is not copied into the report, so it cannot cause a difference between the
    // texts that are compared.
    SimReport report;
    report.seed = seed;
    for (size_t i = 0; i < levels.size(); ++i)
        report.levels.push_back(SimStatistics::ForLevel(levels[i].number, levels[i].file, results.runs[i]));
    Kit::JSONValue json = report.ToJSON();
    for (const char* name : {"wall_seconds", "runs_per_second", "game_seconds_per_wall_second"})
        json.MutableMap().Remove(name);
    return Kit::JSONUtility::Serialize(json);
}

TEST(SimRunner, TheReportForASeedIsTheSameOnOneThreadAndOnFour) {
    const auto levels = Levels();
    SimRunner::Settings settings;
    settings.runs = 40;
    settings.seed = 7;
    settings.threads = 1;
    const auto one = SimRunner().Run(levels, settings, FakePlay);
    settings.threads = 4;
    const auto four = SimRunner().Run(levels, settings, FakePlay);
    EXPECT_EQ(one.threads, 1);
    EXPECT_EQ(four.threads, 4);
    EXPECT_EQ(JsonWithoutWallTime(one, levels, 7), JsonWithoutWallTime(four, levels, 7));
    // Another seed gives another report.
    settings.seed = 8;
    // A compact text that opens with {"seed":7, spends ten characters on it. Cutting ten from both
    // sides keeps the seed number itself from being the difference, which then has to come from
    // the runs.
    EXPECT_NE(JsonWithoutWallTime(SimRunner().Run(levels, settings, FakePlay), levels, 8).substr(10),
              JsonWithoutWallTime(one, levels, 7).substr(10));
}

TEST(SimRunner, EveryRunGetsAFreshWorldOnItsThreadAndNoWorldIsLeftCurrent) {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<int> framesBefore;
    auto play = [&](const SimRunSetup& setup) {
        SimRunResult r = FakePlay(setup);
        // Play is called from several worker threads, so the shared set and vector need the lock;
        // the game itself runs outside it.
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        framesBefore.push_back(r.movesUsed);
        return r;
    };
    SimRunner::Settings settings;
    settings.runs = 30;
    settings.threads = 3;
    const auto results = SimRunner().Run(Levels(), settings, play);
    EXPECT_EQ(framesBefore.size(), 150u);  // The broken level's runs are not played.
    // FakePlay stores the frame count it found on entry in movesUsed, so a world reused from an
    // earlier run would show at least 1 here.
    for (int frames : framesBefore) EXPECT_EQ(frames, 0);
    // At most 3, not exactly 3: a quick worker may take the runs of a slower one.
    EXPECT_LE(threads.size(), 3u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(Engine::World::CurrentOrNull(), nullptr);
    ASSERT_EQ(results.runs.size(), 6u);
    for (const auto& run : results.runs[5]) {
        EXPECT_EQ(run.outcome, SimOutcome::Error);
        EXPECT_EQ(run.error, "line 1: the XML does not parse");
    }
}

TEST(SimRunner, SeedsDependOnTheSeedTheLevelAndTheRunOnly) {
    std::set<uint64_t> seen;
    for (uint64_t seed : {1u, 2u})
        for (int level = 1; level <= 10; ++level)
            for (int run = 0; run < 50; ++run) {
                const SimSeeds seeds = SimSeeds::For(seed, level, run);
                // The set spans all 2 * 10 * 50 = 1000 combinations, so a platform seed shared by
                // any two of them fails the insert.
                EXPECT_TRUE(seen.insert(seeds.platform).second) << seed << " " << level << " " << run;
                const SimSeeds again = SimSeeds::For(seed, level, run);
                EXPECT_EQ(again.platform, seeds.platform);
                EXPECT_EQ(again.kit, seeds.kit);
                EXPECT_EQ(again.player, seeds.player);
                EXPECT_NE(seeds.player, seeds.platform);
            }
    SimRunner::Settings settings;
    settings.seed = 9;
    const SimLevel level{3, "x.xml", "<level/>", ""};
    const SimRunSetup setup = SimRunner::SetupFor(settings, level, 12);
    EXPECT_EQ(setup.level, 3);
    EXPECT_EQ(setup.run, 12);
    // The seeds come from the level's own number, 3, and not from its place in a list.
    EXPECT_EQ(setup.platformSeed, SimSeeds::For(9, 3, 12).platform);
}

TEST(SimRunner, ReportsProgressUpToTheTotal) {
    SimRunner::Settings settings;
    settings.runs = 20;
    settings.threads = 2;
    std::vector<std::pair<int, int>> reports;
    // This callback appends without a lock, so progress calls must not overlap.
    SimRunner().Run(Levels(), settings, FakePlay,
                    [&](int done, int total) { reports.emplace_back(done, total); });
    ASSERT_FALSE(reports.empty());
    // 6 levels * 20 runs = 120: the broken level's runs count as done although they are not
    // played.
    EXPECT_EQ(reports.back(), (std::pair<int, int>{120, 120}));
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1].first, reports[i].first);
}

}  // namespace
