// Levels a designer lays out cell by cell, played in the game program: `kestrov play --headless` on a
// working copy of the content (KESTROV_CONTENT) whose only level is the one under test, driven by a
// script. What stands on the field is read back through `report field`.

#include "CommandRun.h"
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A level of the swap rule from a picture, top row first. Each cell is one letter: R G B Y a chip of
// that colour, U a chip that matches every colour, N a chip without colour, r a red rocket, and a
// trailing '+' on a cell (written as the next character) puts ice over it. No generators: matched
// chips are not replaced, so nothing new comes in by chance.
std::string Level(const std::vector<std::string>& rows, const std::string& goals, int moves) {
    const int height = static_cast<int>(rows.size());
    std::vector<std::vector<std::string>> cells;
    for (const std::string& row : rows) {
        std::vector<std::string> line;
        for (char ch : row) {
            if (ch == '+' && !line.empty()) {
                line.back() += ch;
            } else {
                line.push_back(std::string(1, ch));
            }
        }
        cells.push_back(line);
    }
    const int width = static_cast<int>(cells.front().size());
    std::ostringstream out;
    out << "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" color=\"4\" "
           "r_colors=\"0\" size=\"("
        << width << ", " << height << ")\" star1=\"1\" star2=\"2\" star3=\"3\" moves=\"" << moves
        << "\" path=\"\">\n<parameters />\n<goals>" << goals << "</goals>\n<extensions />\n<slots>\n";
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const std::string& cell = cells[static_cast<size_t>(row)][static_cast<size_t>(x)];
            const int y = height - 1 - row;
            out << "<slot position=\"(" << x << ", " << y << ")\">";
            const char kind = cell[0];
            const std::string colors = "RGBY";
            if (kind == 'r') {
                out << "<c name=\"RocketChip\" type=\"0\"><p name=\"color\" color=\"0\" /></c>";
            } else {
                const int color = kind == 'U' ? 102 : kind == 'N' ? 101 : static_cast<int>(colors.find(kind));
                out << "<c name=\"SimpleChip\" type=\"0\"><p name=\"color\" color=\"" << color << "\" /></c>";
            }
            if (cell.size() > 1) out << "<c name=\"Ice\" type=\"1\" />";
            out << "</slot>\n";
        }
    out << "</slots>\n</level>\n";
    return out.str();
}

class DesignedLevelPlay : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kestrov-designed-play-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The shipped content but for its levels.
        const fs::path content = dir / "content";
        fs::create_directories(content / "levels");
        for (const auto& entry : fs::directory_iterator(KESTROV_CONTENT_DIR))
            if (entry.path().filename() != "levels")
                fs::create_symlink(entry.path(), content / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays the level with the script after the commands that start it; the program's output.
    std::string Play(const std::string& level, const std::string& script) {
        std::ofstream(dir / "content" / "levels" / "001.xml") << level;
        const std::string start =
            "wait 90\nexpect-page LevelSelectedPopup\nclick 270 612\nwait 120\n"      // The popup's Play.
            "expect-page BoostersMenu\nclick 270 612\nwait 90\nexpect-page Field\n";  // The menu's Start.
        std::ofstream(dir / "input.txt") << start << script << "quit\n";
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY KESTROV_NTP_SERVERS=127.0.0.1:9 HOME='" +
                                    dir.string() + "' XDG_DATA_HOME='" + dir.string() + "' KESTROV_CONTENT='" +
                                    (dir / "content").string() + "' '" + KESTROV_BINARY +
                                    "' play --headless --seed 7 --level 1 --input-script '" +
                                    (dir / "input.txt").string() + "' 2>&1";
        const Kestrov::Testing::CommandRun run = Kestrov::Testing::RunCommandLine(command);
        EXPECT_EQ(run.code, 0) << run.output;
        return run.output;
    }

    struct Board {
        int columns = 0, rows = 0;
        float cell = 0, x0 = 0, y0 = 0;  // Pixels: a cell's size, the bottom-left cell's centre.
        std::vector<std::string> picture;  // Top row first.
        char At(int x, int y) const {
            const int row = rows - 1 - y;
            if (row < 0 || row >= static_cast<int>(picture.size())) return '?';
            const std::string& line = picture[static_cast<size_t>(row)];
            return x >= 0 && x < static_cast<int>(line.size()) ? line[static_cast<size_t>(x)] : '?';
        }
        std::string Pixel(int x, int y) const {
            return std::to_string(static_cast<int>(x0 + cell * x)) + " " +
                   std::to_string(static_cast<int>(y0 - cell * y));
        }
    };
    // The `count`-th "report field" of the output (0: the first).
    static Board Field(const std::string& output, int count = 0) {
        Board board;
        std::istringstream lines(output);
        std::string line;
        int seen = -1;
        while (std::getline(lines, line)) {
            if (line.rfind("field ", 0) != 0 || ++seen != count) continue;
            std::istringstream head(line.substr(6));
            head >> board.columns >> board.rows >> board.cell >> board.x0 >> board.y0;
            for (int row = 0; row < board.rows && std::getline(lines, line); ++row) board.picture.push_back(line);
            break;
        }
        return board;
    }
    static std::string Swap(const Board& board, int x, int y, int toX, int toY) {
        return "press " + board.Pixel(x, y) + "\nwait 2\nmove " + board.Pixel(toX, toY) + "\nwait 2\nrelease " +
               board.Pixel(toX, toY) + "\n";
    }

    fs::path dir;
};

// Three colours, no two alike side by side, so nothing matches at the start.
const std::vector<std::string> kPlain = {
    "YGBYGB",  //
    "BYGBYG",  //
    "GBYGBY",  //
    "YGBYGB",  //
    "BYGBYG",  //
    "GBYGBY",  //
};

TEST_F(DesignedLevelPlay, PlacedWildcardAndColourlessChipsStayAsTheDesignerPutThem) {
    std::vector<std::string> rows = kPlain;
    rows[2][3] = 'U';  // Cell (3, 3).
    rows[5][0] = 'N';  // Cell (0, 0).
    const std::string goal = "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"99\" /></goal>";
    const Board board = Field(Play(Level(rows, goal, 10), "report field\n"));
    ASSERT_EQ(board.columns, 6) << "the field was not reported";
    ASSERT_EQ(board.picture.size(), 6u);
    EXPECT_EQ(board.At(3, 3), 'U') << board.picture[2];
    EXPECT_EQ(board.At(0, 0), '*') << board.picture[5];
    // The other chips keep their colours too (r_colors="0").
    EXPECT_EQ(board.At(0, 5), 'Y');
    EXPECT_EQ(board.At(5, 0), 'Y');
}

TEST_F(DesignedLevelPlay, ARocketSetOffByASquareFliesToTheIceTheGoalAsksFor) {
    // A red square is one swap away: the rocket at (0, 0), reds at (1, 0) and (0, 1), and the red at
    // (2, 1) swapped left onto (1, 1). The only ice is in the far corner, out of reach of the match.
    std::vector<std::string> rows = kPlain;
    rows[5][0] = 'r';
    rows[5][1] = 'R';
    rows[4][0] = 'R';
    rows[4][2] = 'R';
    rows[0] = "YGBYGB+";
    const std::string goal = "<goal type=\"CollectIce\"><param name=\"count\" value=\"1\" /></goal>";
    const std::string level = Level(rows, goal, 10);
    // First the board, to find the cells on the screen.
    const Board before = Field(Play(level, "report field\n"));
    ASSERT_EQ(before.columns, 6) << "the field was not reported";
    EXPECT_EQ(before.At(5, 5), '#') << "the ice is on the board";
    const std::string output = Play(level, Swap(before, 2, 1, 1, 1) + "wait 240\nreport moves\n");
    // Only the rocket reaches the corner: the goal is met by the one move, and the level is won.
    EXPECT_NE(output.find("page TargetIsReached\n"), std::string::npos) << output;
    EXPECT_NE(output.find("page YouWin\n"), std::string::npos) << output;
    EXPECT_NE(output.find("\nmoves 9\n"), std::string::npos) << "one move was spent\n" << output;
}

}  // namespace
