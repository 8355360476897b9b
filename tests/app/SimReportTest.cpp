/*
 * Pins the text that SimReport renders from one fixed report: JSON, CSV, the console table and the
 * SVG chart. TwoLevels builds a fresh report for each test, holding one level that ran and one
 * that could not be loaded; a test calls one renderer and checks figures or fragments of its
 * output. The expected numbers are worked out by hand from that report, so a change to TwoLevels
 * changes what the tests must expect.
 */
#include <gtest/gtest.h>

#include "app/SimReport.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;
using namespace Kestrov::App;

namespace {

// The figures of level 1 agree with each other: 5 wins and 5 losses make 10 runs, and 10 runs of
// 40 game seconds make 400. Level 2 sets an error and leaves its counts at their defaults.
SimReport TwoLevels() {
    SimReport report;
    report.seed = 7;
    report.ai = "best";
    report.wallSeconds = 2.0;
    report.threads = 4;
    SimLevelStatistics one;
    one.level = 1;
    one.file = "levels/001.xml";
    one.rule = "MatchThreeSwapRule";
    one.runs = 10;
    one.wins = 5;
    one.losses = 5;
    one.winLow = 0.2366;
    one.winHigh = 0.7634;
    // Indexed by stars earned, 0 to 3: the 5 lost runs earned none, and the 5 wins split into 2, 2
    // and 1.
    one.stars = {5, 2, 2, 1};
    one.meanScore = 123.5;
    one.meanMovesUsed = 14.25;
    one.best5MovesLeft = 9;
    one.best15MovesLeft = 6;
    one.meanGameSeconds = 40;
    one.totalGameSeconds = 400;
    one.unfinishedGoals = {{"CollectionGoal", 4}, {"StarsGoal", 1}};
    SimLevelStatistics two;
    two.level = 2;
    // The comma and the quotes in this name force the CSV writer to quote the field and double the
    // inner quotes.
    two.file = "levels/broken, \"odd\".xml";
    two.error = "line 1: the XML does not parse";
    report.levels = {one, two};
    return report;
}

TEST(SimReport, JsonCarriesEveryFieldOfEveryLevel) {
    const SimReport report = TwoLevels();
    auto read = Kit::JSONUtility::Read(report.Json());
    ASSERT_TRUE(read.ok()) << read.error();
    const Kit::JSONValue& root = read.value();
    EXPECT_EQ(root.Get("seed").AsInt(), 7);
    EXPECT_EQ(root.Get("ai").AsString(), "best");
    EXPECT_DOUBLE_EQ(root.Get("wall_seconds").AsDouble(), 2.0);
    // Both rates are derived by the report: 10 runs / 2.0 s = 5, and 400 game seconds / 2.0 s =
    // 200.
    EXPECT_DOUBLE_EQ(root.Get("runs_per_second").AsDouble(), 5.0);
    EXPECT_DOUBLE_EQ(root.Get("game_seconds_per_wall_second").AsDouble(), 200.0);
    ASSERT_EQ(root.Get("levels").AsList().size(), 2u);
    const Kit::JSONValue& one = root.Get("levels").At(0);
    EXPECT_EQ(one.Get("level").AsInt(), 1);
    EXPECT_EQ(one.Get("runs").AsInt(), 10);
    EXPECT_EQ(one.Get("wins").AsInt(), 5);
    ASSERT_EQ(one.Get("stars").AsList().size(), 4u);
    EXPECT_EQ(one.Get("stars").At(0).AsInt(), 5);
    EXPECT_EQ(one.Get("stars").At(3).AsInt(), 1);
    EXPECT_DOUBLE_EQ(one.Get("mean_score").AsDouble(), 123.5);
    EXPECT_DOUBLE_EQ(one.Get("mean_moves_used").AsDouble(), 14.25);
    EXPECT_EQ(one.Get("best5_moves_left").AsInt(), 9);
    EXPECT_EQ(one.Get("best15_moves_left").AsInt(), 6);
    EXPECT_DOUBLE_EQ(one.Get("mean_game_seconds").AsDouble(), 40);
    EXPECT_EQ(one.Get("stuck").AsInt(), 0);
    EXPECT_EQ(one.Get("unfinished_goals").Get("CollectionGoal").AsInt(), 4);
    EXPECT_TRUE(one.Get("error").IsNull());
    const Kit::JSONValue& two = root.Get("levels").At(1);
    EXPECT_EQ(two.Get("error").AsString(), "line 1: the XML does not parse");
    EXPECT_EQ(two.Get("runs").AsInt(), 0);
}

TEST(SimReport, CsvHasAHeaderAndOneRowPerLevelWithOddTextsQuoted) {
    const std::string csv = TwoLevels().Csv();
    std::vector<std::string> lines;
    // Takes only text that ends in a newline, so the last row must end in one too, or the count
    // below falls to 2.
    for (size_t start = 0, end; (end = csv.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(csv.substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("level,file,rule,runs,wins,win_rate,", 0), 0u);
    // Of the two unfinished goals only CollectionGoal, with the larger count of 4, reaches the
    // row; the trailing comma leaves the last field empty.
    EXPECT_EQ(
        lines[1],
        "1,levels/"
        "001.xml,MatchThreeSwapRule,10,5,0.500000,0.236600,0.763400,5,2,2,1,123.500,14.250,9,6,40.000,0,"
        "CollectionGoal,4,");
    EXPECT_NE(lines[2].find("\"levels/broken, \"\"odd\"\".xml\""), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("line 1: the XML does not parse"), std::string::npos);
}

TEST(SimReport, TableShowsEachLevelTheFailedOneAndATotalLine) {
    const std::string table = TwoLevels().Table();
    EXPECT_NE(table.find("   50.0"), std::string::npos) << table;
    EXPECT_NE(table.find("[23.7, 76.3]"), std::string::npos) << table;
    // Star counts as percentages of the 10 runs: 5, 2, 2 and 1 become 50, 20, 20 and 10.
    EXPECT_NE(table.find("50/20/20/10"), std::string::npos) << table;
    EXPECT_NE(table.find("CollectionGoal 4"), std::string::npos) << table;
    EXPECT_NE(table.find("failed: line 1: the XML does not parse"), std::string::npos) << table;
    // The failed level counts among the 2 levels but adds nothing to the 10 runs.
    EXPECT_NE(
        table.find(
            "total: 10 runs of 2 levels in 2.00 s wall on 4 threads: 5.0 runs/s, 200 game-s per wall-s"),
        std::string::npos)
        << table;
}

TEST(SimReport, ChartDrawsABarAndAnIntervalPerLevelAndMarksFailedOnes) {
    const std::string svg = TwoLevels().Svg();
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    // One bar (blue) for the level that ran; 50% of the 200 px plot.
    EXPECT_NE(svg.find("height=\"100.0\" fill=\"#4a90d9\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("level 2: line 1: the XML does not parse"), std::string::npos);
    // Texts are escaped for XML.
    SimReport report = TwoLevels();
    report.levels[1].error = "<bad> & \"worse\"";
    EXPECT_NE(report.Svg().find("&lt;bad&gt; &amp; &quot;worse&quot;"), std::string::npos);
}

}  // namespace
