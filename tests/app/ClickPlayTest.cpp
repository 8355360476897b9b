// The click rule in the game program: `kestrov play --headless` runs the real level session (the
// same pages, input pump and rule as the window), and scripted presses reach the rule as taps.

#include "CommandRun.h"
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/SimLevelList.h"

namespace fs = std::filesystem;

namespace {

// The catalogue number of the first shipped level of the click rule without a tutorial, 0 when there
// is none.
int FirstClickLevel() {
    auto levels = Kestrov::App::SimLevelList::Gather({}, fs::path(KESTROV_CONTENT_DIR) / "levels");
    if (!levels) return 0;
    for (const auto& level : levels.value())
        if (level.document.find("type=\"MatchClickRule\"") != std::string::npos &&
            level.document.find("type=\"Dialogue\"") == std::string::npos)
            return level.number;
    return 0;
}

class ClickPlay : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kestrov-click-play-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the level with the script after the commands that start it; the program's output.
    std::string Play(int level, const std::string& script) {
        const std::string start =
            "wait 90\nexpect-page LevelSelectedPopup\nclick 270 612\nwait 120\n"      // The popup's Play.
            "expect-page BoostersMenu\nclick 270 612\nwait 90\nexpect-page Field\n";  // The menu's Start.
        std::ofstream(dir / "input.txt") << start << script << "quit\n";
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + dir.string() +
                                    "' XDG_DATA_HOME='" + dir.string() + "' KESTROV_NTP_SERVERS=127.0.0.1:9 KESTROV_CONTENT='" +
                                    KESTROV_CONTENT_DIR + "' '" + KESTROV_BINARY +
                                    "' play --headless --seed 7 --level " + std::to_string(level) +
                                    " --input-script '" + (dir / "input.txt").string() + "' 2>&1";
        const Kestrov::Testing::CommandRun run = Kestrov::Testing::RunCommandLine(command);
        EXPECT_EQ(run.code, 0) << run.output;
        return run.output;
    }
    // The value of the last "NAME VALUE" report line.
    static std::string Reported(const std::string& output, const std::string& name) {
        std::istringstream lines(output);
        std::string line, value;
        while (std::getline(lines, line))
            if (line.rfind(name + " ", 0) == 0) value = line.substr(name.size() + 1);
        return value;
    }

    fs::path dir;
};

TEST_F(ClickPlay, TapsOnTheDrawnBoardSpendMovesAndADragDoesNot) {
    const int level = FirstClickLevel();
    ASSERT_GT(level, 0) << "no click level is shipped";
    std::istringstream field(Reported(Play(level, "report field\nreport moves\n"), "field"));
    int columns = 0, rows = 0;
    float cell = 0, x0 = 0, y0 = 0;  // Pixels: a cell's size, the bottom-left cell's centre.
    field >> columns >> rows >> cell >> x0 >> y0;
    ASSERT_GT(columns, 1) << "the board's place was not reported";
    auto at = [&](int x, int y) {
        return std::to_string(static_cast<int>(x0 + cell * x)) + " " +
               std::to_string(static_cast<int>(y0 - cell * y));
    };
    // A drag from the bottom-left cell onto its right neighbour, then a tap on every cell of the
    // two lowest rows (a tap resolves in under 45 frames): some of them touch a chip of their colour.
    std::string script = "report moves\npress " + at(0, 0) + "\nwait 2\nmove " + at(1, 0) +
                         "\nwait 2\nrelease " + at(1, 0) + "\nwait 60\nreport moves\n";
    for (int y = 0; y < std::min(rows, 2); ++y)
        for (int x = 0; x < columns; ++x) script += "click " + at(x, y) + "\nwait 45\n";
    script += "report moves\nreport score\n";
    const std::string output = Play(level, script);
    std::istringstream lines(output);
    std::vector<int> moves;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("moves ", 0) == 0) moves.push_back(std::stoi(line.substr(6)));
    ASSERT_EQ(moves.size(), 3u) << output;
    EXPECT_EQ(moves[1], moves[0]) << "the drag tapped nothing";
    EXPECT_LT(moves[2], moves[1]) << "no tap reached the rule";
    EXPECT_GT(std::stoi(Reported(output, "score")), 0);
}

}  // namespace
