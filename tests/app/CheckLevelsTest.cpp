/*
 * Tests the level checker from the inside out: single documents through CheckText, whole folders
 * through CheckPaths, the two report formats, and then the built program run through a shell. The
 * fixture class loads a prototype catalogue for each test, and ExpectProblems compares the
 * reported problems with the expected ones in order. The folder of broken documents is shared by
 * the table of cases, the folder totals and the program tests. Adding or changing a document there
 * therefore means updating the table as well as the totals of 7 levels, 19 errors and 6 warnings.
 */
#include "BuildPaths.h"
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CheckLevels.h"
#include "app/CheckReport.h"
#include "app/PrototypeCatalogue.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "kit/JSONUtility.h"

using namespace Kestrov;
using App::CheckLevels;
using App::CheckProblem;
using Severity = App::CheckProblem::Severity;

namespace {

const std::filesystem::path kBroken = std::filesystem::path(KESTROV_FIXTURES_DIR) / "levels" / "broken";

// GoogleTest builds a new instance for each test, so no test sees a world or catalogue that
// another has used.
class CheckLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = App::PrototypeCatalogue::LoadDefault();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // unloaded catalogue.
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        catalogue = std::move(loaded.value());
    }
    // ASSERT macros return without a value and cannot be used in a function that returns one. An
    // unreadable fixture is therefore recorded as a failure by name, and the checker goes on with
    // an empty document.
    std::vector<CheckProblem> CheckFixture(const std::string& name) {
        auto text = Engine::Resources::ReadFile(kBroken / name);
        EXPECT_TRUE(text.has_value()) << name;
        return CheckLevels(catalogue).CheckText(text.value_or(""), name);
    }
    // Members are built in this order and destroyed in reverse, so the world exists for the
    // catalogue's whole life.
    Engine::World world{1};
    App::PrototypeCatalogue catalogue;
};

struct Expected {
    int line;
    Severity severity;
    std::string message;
};

// The ASSERT returns from this helper only. A caller looping over cases goes on to the next
// document after a wrong count, so one run shows every document that differs.
void ExpectProblems(const std::vector<CheckProblem>& problems, const std::vector<Expected>& expected,
                    const std::string& file) {
    std::string all;
    for (const auto& p : problems) all += "\n  " + std::to_string(p.line) + ": " + p.message;
    ASSERT_EQ(problems.size(), expected.size()) << file << all;
    for (size_t i = 0; i < expected.size(); ++i) {
        // The name handed to CheckText must come back in each problem, even when the text never
        // came from a file of that name.
        EXPECT_EQ(problems[i].file, file);
        EXPECT_EQ(problems[i].line, expected[i].line) << file << ": " << problems[i].message;
        EXPECT_EQ(problems[i].severity, expected[i].severity) << file << ": " << problems[i].message;
        EXPECT_EQ(problems[i].message, expected[i].message) << file;
    }
}

TEST_F(CheckLevelsTest, NamesEachProblemOfEachBrokenDocument) {
    const std::string int2Tail = " to int2 format. It must have next format: (int,int)";
    // Messages are matched letter for letter, so rewording one in the checker means changing it
    // here. Cells count from 0: in a 6x6 field the last index is 5, which puts (6, 2) outside, and
    // a 2x2 "Shell" at (5, 5) would also need column and row 6. Of the thresholds 300, 200, 200
    // neither step rises, and the size (3, 14) breaks the limits at both ends.
    const std::pair<std::string, std::vector<Expected>> cases[] = {
        {"not-xml.xml", {{5, Severity::Error, "the XML does not parse: Start-end tags mismatch"}}},
        {"missing-parts.xml",
         {{1, Severity::Error, "<level> has no \"star3\" attribute"},
          {1, Severity::Error, "<level> has no \"moves\" attribute"},
          {1, Severity::Error, "<level> has no <extensions> element"},
          {6, Severity::Error, "<c> has no \"type\" attribute"}}},
        {"bad-numbers.xml",
         {{1, Severity::Error, "\"number\" of <level>: \"three\" is not an integer"},
          {1, Severity::Error, "\"size\" of <level>: Can't to parse \"6x6\"" + int2Tail},
          {3, Severity::Error, "\"value\" of <param>: \"1,5\" is not a number"},
          {8, Severity::Error, "\"position\" of <slot>: Can't to parse \"(0; 5)\"" + int2Tail}}},
        {"unknown-names.xml",
         {{1, Severity::Error, "rule \"MatchFourRule\" is not a registered prototype"},
          {1, Severity::Error, "bonus \"Ice\" is a block prototype, not a bonus"},
          {1, Severity::Error, "chip physic \"FloatyPhysic\" is not a registered prototype"},
          {4, Severity::Error, "goal \"CollectUnicorns\" is not a registered prototype"},
          {7, Severity::Error, "extension \"Fence\" is not a registered prototype"},
          {13, Severity::Error, "content \"Lava\" is not a registered prototype"}}},
        {"misplaced-cells.xml",
         {{10, Severity::Error, "two cells at (0, 5) (the first on line 6)"},
          {13, Severity::Error, "cell (6, 2) is outside the 6x6 field"},
          {21, Severity::Error,
           "multi-cell \"Shell\" at (5, 5) covers 2x2 cells, reaching outside the field"},
          {24, Severity::Error, "multi-cell \"GummyBear\" at (1, 1) covers (2, 2), where there is no cell"}}},
        {"warnings-only.xml",
         {{1, Severity::Warning, "size (3, 14) is outside the limits of 4 to 12 cells"},
          {1, Severity::Warning, "star thresholds 300, 200, 200 do not increase"},
          {1, Severity::Warning, "mask holds 7, which is not a chip colour"},
          {5, Severity::Warning, "no cell has a generator, so the field is never refilled"},
          {7, Severity::Warning, "content \"SimpleChip\" is a chip but is listed with type 1"}}},
        {"declared.xml",
         {{1, Severity::Warning,
           "the document does not open with its <level> tag, so the game parses all of it at start-up "
           "instead of "
           "the tag alone"}}},
    };
    for (const auto& [file, expected] : cases) ExpectProblems(CheckFixture(file), expected, file);
}

// The same document is checked twice with only the deep flag changed. Row 15 fits under a
// deepHeight of 20 when deep is 1, but lies outside the 6 rows of the size when deep is 0.
TEST_F(CheckLevelsTest, DeepLevelsAreCheckedAgainstTheirWholeHeight) {
    const std::string head =
        "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"1\" deepHeight=\"20\" color=\"4\" size=\"(6, "
        "6)\" "
        "star1=\"1\" star2=\"2\" star3=\"3\" moves=\"9\" path=\"\" ";
    // The cell holds a generator because a field without one draws a warning, and the first check
    // expects no problems at all.
    const std::string body =
        "><parameters/><goals/><extensions/><slots><slot position=\"(0, 15)\"><c name=\"Generator\" "
        "type=\"2\"/>"
        "</slot></slots></level>";
    CheckLevels check(catalogue);
    EXPECT_TRUE(check.CheckText(head + "deep=\"1\"" + body, "deep.xml").empty());
    ExpectProblems(check.CheckText(head + "deep=\"0\"" + body, "flat.xml"),
                   {{1, Severity::Error, "cell (0, 15) is outside the 6x6 field"}}, "flat.xml");
}

TEST_F(CheckLevelsTest, BlockersKeepTheirLayersInRangeLocksHaveAColourAndGoalsAskForWhatCanGo) {
    auto document = [](const std::string& goals, const std::string& cell) {
        return "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" "
               "color=\"4\" size=\"(6, 6)\" star1=\"1\" star2=\"2\" star3=\"3\" moves=\"9\" path=\"\">\n"
               "<parameters/><goals>" + goals + "</goals><extensions/><slots>\n"
               "<slot position=\"(0, 5)\"><c name=\"Generator\" type=\"2\"/>\n" + cell +
               "</slot></slots></level>";
    };
    const std::string collectIce = "<goal type=\"CollectIce\"><param name=\"count\" value=\"1\"/></goal>";
    // The layers sit on the edges of the range 1 to 3: 3 passes, while 4 and 0 are the nearest
    // values outside it. The lock's layer of 40 draws no complaint, only its missing colour does,
    // so that range does not hold for every blocker.
    const std::pair<std::string, std::vector<Expected>> cases[] = {
        {document(collectIce, "<c name=\"Glass\" type=\"2\"><p name=\"layer\" value=\"3\"/></c>"), {}},
        {document(collectIce, "<c name=\"Glass\" type=\"2\">\n<p name=\"layer\" value=\"4\"/></c>"),
         {{5, Severity::Error, "content \"Glass\" has layer 4; it takes 1 to 3"}}},
        {document(collectIce, "<c name=\"Sandwich\" type=\"1\">\n<p name=\"layer\" value=\"0\"/></c>"),
         {{5, Severity::Error, "content \"Sandwich\" has layer 0; it takes 1 to 3"}}},
        {document(collectIce, "<c name=\"LockBlock\" type=\"1\"><p name=\"layer\" value=\"40\"/></c>"),
         {{4, Severity::Warning, "lock \"LockBlock\" has no chip colour, so no match ever reaches it"}}},
        {document("<goal type=\"CollectUndeadBlocker\"><param name=\"count\" value=\"1\"/></goal>", ""),
         {{2, Severity::Error, "goal \"CollectUndeadBlocker\" asks for \"UndeadBlocker\", which is never destroyed"}}},
    };
    for (const auto& [text, expected] : cases)
        ExpectProblems(CheckLevels(catalogue).CheckText(text, "blockers.xml"), expected, "blockers.xml");
}

TEST_F(CheckLevelsTest, EveryShippedLevelIsClean) {
    auto summary = CheckLevels(catalogue).CheckPaths({Engine::Resources::DefaultRoot() / "levels"});
    ASSERT_TRUE(summary.ok()) << summary.error();
    // Keeps the test from passing on an empty or nearly empty folder, which would have no problems
    // either.
    EXPECT_GE(summary.value().levels, 20);
    // The whole report is compared, so a single problem line in front of the totals is enough to
    // fail and is printed with the difference.
    EXPECT_EQ(App::CheckReport::Text(summary.value()),
              std::to_string(summary.value().levels) + " levels, 0 errors, 0 warnings\n");
}

// The totals are the sums of the table above: errors 1 + 4 + 4 + 6 + 4 = 19 and warnings 5 + 1 =
// 6, over 7 documents.
TEST_F(CheckLevelsTest, AFolderIsCheckedFileByFileAndAMissingPathIsAnError) {
    auto summary = CheckLevels(catalogue).CheckPaths({kBroken});
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary.value().levels, 7);
    EXPECT_EQ(summary.value().errors, 19);
    EXPECT_EQ(summary.value().warnings, 6);
    // One missing path fails the whole call, even though the folder beside it can be checked.
    auto missing = CheckLevels(catalogue).CheckPaths({kBroken, kBroken / "nothing-here.xml"});
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("nothing-here.xml: no such file or directory"), std::string::npos);
}

TEST(CheckReportTest, WritesLinesAndJson) {
    // Filled in by hand, as no checker runs here. Counts of one bring out the singular "1 level, 1
    // error, 1 warning".
    CheckLevels::Summary summary;
    summary.levels = 1;
    summary.errors = 1;
    summary.warnings = 1;
    // The messages hold a quote, a tab and a backslash: the text form must leave them as they are,
    // the JSON form must escape each.
    summary.problems = {{"a.xml", 3, Severity::Error, "rule \"X\" is not a registered prototype"},
                        {"a.xml", 4, Severity::Warning, "tab\there\\"}};
    EXPECT_EQ(App::CheckReport::Text(summary),
              "a.xml:3: error: rule \"X\" is not a registered prototype\n"
              "a.xml:4: warning: tab\there\\\n"
              "1 level, 1 error, 1 warning\n");
    EXPECT_EQ(
        App::CheckReport::Json(summary),
        "[\n"
        "  {\"file\": \"a.xml\", \"line\": 3, \"severity\": \"error\", \"message\": \"rule \\\"X\\\" is not "
        "a "
        "registered prototype\"},\n"
        "  {\"file\": \"a.xml\", \"line\": 4, \"severity\": \"warning\", \"message\": \"tab\\there\\\\\"}\n"
        "]\n");
    EXPECT_EQ(App::CheckReport::Json({}), "[]\n");
    // A control character with no short escape takes the four-digit form, and JsonString adds the
    // surrounding quotes itself.
    EXPECT_EQ(App::CheckReport::JsonString(std::string("\x01", 1)), "\"\\u0001\"");
}

// The program itself, as a designer runs it.
struct ProgramRun {
    // Exit codes run from 0 to 255, so -1 cannot be mistaken for one. It remains when the pipe
    // does not open and is set when the command does not exit normally.
    int status = -1;
    std::string out;
};

// The arguments go to the shell as written, so a caller must quote whatever the shell would split
// or expand.
ProgramRun RunKestrov(const std::string& arguments) {
    ProgramRun run;
    // Dropping stderr leaves only the report in the output, which the JSON test parses as a whole.
    const std::string command = std::string(KESTROV_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    // The pipe is read to its end before pclose; closing it earlier could break the program's
    // writing and change its status.
    size_t read;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), read);
    const int status = pclose(pipe);
    // pclose gives a wait status, not an exit code, and WEXITSTATUS has a meaning only after a
    // normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CheckCommandTest, TheShippedLevelsPass) {
    ProgramRun run = RunKestrov("check " + (Engine::Resources::DefaultRoot() / "levels").string());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(" levels, 0 errors, 0 warnings\n"), std::string::npos) << run.out;
    // The bare run inherits the working directory and environment of the test process, and these
    // must lead it to levels that give the same output as the named folder.
    ProgramRun byDefault = RunKestrov("check");
    EXPECT_EQ(byDefault.status, 0) << byDefault.out;
    EXPECT_EQ(byDefault.out, run.out);
}

// A bare `kestrov check` checks the content of the folder the designer stands in: KESTROV_CONTENT
// first, else the working directory's content/, else the installed one; it says which on stderr.
TEST(CheckCommandTest, ABareCheckReadsTheWorkingCopyItIsRunIn) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path copy = fs::temp_directory_path() / ("kestrov-working-copy-" + std::to_string(::getpid()));
    fs::remove_all(copy);
    fs::create_directories(copy / "content" / "levels");
    // Has no content/ of its own, so a run from here must fall back to the installed content.
    fs::create_directories(copy / "elsewhere");
    fs::copy_file(fs::path(KESTROV_CONTENT_DIR) / "prototypes.xml", copy / "content" / "prototypes.xml");
    // A document with errors under a name of its own: if the copy is read, "099.xml:" shows up in
    // the output and the exit status is 1.
    fs::copy_file(kBroken / "unknown-names.xml", copy / "content" / "levels" / "099.xml");
    struct Case {
        std::string where;        // Working directory.
        std::string environment;  // KESTROV_CONTENT, "" for none.
        int status;
        std::string source;       // Named on stderr.
        bool namesTheDraft;
    };
    // The second case starts in the same folder as the first, yet must pass without naming the
    // draft, which shows that the variable wins over the working directory.
    const std::vector<Case> cases = {
        {copy.string(), "", 1, "(from the working directory)", true},
        {copy.string(), KESTROV_CONTENT_DIR, 0, "(from KESTROV_CONTENT)", false},
        {(copy / "elsewhere").string(), "", 0, "(from the installation)", false},
    };
    for (const Case& c : cases) {
        // With no value wanted, the variable is removed, since one inherited from the test's own
        // environment would be passed on and take precedence.
        const std::string environment =
            c.environment.empty() ? "env -u KESTROV_CONTENT" : "env KESTROV_CONTENT='" + c.environment + "'";
        // The cd happens inside the shell, so the test process keeps its own working directory.
        // Here stderr is joined to the output because the source is named there.
        const std::string command = "cd '" + c.where + "' && " + environment + " '" + KESTROV_BINARY + "' check 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::array<char, 4096> buffer;
        size_t read;
        while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), read);
        const int status = pclose(pipe);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.where << "\n" << out;
        EXPECT_NE(out.find(c.source), std::string::npos) << out;
        EXPECT_EQ(out.find("099.xml:") != std::string::npos, c.namesTheDraft) << out;
    }
    fs::remove_all(copy);
}

TEST(CheckCommandTest, BrokenDocumentsAreNamedOneProblemPerLineAndFail) {
    ProgramRun run = RunKestrov("check " + kBroken.string());
    EXPECT_EQ(run.status, 1);
    // The colon after each path ties the match to a problem line, so all seven documents must
    // report at least one problem.
    for (const char* file : {"declared.xml", "not-xml.xml", "missing-parts.xml", "bad-numbers.xml",
                             "unknown-names.xml", "misplaced-cells.xml", "warnings-only.xml"})
        EXPECT_NE(run.out.find((kBroken / file).string() + ":"), std::string::npos) << file << "\n"
                                                                                    << run.out;
    EXPECT_NE(run.out.find((kBroken / "misplaced-cells.xml").string() + ":10: error: two cells at (0, 5)"),
              std::string::npos);
    EXPECT_NE(run.out.find((kBroken / "warnings-only.xml").string() + ":5: warning: no cell has a generator"),
              std::string::npos);
    // The totals must be the very last line, after all the problems.
    EXPECT_TRUE(run.out.ends_with("7 levels, 19 errors, 6 warnings\n")) << run.out;
}

TEST(CheckCommandTest, WarningsAloneDoNotFailAndJsonListsTheSame) {
    ProgramRun text = RunKestrov("check " + (kBroken / "warnings-only.xml").string());
    EXPECT_EQ(text.status, 0);
    ProgramRun json = RunKestrov("check --json " + (kBroken / "warnings-only.xml").string());
    EXPECT_EQ(json.status, 0);
    auto parsed = Kit::JSONUtility::Read(json.out);
    ASSERT_TRUE(parsed.ok()) << parsed.error() << "\n" << json.out;
    const auto& list = parsed.value();
    ASSERT_TRUE(list.IsList());
    // Stops the test on any other count, so that the loop below can index 0 to 4.
    ASSERT_EQ(list.AsList().size(), 5u) << json.out;
    // The same problems, in the same order, as the text form.
    size_t from = 0;
    for (size_t i = 0; i < 5; ++i) {
        const auto& problem = list.At(i);
        EXPECT_EQ(problem.Get("file").AsString(), (kBroken / "warnings-only.xml").string());
        EXPECT_EQ(problem.Get("severity").AsString(), "warning");
        // Rebuilds the text form's line from the JSON fields, so the two outputs are checked
        // against each other and not against a third copy of the messages.
        const std::string line = problem.Get("file").AsString() + ":" +
                                 std::to_string(problem.Get("line").AsInt()) +
                                 ": warning: " + problem.Get("message").AsString() + "\n";
        // Searching from the end of the previous match checks the order too: a line that appears
        // only earlier in the text is not found.
        const size_t at = text.out.find(line, from);
        EXPECT_NE(at, std::string::npos) << line;
        // After a miss the position stays put, so one missing line does not make the following
        // ones fail as well.
        from = at == std::string::npos ? from : at + line.size();
    }
    EXPECT_EQ(RunKestrov("check --json " + kBroken.string()).status, 1);
}

// Status 2 means the check could not be carried out, because of a missing path, an unknown flag or
// a prototypes file that is not there. Status 1 is left for documents with errors.
TEST(CheckCommandTest, BadUsageExitsWithTwo) {
    EXPECT_EQ(RunKestrov("check " + (kBroken / "no-such-file.xml").string()).status, 2);
    EXPECT_EQ(RunKestrov("check --no-such-flag").status, 2);
    EXPECT_EQ(RunKestrov("check --prototypes /nonexistent/prototypes.xml").status, 2);
}

}  // namespace

TEST_F(CheckLevelsTest, TheGrayBombsBelongToClickLevelsOnly) {
    auto level = [](const std::string& rule) {
        return "<level type=\"" + rule +
               "\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" color=\"4\" r_colors=\"1\" "
               "size=\"(4, 4)\" "
               "star1=\"1\" star2=\"2\" star3=\"3\" moves=\"5\" path=\"\" physic=\"\" mask=\"\">\n"
               "<parameters/><goals/><extensions/><slots>\n"
               "<slot position=\"(0, 0)\"><c name=\"GrayBomb\" type=\"0\"/><c name=\"Generator\" "
               "type=\"2\"/></slot>\n"
               "<slot position=\"(1, 0)\"><c name=\"SimpleChip\" type=\"0\"/><c name=\"Generator\" "
               "type=\"2\"/></slot>\n"
               "<slot position=\"(2, 0)\"><c name=\"SimpleChip\" type=\"0\"/><c name=\"Generator\" "
               "type=\"2\"/></slot>\n"
               "<slot position=\"(3, 0)\"><c name=\"SimpleChip\" type=\"0\"/><c name=\"Generator\" "
               "type=\"2\"/></slot>\n"
               "</slots><bigObjects/></level>\n";
    };
    EXPECT_TRUE(CheckLevels(catalogue).CheckText(level("MatchClickRule"), "click.xml").empty());
    ExpectProblems(CheckLevels(catalogue).CheckText(level("MatchThreeSwapRule"), "swap.xml"),
                   {{3, Severity::Error,
                     "content \"GrayBomb\" is a bomb of the click rule only, not of \"MatchThreeSwapRule\""}},
                   "swap.xml");
}
