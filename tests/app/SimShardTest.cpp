// Sharding a simulation: the fixed split of (level, run) pairs, shard reports, and merging them into
// exactly the report of the unsharded run, in-process with a stand-in game and through the program
// with the real one.

#include "CommandRun.h"
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <set>
#include <sstream>

#include "app/SimCommand.h"
#include "app/SimShard.h"
#include "app/SimShardReport.h"
#include "engine/TempFolder.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;
using namespace Kestrov::App;
using Engine::Testing::TempFolder;

namespace {

// A stand-in game whose figures vary with the run in every field the report is made from, with game
// times that are no round binary numbers, so a merge that loses a digit or a run shows.
SimRunResult FakePlay(const SimRunSetup& setup) {
    // Uses only the setup and no world or shared state, so a run gives the same result in any
    // shard and on any thread.
    SimRunResult r;
    r.rule = setup.level == 3 ? "MatchClickRule" : "MatchThreeSwapRule";
    // The roll lies in 0 to 99. For a roll of 50 in run 3: a loss, score 37 * 50 + 3 = 1853, 5 +
    // 50 % 11 = 11 moves used, 1050 / 60 + 3 / 7 = about 17.93 game seconds, and TimerGoal
    // unfinished because 50 is even.
    const int roll = static_cast<int>((setup.platformSeed >> 7) % 100);
    r.outcome = roll < 45 ? SimOutcome::Win : roll < 93 ? SimOutcome::Lose : SimOutcome::Stuck;
    r.stars = r.outcome == SimOutcome::Win ? 1 + roll % 3 : 0;
    r.score = 37 * roll + setup.run;
    r.movesUsed = 5 + roll % 11;
    r.movesLeft = r.outcome == SimOutcome::Win ? roll % 6 : 0;
    r.gameSeconds = (1000 + roll) / 60.0 + setup.run / 7.0;
    // Odd rolls leave two goals and even ones a single goal, so the lists that pass through a
    // shard report differ in length.
    if (r.outcome != SimOutcome::Win)
        r.unfinishedGoals = roll % 2 ? std::vector<std::string>{"CollectionGoal", "StarsGoal"}
                                     : std::vector<std::string>{"TimerGoal"};
    return r;
}

std::string Document(int number) {
    // Only the number varies. The slots may stay empty because FakePlay takes nothing from the
    // level but its number.
    return "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"" + std::to_string(number) +
           "\" deep=\"0\" deepHeight=\"12\" color=\"4\" r_colors=\"1\" size=\"(4, 4)\" star1=\"1\" star2=\"2\" "
           "star3=\"3\" moves=\"5\" path=\"\"><parameters/><goals/><extensions/><slots/></level>";
}

// What one command run leaves behind: exit code, both streams and the three files read back as
// text. The code starts at -1, so a run that did not happen cannot pass for a success.
struct Outputs {
    int code = -1;
    std::string table, json, csv, svg, err;
};

// The command is taken by value, so the output paths set here do not reach the caller's copy and
// one base command can serve many runs. The name has to be new within the folder, or the files of
// an earlier run are overwritten.
Outputs RunSim(SimCommand command, const TempFolder& folder, const std::string& name) {
    command.json = (folder / (name + ".json")).string();
    command.csv = (folder / (name + ".csv")).string();
    command.chart = (folder / (name + ".svg")).string();
    std::ostringstream out, err;
    Outputs outputs;
    outputs.code = command.Run(out, err, FakePlay);
    outputs.table = out.str();
    outputs.err = err.str();
    outputs.json = TempFolder::Read(folder / (name + ".json"));
    outputs.csv = TempFolder::Read(folder / (name + ".csv"));
    outputs.svg = TempFolder::Read(folder / (name + ".svg"));
    return outputs;
}

// The JSON report without the fields that measure the machine.
std::string WithoutWallFields(const std::string& text) {
    auto json = Kit::JSONUtility::Read(text);
    // A function that returns a value cannot use ASSERT, so the failure is recorded and an empty
    // string returned. Two unreadable reports would compare equal, but the test has failed by
    // then.
    EXPECT_TRUE(json.ok()) << text;
    if (!json.ok()) return {};
    for (const char* field : {"wall_seconds", "runs_per_second", "game_seconds_per_wall_second"})
        json.value().MutableMap().Remove(field);
    return Kit::JSONUtility::Serialize(json.value());
}

// The table without its total line (wall time and threads).
std::string Rows(const std::string& table) { return table.substr(0, table.find("total:")); }

// A folder of five levels, one of them unreadable (its runs fail).
SimCommand LevelsIn(const TempFolder& folder) {
    // Four readable levels and an unterminated document as the fifth. With 13 runs each that makes
    // 65 (level, run) pairs, of which 52 can be played.
    for (int number = 1; number <= 4; ++number) folder.Write("levels/" + std::to_string(number) + ".xml", Document(number));
    folder.Write("levels/9.xml", "<level");
    SimCommand command;
    command.inputs = {(folder / "levels").string()};
    command.runs = 13;
    command.seed = 5;
    command.threads = 3;
    return command;
}

}  // namespace

TEST(SimShard, ReadsIOfNAndSaysWhatIsWrongWithAnythingElse) {
    // A negative index marks a text that must be refused; the message is then a fragment of the
    // expected error, and the count is not looked at.
    struct Case {
        const char* text;
        int index;  // -1: refused.
        int count;
        const char* message;
    };
    const Case cases[] = {
        {"0/1", 0, 1, ""},
        {"0/4", 0, 4, ""},
        {"3/4", 3, 4, ""},
        {"999999/1000000", 999999, 1000000, ""},
        {"4/4", -1, 0, "index I outside 0 to N-1"},
        {"0/0", -1, 0, "count N outside 1 to 1000000"},
        {"0/1000001", -1, 0, "count N outside"},
        {"-1/4", -1, 0, "is not I/N"},
        {"+1/4", -1, 0, "is not I/N"},
        {"1/4x", -1, 0, "is not I/N"},
        {" 1/4", -1, 0, "is not I/N"},
        {"1", -1, 0, "is not I/N"},
        {"1/", -1, 0, "is not I/N"},
        {"a/b", -1, 0, "\"a/b\""},
        {"", -1, 0, "is not I/N"},
    };
    // The table covers both ends of the range: 999999/1000000 is the largest shard accepted, 4/4
    // is one past the last index, and 0/0 and 0/1000001 lie just outside the allowed counts.
    // Signs, spaces and trailing characters are refused although a lenient number parser would
    // take some of them.
    for (const Case& c : cases) {
        auto shard = SimShard::Parse(c.text);
        if (c.index < 0) {
            ASSERT_FALSE(shard.ok()) << c.text;
            EXPECT_NE(shard.error().find(c.message), std::string::npos) << c.text << ": " << shard.error();
        } else {
            ASSERT_TRUE(shard.ok()) << c.text << ": " << shard.error();
            EXPECT_EQ(shard.value().index, c.index);
            EXPECT_EQ(shard.value().count, c.count);
        }
    }
}

TEST(SimShard, TheShardsTogetherPlayEveryRunOnceWhateverTheThreads) {
    std::vector<SimLevel> levels;
    for (int i = 1; i <= 4; ++i) levels.push_back({i, "level" + std::to_string(i), "<level/>", ""});
    // 60 shards are more than the 44 pairs, so 16 of them have nothing to play and must still run
    // without trouble.
    for (const int count : {1, 2, 3, 7, 60}) {
        // A multiset keeps a pair that two shards both played, which a set would hide.
        std::multiset<std::pair<size_t, int>> played;
        for (int index = 0; index < count; ++index) {
            SimRunner::Settings settings;
            settings.runs = 11;
            settings.shard = {index, count};
            // Between 1 and 4 threads, changing with the shard, so the split cannot lean on the
            // thread count.
            settings.threads = 1 + index % 4;
            const auto results = SimRunner().Run(levels, settings, FakePlay);
            for (size_t l = 0; l < levels.size(); ++l)
                for (int r = 0; r < settings.runs; ++r)
                    if (results.Played(l, r)) {
                        played.insert({l, r});
                        EXPECT_FALSE(results.runs[l][static_cast<size_t>(r)].rule.empty());
                    } else {
                        EXPECT_TRUE(results.runs[l][static_cast<size_t>(r)].rule.empty());  // Not played.
                    }
        }
        // 4 levels * 11 runs = 44. The total alone would miss one pair played twice while another
        // is left out, so the distinct pairs are counted as well.
        EXPECT_EQ(played.size(), 44u) << count << " shards";
        const std::set<std::pair<size_t, int>> distinct(played.begin(), played.end());
        EXPECT_EQ(distinct.size(), 44u) << count;
    }
}

TEST(SimShard, MergingTheShardsGivesExactlyTheUnshardedReport) {
    TempFolder folder;
    // Both the unsharded run and each shard start from this command, so they agree on levels, runs
    // and seed.
    const SimCommand base = LevelsIn(folder);
    const Outputs whole = RunSim(base, folder, "whole");
    ASSERT_EQ(whole.code, 1) << whole.err;  // The unreadable level fails.
    // 80 shards exceed the 65 pairs, so 15 shard reports have no records, and the merge has to
    // accept those too.
    for (const int count : {1, 2, 4, 7, 80}) {
        // The merging command is given no levels, runs or seed: it has to take all of them from
        // the shard reports.
        SimCommand merge;
        merge.merge = true;
        // Handed over in reverse order: the merge sorts them itself.
        for (int index = count - 1; index >= 0; --index) {
            SimCommand part = base;
            part.shard = std::to_string(index) + "/" + std::to_string(count);
            part.threads = 1 + index % 3;
            const std::string name = "shard" + std::to_string(index) + "of" + std::to_string(count);
            const Outputs shard = RunSim(part, folder, name);
            // A shard may hold no run of the unreadable level, so both 0 and 1 are fine here. A 2
            // would mean the command was refused.
            EXPECT_TRUE(shard.code == 0 || shard.code == 1) << shard.err;
            merge.shardReports.push_back((folder / (name + ".json")).string());
        }
        const Outputs merged = RunSim(merge, folder, "merged" + std::to_string(count));
        EXPECT_EQ(merged.code, whole.code) << merged.err;
        EXPECT_EQ(merged.err, whole.err);  // The failed level, named alike.
        // Wall time is measured anew in each run, so those fields are taken out first. The CSV and
        // the chart carry no such figures and are compared whole.
        EXPECT_EQ(WithoutWallFields(merged.json), WithoutWallFields(whole.json)) << count << " shards";
        EXPECT_EQ(merged.csv, whole.csv) << count << " shards";
        EXPECT_EQ(merged.svg, whole.svg) << count << " shards";
        EXPECT_EQ(Rows(merged.table), Rows(whole.table)) << count << " shards";
        // 4 readable levels * 13 runs = 52; the fifth counts as a level but adds no runs.
        EXPECT_NE(merged.table.find("total: 52 runs of 5 levels"), std::string::npos) << merged.table;
    }
}

TEST(SimShard, AShardReportHoldsOnlyItsRunsAndItsTableCountsThem) {
    TempFolder folder;
    SimCommand part = LevelsIn(folder);
    part.shard = "1/3";
    const Outputs shard = RunSim(part, folder, "part");
    auto json = Kit::JSONUtility::Read(shard.json);
    ASSERT_TRUE(json.ok()) << shard.json;
    EXPECT_EQ(json.value().Get("shard").Get("index").AsInt(), 1);
    EXPECT_EQ(json.value().Get("shard").Get("count").AsInt(), 3);
    // The report gives the runs of the whole simulation, 13, and not those of this shard, since
    // the merge needs that number to know which pairs to expect.
    EXPECT_EQ(json.value().Get("runs_per_level").AsInt(), 13);
    const auto& records = json.value().Get("records").AsList();
    // Pairs 1, 4, 7, ... of 65: 22 of them.
    ASSERT_EQ(records.size(), 22u);
    int failed = 0;
    for (const auto& record : records) {
        // Pairs are numbered level by level, and a shard owns those whose number leaves its index
        // as remainder. Run 3 of the second level is pair 1 * 13 + 3 = 16, and 16 % 3 = 1, so it
        // belongs here.
        const int64_t pair = record.Get("level_index").AsInt() * 13 + record.Get("run").AsInt();
        EXPECT_EQ(pair % 3, 1);
        // Index 4 is the unreadable level. Its runs are recorded too, with the error text, so that
        // a merge can name the failure without reading the level again.
        if (record.Get("level_index").AsInt() == 4) {
            EXPECT_EQ(record.Get("outcome").AsString(), "Error");
            EXPECT_FALSE(record.Get("error").AsString().empty());
            ++failed;
        }
    }
    EXPECT_EQ(failed, 5);
    // 22 pairs less the 4 of the unreadable level (pairs 52 .. 64 with remainder 1: 52, 55, 58, 61, 64).
    EXPECT_NE(shard.table.find("total: 17 runs of 5 levels"), std::string::npos) << shard.table;
}

TEST(SimShard, AMergeOfShardsThatDoNotMakeOneSimulationIsRefusedAndSaysWhy) {
    TempFolder folder;
    const SimCommand base = LevelsIn(folder);
    // Writes one real shard report and returns its path. Seed and runs can be varied, so that a
    // file can disagree with the others in just one respect.
    auto shardFile = [&](const std::string& shard, uint64_t seed, int runs, const std::string& name) {
        SimCommand part = base;
        part.shard = shard;
        part.seed = seed;
        part.runs = runs;
        RunSim(part, folder, name);
        return (folder / (name + ".json")).string();
    };
    const std::string a = shardFile("0/3", 5, 13, "a");
    const std::string b = shardFile("1/3", 5, 13, "b");
    const std::string c = shardFile("2/3", 5, 13, "c");
    const std::string otherSeed = shardFile("2/3", 6, 13, "seed6");
    const std::string otherRuns = shardFile("2/3", 5, 12, "runs12");
    const std::string ofTwo = shardFile("1/2", 5, 13, "half");
    // An ordinary unsharded report, which is valid JSON but has no shard part.
    RunSim(base, folder, "plain");
    const std::string plain = (folder / "plain.json").string();
    // A record removed, and one run written twice.
    std::string text = TempFolder::Read(c);
    auto json = Kit::JSONUtility::Read(text);
    ASSERT_TRUE(json.ok());
    Kit::JSONValue edited = json.value();
    Kit::JSONValue::List records = edited.Get("records").AsList();
    // Shard 2/3 owns pairs 2, 5, ... 62, which is 21 records; this leaves 20.
    records.pop_back();
    edited.MutableMap().Set("records", records);
    const std::string lacking = folder.Write("lacking.json", Kit::JSONUtility::Serialize(edited)).string();
    // Brings the number of records back to 21 with the first one doubled, so a merge that only
    // counted records would not notice.
    records.push_back(records.front());
    edited.MutableMap().Set("records", records);
    const std::string twice = folder.Write("twice.json", Kit::JSONUtility::Serialize(edited)).string();
    const std::string broken = folder.Write("broken.json", "{\"shard\": ").string();
    Kit::JSONValue badOutcome = json.value();
    Kit::JSONValue::List badRecords = badOutcome.Get("records").AsList();
    // Draw is well-formed text but no outcome the simulator knows, so the value itself has to be
    // checked and not just its presence.
    badRecords.front().MutableMap().Set("outcome", "Draw");
    badOutcome.MutableMap().Set("records", badRecords);
    const std::string draw = folder.Write("draw.json", Kit::JSONUtility::Serialize(badOutcome)).string();

    struct Case {
        std::vector<std::string> files;
        std::string message;
    };
    // Most cases start from the good shards a and b and go wrong in the files that follow, so the
    // message has to come from that one difference.
    const Case cases[] = {
        {{a, b}, "shard 2/3 is missing"},
        {{a, b, c, c}, "are both shard 2/3"},
        {{a, b, otherSeed}, "another seed"},
        {{a, b, otherRuns}, "another number of runs"},
        {{a, b, ofTwo}, "one of 2 shards, not of 3"},
        {{a, b, plain}, "not a shard report (no \"shard\")"},
        {{a, b, lacking}, "is missing"},
        {{a, b, twice}, "is recorded twice"},
        {{a, b, broken}, "not a JSON document"},
        {{a, b, draw}, "\"outcome\" is not one of Win, Lose, Stuck, Error"},
        {{a, b, (folder / "nowhere.json").string()}, "cannot read"},
    };
    for (const Case& c : cases) {
        SimCommand merge;
        merge.merge = true;
        merge.shardReports = c.files;
        merge.json = (folder / "merged.json").string();
        // A file left by an earlier pass would make the last check meaningless. Removing a file
        // that is not there is no error.
        std::filesystem::remove(merge.json);
        std::ostringstream out, err;
        // Exit code 2 stands for a refused merge, apart from the 1 that a finished report with a
        // failed level gives.
        EXPECT_EQ(merge.Run(out, err, FakePlay), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.message << " / " << err.str();
        EXPECT_FALSE(std::filesystem::exists(merge.json)) << c.message;  // Nothing half-merged is written.
    }
    // The three shards themselves merge.
    SimCommand merge;
    merge.merge = true;
    // Shard 2 comes first: the order on the command line must not matter.
    merge.shardReports = {c, a, b};
    std::ostringstream out, err;
    EXPECT_EQ(merge.Run(out, err, FakePlay), 1) << err.str();  // The unreadable level fails, as unsharded.
}

TEST(SimShard, TheCommandLineTakesShardAndMerge) {
    // Options are bound to the command's members, so each parse gets a new app and a new command,
    // and nothing set by one carries over to the next.
    CLI::App app;
    CLI::App* sim = app.add_subcommand("sim");
    SimCommand command;
    command.AddOptions(*sim);
    // The false says that the text does not start with a program name.
    app.parse("sim content/levels --shard 2/8 --json s.json", false);
    EXPECT_EQ(command.shard, "2/8");
    EXPECT_FALSE(command.merge);

    CLI::App app2;
    CLI::App* sim2 = app2.add_subcommand("sim");
    SimCommand merge;
    merge.AddOptions(*sim2);
    // CLI11 takes a vector of arguments last one first, so this reads as: sim merge a.json b.json
    // --json m.json --chart x.svg. The shard reports must come out in the order they were typed.
    app2.parse(std::vector<std::string>{"x.svg", "--chart", "m.json", "--json", "b.json", "a.json", "merge", "sim"});
    EXPECT_TRUE(merge.merge);
    EXPECT_EQ(merge.shardReports, (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(merge.json, "m.json");
    EXPECT_EQ(merge.chart, "x.svg");

    CLI::App app3;
    CLI::App* sim3 = app3.add_subcommand("sim");
    SimCommand bad;
    bad.AddOptions(*sim3);
    // A bad shard is refused while the arguments are parsed, before Run could start a simulation.
    EXPECT_THROW(app3.parse("sim --shard 4/4", false), CLI::ValidationError);
}

namespace {

using ProgramRun = Kestrov::Testing::CommandRun;

ProgramRun RunProgram(const std::string& arguments) {
    // The quotes keep a binary path with spaces in one piece. Standard error is folded into the
    // output so that tests can look for error messages there, and so that a failed run prints its
    // reason.
    const std::string command = std::string("'") + KESTROV_BINARY + "' " + arguments + " 2>&1";
    return Kestrov::Testing::RunCommandLine(command);
}

}  // namespace

// The program with the real game: three shards of a swap level, a level with bombs and a click level,
// merged, give the report of the same levels played at once.
TEST(SimShard, ThroughTheProgramTheMergedReportOfRealRunsIsTheLocalOne) {
    TempFolder folder;
    // The level list, runs and seed are shared by the local run and the shards; only the thread
    // count and the shard differ.
    const std::string levels = "sim 2 27 47 --runs 3 --seed 21 ";
    const ProgramRun local = RunProgram(levels + "--threads 2 --json '" + (folder / "local.json").string() +
                                        "' --csv '" + (folder / "local.csv").string() + "'");
    ASSERT_EQ(local.code, 0) << local.output;
    std::string shards;
    for (int index = 0; index < 3; ++index) {
        const std::string file = (folder / ("shard" + std::to_string(index) + ".json")).string();
        // With 3 runs per level and 3 shards the pair number is level index * 3 + run, so the
        // remainder is the run itself: shard 1 plays run 1 of each of the three levels.
        const ProgramRun shard = RunProgram(levels + "--threads 1 --shard " + std::to_string(index) +
                                            "/3 --json '" + file + "'");
        ASSERT_EQ(shard.code, 0) << shard.output;
        // Each path is quoted on its own, so the merge sees three separate arguments.
        shards += " '" + file + "'";
    }
    const ProgramRun merged = RunProgram("sim merge" + shards + " --json '" + (folder / "merged.json").string() +
                                         "' --csv '" + (folder / "merged.csv").string() + "'");
    ASSERT_EQ(merged.code, 0) << merged.output;
    EXPECT_EQ(WithoutWallFields(TempFolder::Read(folder / "merged.json")),
              WithoutWallFields(TempFolder::Read(folder / "local.json")));
    EXPECT_EQ(TempFolder::Read(folder / "merged.csv"), TempFolder::Read(folder / "local.csv"));
    // The total lines differ in wall time and threads, so only the rows above them are compared.
    EXPECT_EQ(Rows(merged.output), Rows(local.output));
    // 3 levels * 3 runs = 9, and here no level fails, which is why the exit codes above are 0.
    EXPECT_NE(merged.output.find("total: 9 runs of 3 levels"), std::string::npos) << merged.output;
    // With shard 0 alone, shards 1 and 2 are both absent; the message must name 1/3, and the exit
    // code must be that of a refused merge.
    const ProgramRun missing = RunProgram("sim merge '" + (folder / "shard0.json").string() + "'");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.output.find("shard 1/3 is missing"), std::string::npos) << missing.output;
}
