// Bad input for every program: level documents beyond the limits every reader keeps, extreme
// coordinates, flags out of range or of the wrong kind, files that never end, and names of
// prototypes this build cannot make. Each gets a clear error naming what was wrong; nothing crashes
// or runs forever.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CommandRun.h"
#include "BuildPaths.h"
#include "app/CheckLevels.h"
#include "app/PlayScript.h"
#include "app/PrototypeCatalogue.h"
#include "engine/TempFolder.h"
#include "level/LevelDesign.h"
#include "level/LevelLimits.h"
#include "level/LineIndex.h"

namespace Kestrov::App {
namespace {

using Engine::Testing::TempFolder;

using Outcome = Kestrov::Testing::CommandRun;

// Runs the built program through the shell and returns its exit code and output. The time limit
// turns a program that never ends into a wrong exit code instead of a hanging test, and 2>&1 lets
// the callers search error messages and normal output together. The arguments and environment are
// pasted in unquoted so that the shell splits them into words; a path with a space in it would
// fall apart.
Outcome RunProgram(const std::string& arguments, const std::string& environment = "") {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY KESTROV_NTP_SERVERS=127.0.0.1:9 " +
                                environment + " timeout 60 '" + KESTROV_BINARY + "' " + arguments + " 2>&1";
    return Kestrov::Testing::RunCommandLine(command);
}

// A small sound level; `root` adds or replaces attributes of <level>, `cells` are extra <slot>s.
std::string Level(const std::string& size = "(4, 4)", const std::string& cells = "",
                  const std::string& extra = "") {
    // The sixteen cells are the same whatever size says, so a case can claim another field size
    // without changing anything else. The row y = 3 also gets a generator.
    std::string slots;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) +
                     ")\"><c name=\"SimpleChip\" type=\"0\" />" +
                     (y == 3 ? "<c name=\"Generator\" type=\"2\" />" : "") + "</slot>\n";
    return "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" "
           "color=\"4\" "
           "size=\"" +
           size + "\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"5\" path=\"\"" + extra +
           ">\n<parameters />\n<goals />\n<extensions />\n<slots>\n" + slots + cells + "</slots>\n</level>\n";
}

// Changes the first occurrence only. If the text is not found, the test fails but goes on with the
// document unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The twenty levels used below exceed the limit of 16 on their own, before the elements around
// them are counted.
std::string Nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += "<p>";
        close += "</p>";
    }
    return "<slot position=\"(9, 9)\">" + open + close + "</slot>\n";
}

// One document that breaks a limit, with the text that both the parser's and the checker's error
// must contain.
struct LimitCase {
    const char* name;
    std::string document;
    const char* message;  // A part of the error every program gives.
};

std::vector<LimitCase> LimitCases() {
    std::string manyContents = "<slot position=\"(3, 3)\">";
    // One content more than allowed. The base document already has a slot at (3, 3) with two
    // contents, yet the expected message says 17 and not 19: the limit counts the contents of one
    // slot element.
    for (int i = 0; i < Level::LevelLimits::maxContentsPerCell + 1; ++i)
        manyContents += "<c name=\"Ice\" type=\"1\"/>";
    manyContents += "</slot>";
    // The sizes also probe the arithmetic: 65536 times 65536 is 2 to the power of 32, which does
    // not fit in 32 bits, and the extreme coordinates leave no room for adding or negating. A
    // width of 1500 with height 6 exceeds the cell count too, but the message must name the width.
    return {
        {"a huge field", Level("(65536, 65536)"), "(65536, 65536) is beyond the limit of 4000 cells"},
        {"a field too wide", Level("(1500, 6)"), "width 1500 is outside 1 to 1000 cells"},
        {"no width", Level("(0, 6)"), "width 0 is outside 1 to 1000"},
        {"the lowest integer as a width", Level("(-2147483648, 6)"), "is beyond the limit of 4000 cells"},
        {"a cell at the highest integer", Level("(4, 4)", "<slot position=\"(2147483647, 0)\" />"),
         "(2147483647, 0) is beyond the limit"},
        {"a multi-cell object at the lowest integer",
         Replace(Level(), "</level>",
                 "<bigObjects><bigObject position=\"(0, -2147483648)\"><c name=\"GummyBear\" type=\"2\" />"
                 "</bigObject></bigObjects></level>"),
         "(0, -2147483648) is beyond the limit"},
        {"a deep level too deep",
         Replace(Level(), "deep=\"0\" deepHeight=\"12\"", "deep=\"1\" deepHeight=\"5000\""),
         "deepHeight 5000 is outside 1 to 1000"},
        {"too many contents in a cell", Level("(4, 4)", manyContents),
         "17 contents, more than the limit of 16"},
        {"nested too deep", Level("(4, 4)", Nested(20)), "more than the limit of 16"},
        {"a 10 kB attribute", Replace(Level(), "path=\"\"", "path=\"" + std::string(10000, 'x') + "\""),
         "\"path\" of <level> is 10000 bytes long, more than the limit of 4096"},
        {"two roots", Level() + "<level />", "a second root element <level>; a level document has one"},
    };
}

TEST(LevelLimits, EveryReaderRefusesADocumentBeyondTheLimitsWithTheSameMessage) {
    auto catalogue = PrototypeCatalogue::LoadFile(std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml");
    ASSERT_TRUE(catalogue) << catalogue.error();
    const CheckLevels checker(catalogue.value());
    // The sound document itself reads and checks clean.
    ASSERT_TRUE(Level::LevelDesign::Parse(Level())) << Level::LevelDesign::Parse(Level()).error();
    for (const auto& c : LimitCases()) {
        SCOPED_TRACE(c.name);
        // The game and the simulator load through Parse.
        auto parsed = Level::LevelDesign::Parse(c.document);
        // Stops the whole test, since there is no error to read from a document that loaded.
        ASSERT_FALSE(parsed) << "the document loaded";
        EXPECT_NE(parsed.error().find(c.message), std::string::npos) << parsed.error();
        // The error may not repeat the oversized input; the 10000 byte attribute would break this
        // bound.
        EXPECT_LT(parsed.error().size(), 500u);
        // The checker reports it as an error.
        const auto problems = checker.CheckText(c.document, "doc.xml");
        // The checker may list other problems of the same document as well, so it is enough that
        // one of them has the text and counts as an error; a warning does not.
        bool found = false;
        for (const auto& problem : problems) {
            EXPECT_LE(problem.message.size(), Level::LevelXmlReader::maxMessage + 3)
                << problem.message.substr(0, 200);
            if (problem.severity == CheckProblem::Severity::Error &&
                problem.message.find(c.message) != std::string::npos)
                found = true;
        }
        EXPECT_TRUE(found) << "the checker did not report it";
    }
}

TEST(LevelLimits, ADocumentLargerThanTheFileLimitIsRefusedBeforeItIsParsed) {
    std::string huge = Level();
    // The padding is spaces between elements, so the document stays well formed and its size is
    // the only reason to refuse it. It exceeds the limit by the length of the sound level.
    huge.insert(huge.find("</slots>"), std::string(Level::LevelLimits::maxFileBytes, ' '));
    auto parsed = Level::LevelDesign::Parse(huge);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find("more than the limit of 33554432"), std::string::npos) << parsed.error();
}

TEST(LineIndex, GivesTheLineOfEveryOffset) {
    const Level::LineIndex lines("ab\ncd\n\nef");
    const std::pair<int, int> cases[] = {{-1, 1}, {0, 1}, {2, 1}, {3, 2}, {5, 2}, {6, 3}, {7, 4}, {100, 4}};
    for (auto [offset, line] : cases) EXPECT_EQ(lines.LineAt(offset), line) << "offset " << offset;
    EXPECT_EQ(Level::LineIndex("").LineAt(0), 1);
}

TEST(CheckLevels, ProblemsFarIntoALargeDocumentCarryTheirOwnLines) {
    auto catalogue = PrototypeCatalogue::LoadFile(std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml");
    ASSERT_TRUE(catalogue);
    std::string cells;
    // One slot per line, at x = 100 to 2099, all of them outside the 4x4 field.
    for (int i = 0; i < 2000; ++i) cells += "<slot position=\"(" + std::to_string(100 + i) + ", 0)\" />\n";
    const std::string document = Level("(4, 4)", cells);
    const auto problems = CheckLevels(catalogue.value()).CheckText(document, "doc.xml");
    const int firstLine =
        Level::LineIndex(document).LineAt(static_cast<std::ptrdiff_t>(document.find("(100, 0)")));
    int outside = 0;
    for (const auto& problem : problems) {
        if (problem.message.find("is outside the 4x4 field") == std::string::npos) continue;
        // The count so far is also the distance from the first bad line, so the problems must come
        // in document order and once per slot: the third one belongs on firstLine + 2.
        EXPECT_EQ(problem.line, firstLine + outside) << problem.message;
        ++outside;
    }
    EXPECT_EQ(outside, 2000);
}

TEST(BadFlags, AreRefusedWithAMessageNamingTheFlagOrTheFile) {
    TempFolder folder;
    const auto level = folder.Write("level.xml", Level());
    struct Case {
        const char* name;
        std::string arguments;
        int code;
        const char* says;
    };
    // The exit code is 2 when the value of a flag is refused, and 1 when a file given as a plain
    // argument to sim or check cannot be read.
    const Case cases[] = {
        {"a step that is not a number", "sim " + level.string() + " --runs 1 --step nan", 2, "--step"},
        {"a step too large", "sim " + level.string() + " --runs 1 --step 5", 2, "--step"},
        {"a replay that is a folder", "sim --replay " + folder.path().string(), 2, "--replay"},
        {"a report into a missing folder", "sim " + level.string() + " --runs 1 --json /nonexistent/r.json",
         2, "the folder /nonexistent does not exist"},
        {"a level document that never ends", "sim /dev/zero --runs 1", 1,
         "/dev/zero: is a device, not a file"},
        {"a script that never ends", "play --headless --input-script /dev/zero", 2,
         "/dev/zero: is a device, not a file"},
        {"a script that is a folder", "play --headless --input-script " + folder.path().string(), 2,
         "is a folder, not a file"},
        {"level 0", "play --headless --frames 5 --level 0", 2, "--level"},
        {"level -1", "play --headless --frames 5 --level -1", 2, "--level"},
        {"a level the game does not have", "play --headless --frames 200 --level 99999", 2,
         "--level 99999: there is no such level"},
        {"no frames", "play --headless --frames 0", 2, "--frames"},
        {"screenshots into a file", "play --headless --frames 5 --screenshots " + level.string(), 2,
         "is not a folder"},
        {"checking a device", "check /dev/null", 1, "/dev/null: is a device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data folder points into the temporary folder, so that the runs neither read nor
        // change the user's own saved data.
        const Outcome outcome = RunProgram(c.arguments, "XDG_DATA_HOME=" + folder.path().string());
        EXPECT_EQ(outcome.code, c.code) << outcome.output;
        EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
    }
}

TEST(PlayScript, AByteOrderMarkIsNotPartOfTheFirstCommand) {
    // The mark is the three bytes of UTF-8's byte order mark. If it stayed in the text, the first
    // command would not be recognised as wait.
    auto script = PlayScript::Parse("\xEF\xBB\xBFwait 3\nquit\n", "marked.txt");
    ASSERT_TRUE(script) << script.error();
    // The literal is split because a hex escape takes in every hex digit after it: the b of bogus
    // would become part of \xBF.
    auto unmarked = PlayScript::Parse(
        "\xEF\xBB\xBF"
        "bogus 3\n",
        "marked.txt");
    ASSERT_FALSE(unmarked);
    // The quotes belong to the search: they show that the reported name starts with b and not with
    // the mark.
    EXPECT_NE(unmarked.error().find("\"bogus\""), std::string::npos) << unmarked.error();
}

// A typo in a content name: the checker's error, the simulator's level error, the game's message.
TEST(UnknownNames, AreAnErrorForEveryProgram) {
    TempFolder folder;
    std::string document = Level();
    // Only the first content is renamed, the one at (0, 0). Checker and simulator must both point
    // to it, one by line and the other by cell.
    document.replace(document.find("SimpleChip"), 10, "SimpleChUp");
    const auto level = folder.Write("typo.xml", document);

    const Outcome check = RunProgram("check " + level.string());
    EXPECT_EQ(check.code, 1) << check.output;
    EXPECT_NE(check.output.find("typo.xml:6: error: content \"SimpleChUp\" is not a registered prototype"),
              std::string::npos)
        << check.output;

    const Outcome sim = RunProgram("sim " + level.string() + " --runs 2 --threads 1");
    EXPECT_EQ(sim.code, 1) << sim.output;
    EXPECT_NE(sim.output.find("content at (0, 0) \"SimpleChUp\" is not a prototype of this build"),
              std::string::npos)
        << sim.output;

    // The game, over a copy of the content whose first level has the typo.
    const auto content = folder / "content";
    // Works on a copy because the level file is overwritten below, and the other tests read the
    // original folder.
    std::filesystem::copy(KESTROV_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::string first = TempFolder::Read(content / "levels/001.xml");
    first.replace(first.find("\"SimpleChip\""), 12, "\"SimpleChUp\"");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the program starts.
    std::ofstream(content / "levels/001.xml", std::ios::binary | std::ios::trunc) << first;
    // Its popup opens; Play tells the player why the level cannot start and leads back to the list.
    const auto script = folder / "script.txt";
    std::ofstream(script) << "wait-until page LevelSelectedPopup 120\nwait 30\nclick 270 612\nwait 30\n"
                             "report question\nreport page\nquit\n";
    const Outcome play =
        RunProgram("play --headless --level 1 --input-script " + script.string(),
                   "KESTROV_CONTENT=" + content.string() + " XDG_DATA_HOME=" + folder.path().string());
    // A level that cannot be played is no failure of the program: the script runs to its quit and
    // the exit code is 0.
    EXPECT_EQ(play.code, 0) << play.output;
    EXPECT_NE(
        play.output.find("Level 1 cannot be played: content at (0, 5) \"SimpleChUp\" is not a prototype"),
        std::string::npos)
        << play.output;
    EXPECT_NE(play.output.find("question Not playable yet | Level 1 cannot be played:"), std::string::npos)
        << play.output;
    // The script reports the page after clicking Play, so the field showing up here would mean
    // that the broken level had started.
    EXPECT_EQ(play.output.find("page Field"), std::string::npos) << play.output;
}

}  // namespace
}  // namespace Kestrov::App
