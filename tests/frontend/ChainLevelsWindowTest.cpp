// The later chain levels in a real window on a virtual display (xvfb-run): each is opened with
// --level, a chain of three touching chips of one colour is dragged through with the mouse, and the
// release spends exactly one move and scores; while the chain is drawn the line in its colour joins
// its first two cells and the level's blockers still show. Skipped without the window front end or
// Xvfb.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "frontend/WindowPlayThrough.h"

namespace {

using namespace Kestrov::WindowTesting;

struct ChainLevelCase {
    int level;
    int moves;   // Moves at the start.
    int blocks;  // Cells the board shows as blocks ("B") at the start: locks and ice.
};

class ChainLevelsWindowTest : public ::testing::TestWithParam<ChainLevelCase> {
protected:
    void SetUp() override {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
        GTEST_SKIP()
            << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
        dir = fs::temp_directory_path() /
              ("kestrov-chain-levels-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam().level));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // The level from its popup and booster menu to the waiting field, then `script`; the exit code.
    int Play(const std::string& script) {
        std::ofstream(dir / "input.txt") << "wait-until page LevelSelectedPopup 200\nwait 30\nclick 270 612\n"
                                            "wait-until page BoostersMenu 300\nwait 30\nclick 270 612\n"
                                            "wait-until mode 1 900\nwait 30\nreport field\n"
                                         << script << "quit\n";
        return PlayInWindow(dir, "--seed 7 --level " + std::to_string(GetParam().level), KESTROV_CONTENT_DIR,
                            KESTROV_BINARY);
    }
    std::string Output() const {
        std::ifstream in(dir / "output.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static Board Field(const std::string& output) {
        Board board;
        std::istringstream(Reported(output, "field")) >> board.columns >> board.rows >> board.cell >> board.x0 >>
            board.y0;
        return board;
    }
    // Every value a script reported under `name`, in order.
    static std::vector<std::string> AllReported(const std::string& output, const std::string& name) {
        std::vector<std::string> values;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(name + " ", 0) == 0) values.push_back(line.substr(name.size() + 1));
        return values;
    }

    fs::path dir;
};

TEST_P(ChainLevelsWindowTest, ADraggedChainOfThreeIsDrawnInItsColourAndSpendsOneMove) {
    const ChainLevelCase c = GetParam();
    ASSERT_EQ(Play("report board\nreport moves\nreport score\nreport page\n"), 0) << Output();
    const std::string first = Output();
    const Board board = Field(first);
    ASSERT_GT(board.cell, 10) << first;
    EXPECT_EQ(Reported(first, "page"), "Field") << first;
    EXPECT_EQ(std::atoi(Reported(first, "moves").c_str()), c.moves) << first;
    const std::string cells = Reported(first, "board");
    int blocks = 0;
    for (char cell : cells) blocks += cell == 'B';
    EXPECT_EQ(blocks, c.blocks) << "the level's locks and ice\n" << cells;
    std::vector<std::pair<int, int>> chain;
    ASSERT_TRUE(FindChainOfThree(cells, chain)) << cells;
    const int colour = [&] {
        std::vector<std::string> rows;
        std::istringstream split(cells);
        for (std::string row; std::getline(split, row, '/');) rows.push_back(row);
        return rows[rows.size() - 1 - static_cast<size_t>(chain[0].second)][static_cast<size_t>(chain[0].first)] - '0';
    }();

    // The same field again (same seed): press, move through the cells in small steps, a picture and
    // the moves while the chain is drawn, release, and the moves once the field waits again.
    std::ostringstream drag;
    drag << ChainDragScript(board, chain);
    drag << "wait 5\nscreenshot chain.bmp\nreport moves\n"
         << "release " << board.X(chain.back().first) << " " << board.Y(chain.back().second) << "\n"
         << "wait-until mode 1 600\nwait 10\nreport moves\nreport score\nreport page\n";
    ASSERT_EQ(Play("report board\n" + drag.str()), 0) << Output();
    const std::string played = Output();
    ASSERT_EQ(Reported(played, "board"), cells) << "the same field as the first run";
    const std::vector<std::string> moves = AllReported(played, "moves");
    ASSERT_EQ(moves.size(), 2u) << played;
    EXPECT_EQ(std::atoi(moves[0].c_str()), c.moves) << "drawing a chain spends nothing\n" << played;
    EXPECT_EQ(std::atoi(moves[1].c_str()), c.moves - 1) << "the released chain spent one move\n" << played;
    EXPECT_GT(std::atoi(Reported(played, "score").c_str()), std::atoi(Reported(first, "score").c_str()))
        << "the chain's chips were destroyed for points\n"
        << played;
    EXPECT_EQ(Reported(played, "page"), "Field") << "one chain neither wins nor loses the level";

    // An eighth of the way from the first cell to the second (the edge-on link on the cell) the
    // picture shows the line in the chain colour's screen colour.
    const uint32_t lineColours[] = {0xD91C00, 0x96E617, 0x0A69FC, 0xFFD600, 0xF217FA, 0xFF6300};
    ASSERT_GE(colour, 0);
    ASSERT_LT(colour, 6);
    const Bitmap drawn = Bitmap::Read(dir / "chain.bmp");
    ASSERT_EQ(drawn.width, 540) << played;
    const int mx =
        static_cast<int>(board.X(chain[0].first) + (board.X(chain[1].first) - board.X(chain[0].first)) / 8);
    const int my = static_cast<int>(board.Y(chain[0].second) +
                                    (board.Y(chain[1].second) - board.Y(chain[0].second)) / 8);
    EXPECT_TRUE(drawn.Near(mx, my, lineColours[colour], 30)) << "the line between the first two cells";
}

// Level 67: stones scattered (none is a block); 68: three rows of ice under the chips; 69: six locks
// in the bottom row and two rows of six ice.
INSTANTIATE_TEST_SUITE_P(Levels, ChainLevelsWindowTest,
                         testing::Values(ChainLevelCase{67, 11, 0}, ChainLevelCase{68, 22, 27},
                                         ChainLevelCase{69, 20, 18}),
                         [](const testing::TestParamInfo<ChainLevelCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
