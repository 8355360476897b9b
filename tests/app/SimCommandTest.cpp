/*
 * Checks how the simulator command collects its levels, runs them and reports. Temporary folders
 * hold small level documents; SimLevelList turns paths and catalogue numbers into a numbered list,
 * and SimCommand plays that list with FakePlay in place of the real game. Outcomes therefore
 * follow from the level and run numbers by plain arithmetic, and the tests can expect exact win
 * counts, exit codes and output text. Exit code 0 means a full success, 1 a level or report that
 * failed, and 2 a request that was refused.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <sstream>

#include "app/SimCommand.h"
#include "app/SimLevelList.h"
#include "engine/TempFolder.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;
using namespace Kestrov::App;
using Engine::Testing::TempFolder;

namespace {

// The number inside the document is independent of the position the level gets in a list; the
// tests use different values for the two to tell them apart. The rule can be replaced to steer
// FakePlay into its error branch.
std::string Document(int number, const std::string& rule = "MatchThreeSwapRule") {
    return "<level type=\"" + rule + "\" bonus=\"\" number=\"" + std::to_string(number) +
           "\" deep=\"0\" deepHeight=\"12\" color=\"4\" r_colors=\"1\" size=\"(4, 4)\" star1=\"1\" "
           "star2=\"2\" "
           "star3=\"3\" moves=\"5\" path=\"\"><parameters/><goals/><extensions/><slots/></level>";
}

TEST(SimLevelList, NumbersDocumentsAsTheCatalogueDoesAndKeepsBrokenOnesLast) {
    TempFolder folder;
    folder.Write("levels/a.xml", Document(5));
    folder.Write("levels/b.xml", "<level number=");
    folder.Write("levels/c.xml", Document(2));
    folder.Write("levels/d.xml", Document(9));
    folder.Write("levels/notes.txt", "not a level");
    auto levels = SimLevelList::Gather({(folder / "levels").string()}, folder / "none");
    ASSERT_TRUE(levels.ok()) << levels.error();
    ASSERT_EQ(levels->size(), 4u);
    // Readable documents are sorted by their inner numbers 2, 5 and 9, whatever their file names,
    // and the broken b.xml follows. The text file is left out, which makes four entries out of
    // five files.
    const std::vector<std::string> order = {"c.xml", "a.xml", "d.xml", "b.xml"};
    for (size_t i = 0; i < order.size(); ++i) {
        // The level number is the place in the list counted from 1, not the number in the
        // document: c.xml says 2 inside but becomes level 1.
        EXPECT_EQ(levels.value()[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(std::filesystem::path(levels.value()[i].file).filename(), order[i]);
    }
    EXPECT_TRUE(levels.value()[2].error.empty());
    EXPECT_FALSE(levels.value()[3].error.empty());
}

TEST(SimLevelList, PicksShippedLevelsByNumberAndRefusesWhatDoesNotExist) {
    TempFolder folder;
    folder.Write("shipped/1.xml", Document(10));
    folder.Write("shipped/2.xml", Document(20));
    auto picked = SimLevelList::Gather({"2"}, folder / "shipped");
    ASSERT_TRUE(picked.ok()) << picked.error();
    ASSERT_EQ(picked->size(), 1u);
    // The input "2" means the second place in the catalogue. The document found there carries the
    // number 20, which shows that the choice does not go by the inner number.
    EXPECT_EQ(picked.value()[0].number, 2);
    EXPECT_NE(picked.value()[0].document.find("number=\"20\""), std::string::npos);

    // With no inputs the whole shipped folder is taken.
    auto all = SimLevelList::Gather({}, folder / "shipped");
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->size(), 2u);

    auto outside = SimLevelList::Gather({"3"}, folder / "shipped");
    ASSERT_FALSE(outside.ok());
    EXPECT_EQ(outside.error(), "there is no level 3 (the catalogue has 2)");
    auto missing = SimLevelList::Gather({(folder / "nowhere.xml").string()}, folder / "shipped");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("no such level document or folder"), std::string::npos);
}

// The command with a stand-in game: the level's number decides the outcome.
SimRunResult FakePlay(const SimRunSetup& setup) {
    SimRunResult r;
    r.rule = "MatchThreeSwapRule";
    // Level 1 loses where run + 1 divides by 3, which is runs 2 and 5 of runs 0 to 5; level 3
    // loses runs 0 and 3. The result depends on the setup alone, so the order in which threads
    // make the calls cannot change it.
    r.outcome = (setup.run + setup.level) % 3 == 0 ? SimOutcome::Lose : SimOutcome::Win;
    r.stars = r.outcome == SimOutcome::Win ? 2 : 0;
    r.score = 10 * setup.run;
    r.movesUsed = 3;
    r.gameSeconds = 10;
    // This check comes after the outcome was chosen and overrides it, so a document with this rule
    // fails in each of its runs.
    if (setup.document.find("NoPlayer") != std::string::npos) {
        r.outcome = SimOutcome::Error;
        r.error = "AI player is not implemented for this kind of levels (rule \"NoPlayer\")";
    }
    return r;
}

struct CommandRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Calls the command directly with its fields already set, without parsing a command line, and
// keeps the exit code and both streams for the checks.
CommandRun RunCommand(const SimCommand& command) {
    std::ostringstream out, err;
    CommandRun run;
    run.code = command.Run(out, err, FakePlay);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// One batch mixes two playable levels with two that fail in different ways: level 2 is readable
// but has no player for its rule, and 3.xml cannot be parsed. Both must be reported without
// stopping the rest.
TEST(SimCommand, AFailedLevelIsReportedWhileTheOthersStillRunAndTheExitIsOne) {
    TempFolder folder;
    folder.Write("levels/1.xml", Document(1));
    folder.Write("levels/2.xml", Document(2, "NoPlayer"));
    folder.Write("levels/3.xml", "<level");
    folder.Write("levels/4.xml", Document(4));
    SimCommand command;
    command.inputs = {(folder / "levels").string()};
    command.runs = 6;
    command.threads = 2;
    command.json = (folder / "report.json").string();
    command.csv = (folder / "report.csv").string();
    command.chart = (folder / "chart.svg").string();
    const CommandRun run = RunCommand(command);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("level 2"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("AI player is not implemented for this kind of levels"), std::string::npos);
    EXPECT_NE(run.err.find("level 4"), std::string::npos)
        << run.err;  // The unreadable document, numbered last.

    auto json = Kit::JSONUtility::Read(TempFolder::Read(folder / "report.json"));
    ASSERT_TRUE(json.ok()) << json.error();
    const auto& levels = json.value().Get("levels").AsList();
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0].Get("runs").AsInt(), 6);
    EXPECT_EQ(levels[0].Get("wins").AsInt(), 4);              // Runs 2 and 5 of level 1 are lost.
    EXPECT_FALSE(levels[1].Get("error").AsString().empty());  // No player suits its rule.
    EXPECT_EQ(levels[2].Get("runs").AsInt(), 6);              // The document numbered 4 is level 3.
    EXPECT_FALSE(levels[3].Get("error").AsString().empty());  // The unreadable one comes last.
    EXPECT_EQ(TempFolder::Read(folder / "report.csv").substr(0, 6), "level,");
    EXPECT_NE(TempFolder::Read(folder / "chart.svg").find("<svg"), std::string::npos);
    // Levels 1 and 3 played 6 runs each, which makes 12. The two failed levels add no runs but
    // still count among the 4 levels.
    EXPECT_NE(run.out.find("total: 12 runs of 4 levels"), std::string::npos) << run.out;
}

TEST(SimCommand, TheTableNamesEachLevelByTheFileOrTheNumberGiven) {
    TempFolder folder;
    // Two drafts of one level, both numbered 7 inside: only their files tell them apart.
    folder.Write("drafts/easy.xml", Document(7));
    folder.Write("drafts/hard.xml", Document(7));
    folder.Write("shipped/1.xml", Document(10));
    folder.Write("shipped/2.xml", Document(20));
    SimCommand command;
    // A folder and a catalogue number are mixed in one call, so both ways of naming a level appear
    // in the same table, in the order given.
    command.inputs = {(folder / "drafts").string(), "2"};
    command.shippedFolder = folder / "shipped";
    command.runs = 3;
    command.threads = 1;
    const CommandRun run = RunCommand(command);
    EXPECT_EQ(run.code, 0) << run.err;
    // The first word of each output line is the level's name in the table, after the heading
    // "level". Splitting at white space means that the temporary path must not contain a space.
    std::istringstream lines(run.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        names.push_back(first);
    }
    ASSERT_GE(names.size(), 4u) << run.out;
    EXPECT_EQ(names[0], "level");
    EXPECT_EQ(names[1], (folder / "drafts" / "easy.xml").string()) << run.out;
    EXPECT_EQ(names[2], (folder / "drafts" / "hard.xml").string()) << run.out;
    EXPECT_EQ(names[3], "2") << "a catalogue number stays a number\n" << run.out;
}

TEST(SimCommand, EveryLevelRunningGivesExitZeroAndAReportThatCannotBeWrittenGivesOne) {
    TempFolder folder;
    folder.Write("1.xml", Document(1));
    SimCommand command;
    command.inputs = {(folder / "1.xml").string()};
    command.runs = 3;
    const CommandRun good = RunCommand(command);
    EXPECT_EQ(good.code, 0) << good.err;
    // A report that fails while it is written (a full disk) is exit 1 after the run.
    command.json = "/dev/full";
    // The runs themselves succeed as before; the exit code changes from 0 to 1 because of the
    // failed write alone.
    const CommandRun run = RunCommand(command);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos);
    // One into a folder that does not exist is refused before anything runs.
    command.json = (folder / "no" / "such" / "folder" / "r.json").string();
    const CommandRun refused = RunCommand(command);
    // A refusal gives 2, unlike the 1 for a write that failed after the runs, and the message
    // names the option at fault.
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("--json"), std::string::npos) << refused.err;
}

TEST(SimCommand, BadUsageIsExitTwo) {
    SimCommand command;
    command.inputs = {"/no/such/level.xml"};
    EXPECT_EQ(RunCommand(command).code, 2);
    // The inputs are cleared so that the missing record, and not the bad path from before, is what
    // gets refused.
    command.inputs = {};
    command.replay = "/no/such/record.txt";
    EXPECT_EQ(RunCommand(command).code, 2);
}

TEST(SimCommand, ParsesItsOptionsAndRefusesUnknownPlayers) {
    CLI::App app;
    SimCommand command;
    command.AddOptions(app);
    // The false tells CLI11 that the text does not begin with the program's name. The two words
    // without an option at the end are gathered into the inputs in their order, and the 3 stays
    // text.
    app.parse("--accept-offers --step 0.02 --threads 4 --seed 99 --ai random --runs 50 content/levels 3",
              false);
    EXPECT_EQ(command.inputs, (std::vector<std::string>{"content/levels", "3"}));
    EXPECT_EQ(command.runs, 50);
    EXPECT_EQ(command.ai, "random");
    EXPECT_EQ(command.threads, 4);
    EXPECT_EQ(command.seed, 99u);
    EXPECT_DOUBLE_EQ(command.step, 0.02);
    EXPECT_TRUE(command.acceptOffers);

    // A second parser with its own command keeps the values parsed above out of this case. CLI11
    // reports a refused value by throwing, so the check is on the exception and not on an exit
    // code.
    CLI::App other;
    SimCommand refused;
    refused.AddOptions(other);
    EXPECT_THROW(other.parse("--ai clever", false), CLI::ParseError);
}

}  // namespace
