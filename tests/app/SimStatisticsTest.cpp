/*
 * Checks how the results of simulated runs are summed up: the Wilson interval of a win rate, the
 * value that a best fraction of the runs reaches, and the summary of one level. The first two are
 * table tests, where each row of values drives one parameterised check. The level tests build run
 * records by hand, pass them to ForLevel and compare the summary field by field. No game is played
 * here, so the expected means and counts can be worked out from the rows.
 */
#include <gtest/gtest.h>

#include "app/SimStatistics.h"

using namespace Kestrov::App;

namespace {

struct WilsonCase {
    int successes;
    int trials;
    double low;
    double high;
};

// Published 95% Wilson intervals (four decimals).
class SimWilson : public testing::TestWithParam<WilsonCase> {};

// The table is rounded to four decimals, so an exact result may differ from it by up to 0.00005,
// which is the tolerance. The last two checks have no tolerance: at 0 of 10 and 10 of 10 the
// interval touches its bound, and rounding must not carry it past 0 or 1.
TEST_P(SimWilson, MatchesThePublishedInterval) {
    const auto& c = GetParam();
    const auto [low, high] = SimStatistics::Wilson(c.successes, c.trials);
    EXPECT_NEAR(low, c.low, 5e-5);
    EXPECT_NEAR(high, c.high, 5e-5);
    EXPECT_LE(0.0, low);
    EXPECT_LE(high, 1.0);
}

// Swapping successes and failures mirrors the interval: 0 of 10 ends at 0.2775 and 10 of 10 starts
// at 1 - 0.2775 = 0.7225. With no trials the answer is the whole range from 0 to 1.
INSTANTIATE_TEST_SUITE_P(KnownIntervals, SimWilson,
                         testing::Values(WilsonCase{0, 10, 0.0, 0.2775}, WilsonCase{10, 10, 0.7225, 1.0},
                                         WilsonCase{5, 10, 0.2366, 0.7634}, WilsonCase{1, 10, 0.0179, 0.4042},
                                         WilsonCase{50, 100, 0.4038, 0.5962},
                                         WilsonCase{9, 20, 0.2582, 0.6579},
                                         WilsonCase{95, 100, 0.8882, 0.9785}, WilsonCase{1, 1, 0.2065, 1.0},
                                         WilsonCase{0, 0, 0.0, 1.0}));

struct FractionCase {
    std::vector<int> values;
    double fraction;
    int expected;
};

class SimBestFraction : public testing::TestWithParam<FractionCase> {};

TEST_P(SimBestFraction, GivesTheNearestRankFromTheTop) {
    const auto& c = GetParam();
    EXPECT_EQ(SimStatistics::BestFractionValue(c.values, c.fraction), c.expected);
}

std::vector<int> OneToHundred() {
    std::vector<int> values;
    for (int i = 100; i >= 1; --i) values.push_back(i);  // Out of order on purpose.
    return values;
}

// Sorted from the top, the ten-value row starts 9, 8, 5, so ranks 1 and 2 give 9 and 8. Equal
// values keep a rank each, and an empty list gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SimBestFraction,
    testing::Values(FractionCase{{}, 0.05, 0},                              // No runs.
                    FractionCase{{7}, 0.05, 7},                             // One run is its own best 5%.
                    FractionCase{OneToHundred(), 0.05, 96},                 // Ranks 1..5 are 100..96.
                    FractionCase{OneToHundred(), 0.15, 86},                 // Rank 15.
                    FractionCase{{0, 0, 3, 1, 9, 2, 0, 4, 5, 8}, 0.05, 9},  // ceil(0.5) = rank 1.
                    FractionCase{{0, 0, 3, 1, 9, 2, 0, 4, 5, 8}, 0.15, 8},  // ceil(1.5) = rank 2.
                    FractionCase{{5, 5, 5, 5}, 0.15, 5}));

SimRunResult MakeRun(SimOutcome outcome, int stars, int score, int used, int left, double seconds,
                     std::vector<std::string> open = {}) {
    SimRunResult r;
    r.outcome = outcome;
    r.rule = "MatchThreeSwapRule";
    r.stars = stars;
    r.score = score;
    r.movesUsed = used;
    r.movesLeft = left;
    r.gameSeconds = seconds;
    r.unfinishedGoals = std::move(open);
    return r;
}

TEST(SimLevelStatistics, CountsWinsStarsMeansAndTheGoalsLostRunsLeftOpen) {
    const std::vector<SimRunResult> runs = {
        MakeRun(SimOutcome::Win, 3, 300, 10, 10, 30),
        MakeRun(SimOutcome::Win, 1, 100, 18, 2, 50),
        MakeRun(SimOutcome::Lose, 2, 200, 20, 0, 60,
                {"CollectionGoal", "StarsGoal"}),  // Stars of a loss count as 0.
        MakeRun(SimOutcome::Stuck, 0, 0, 4, 16, 3600, {"CollectionGoal"}),
    };
    const SimLevelStatistics s = SimStatistics::ForLevel(4, "004.xml", runs);
    EXPECT_EQ(s.level, 4);
    EXPECT_EQ(s.rule, "MatchThreeSwapRule");
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(s.runs, 4);
    EXPECT_EQ(s.wins, 2);
    EXPECT_EQ(s.losses, 1);
    EXPECT_EQ(s.stuck, 1);
    EXPECT_DOUBLE_EQ(s.WinRate(), 0.5);
    // The index is the number of stars: the lost and the stuck run fall in slot 0, the two wins in
    // slots 1 and 3.
    EXPECT_EQ(s.stars, (std::array<int, 4>{2, 1, 0, 1}));
    // The means run over all four runs, not just the wins: 600 / 4 points, 52 / 4 moves and 3740 /
    // 4 seconds.
    EXPECT_DOUBLE_EQ(s.meanScore, 150);
    EXPECT_DOUBLE_EQ(s.meanMovesUsed, 13);
    EXPECT_DOUBLE_EQ(s.meanGameSeconds, 935);
    // Runs that were not won have no moves left to their credit: values 10, 2, 0, 0.
    EXPECT_EQ(s.best5MovesLeft, 10);
    // With four runs both fractions round up to rank 1, ceil(0.2) and ceil(0.6), so they give the
    // same value.
    EXPECT_EQ(s.best15MovesLeft, 10);
    EXPECT_EQ(s.unfinishedGoals, (std::map<std::string, int>{{"CollectionGoal", 2}, {"StarsGoal", 1}}));
    EXPECT_EQ(s.MostUnfinishedGoal(), (std::pair<std::string, int>{"CollectionGoal", 2}));
    const auto [low, high] = SimStatistics::Wilson(2, 4);
    EXPECT_DOUBLE_EQ(s.winLow, low);
    EXPECT_DOUBLE_EQ(s.winHigh, high);
}

TEST(SimLevelStatistics, ALevelWhoseRunsFailedKeepsTheFirstErrorAndCountsNoRuns) {
    SimRunResult broken;
    broken.outcome = SimOutcome::Error;
    broken.error = "line 3: the XML does not parse";
    SimRunResult other = broken;
    other.error = "another";
    // Both runs failed with different messages, so the check on the error also fixes which of them
    // is kept.
    const SimLevelStatistics s = SimStatistics::ForLevel(2, "bad.xml", {broken, other});
    EXPECT_TRUE(s.Failed());
    EXPECT_EQ(s.error, "line 3: the XML does not parse");
    EXPECT_EQ(s.runs, 0);
    EXPECT_EQ(s.MostUnfinishedGoal(), (std::pair<std::string, int>{"", 0}));
}

}  // namespace
