// The special chips and modifiers in a real window on a virtual display (xvfb-run): each level that
// brings one in is opened with --level, and its screenshot shows the content's picture on its cell
// (counted pixels of the picture's own colours, against a plain cell of the same field). A move on
// the river level carries every river loop's chips one cell along with its splash; water drowns
// chips after a move; dynamite left alone blows up. Skipped without the window front end or Xvfb.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "frontend/WindowBitmap.h"

namespace {

namespace fs = std::filesystem;

using Kestrov::FrontendTests::Bitmap;
using Kestrov::FrontendTests::Rgb;

// The field's place as `report field` gives it: columns, rows, a cell's pixels, the bottom-left
// cell's centre.
struct Board {
    int columns = 0, rows = 0;
    float cell = 0, x0 = 0, y0 = 0;
    float X(int column) const { return x0 + column * cell; }
    float Y(int row) const { return y0 - row * cell; }
    // Pixels of the cell close to a colour.
    int Count(const Bitmap& image, int column, int row, uint32_t colour, int tolerance = 30) const {
        int n = 0;
        const int half = static_cast<int>(cell / 2);
        for (int y = static_cast<int>(Y(row)) - half; y < static_cast<int>(Y(row)) + half; ++y)
            for (int x = static_cast<int>(X(column)) - half; x < static_cast<int>(X(column)) + half; ++x)
                n += image.Near(x, y, colour, tolerance);
        return n;
    }
    // The plain chip colour at a cell's centre (a little below it), or -1.
    int ChipColour(const Bitmap& image, int column, int row) const {
        static constexpr uint32_t colours[] = {0xE53935, 0x43A047, 0x1E88E5, 0xFDD835, 0x8E24AA, 0xFB8C00};
        for (int c = 0; c < 6; ++c)
            if (image.Near(static_cast<int>(X(column)), static_cast<int>(Y(row) + cell * 0.12f), colours[c],
                           30))
                return c;
        return -1;
    }
};

std::string Reported(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    std::string line, value;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0) value = line.substr(name.size() + 1);
    return value;
}

std::string FirstReported(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return "";
}

// How often `sound` started, in a `report sounds` line ("drop:2 land:23 match:7").
int Count(const std::string& sounds, const std::string& sound) {
    std::istringstream words(sounds);
    std::string word;
    while (words >> word)
        if (word.rfind(sound + ":", 0) == 0) return std::stoi(word.substr(sound.size() + 1));
    return 0;
}

// The values a `trace NAME` printed, in order ("moves 21 game 1.8 wall 2.2 frame 108" gives "21").
std::vector<std::string> Traced(const std::string& output, const std::string& name) {
    std::vector<std::string> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(name + " ", 0) != 0) continue;
        const size_t game = line.find(" game ");
        if (game == std::string::npos) continue;
        values.push_back(line.substr(name.size() + 1, game - name.size() - 1));
    }
    return values;
}

class ExtraChipsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
        GTEST_SKIP()
            << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
        dir = fs::temp_directory_path() / ("kestrov-extras-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Opens level `level` at start, plays its popup and booster menu through to the field, runs
    // `script` there; the exit code. The output is kept for `Output()`.
    int Play(int level, const std::string& script) {
        return Run(level,
                   "wait 90\nexpect-page LevelSelectedPopup\nclick 270 612\nwait 120\n"
                   "expect-page BoostersMenu\nclick 270 612\nwait 90\nexpect-page Field\n"
                   "report field\n" +
                       script,
                   "");
    }
    // Level `level` played by the automatic player `ai` ("best", "random") from the start, with
    // `script` run alongside.
    int PlayAI(int level, const std::string& ai, const std::string& script, int seed = 7) {
        return Run(level, script, " --ai " + ai, seed);
    }
    int Run(int level, const std::string& script, const std::string& flags, int seed = 7) {
        std::ofstream(dir / "input.txt") << script << "quit\n";
        std::ostringstream command;
        command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                   "KESTROV_NTP_SERVERS=127.0.0.1:9 "
                << "KESTROV_CONTENT='" << KESTROV_CONTENT_DIR << "' SDL_AUDIODRIVER=dummy HOME='"
                << dir.string() << "' XDG_DATA_HOME='" << dir.string() << "' "
                << "timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' '" << KESTROV_BINARY
                << "' play --size 540x960 --seed " << seed << " --level " << level << flags
                << " --input-script '" << (dir / "input.txt").string() << "' --screenshots '" << dir.string()
                << "' >'" << (dir / "output.txt").string() << "' 2>&1";
        for (int attempt = 0;; ++attempt) {
            const int status = std::system(command.str().c_str());
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            if ((code >= 0 && code <= 2) || attempt == 1) return code;
        }
    }
    std::string Output() const {
        std::ifstream in(dir / "output.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    Board Field() const {
        Board board;
        std::istringstream(Reported(Output(), "field")) >> board.columns >> board.rows >> board.cell >>
            board.x0 >> board.y0;
        return board;
    }

    fs::path dir;
};

struct Picture {
    const char* what;
    int column, row;            // The content's cell.
    uint32_t colour;            // A colour of its picture.
    int atLeast;                // Pixels of that colour on its cell.
    int plainColumn, plainRow;  // A cell of the same field without it.
};

struct LevelPictures {
    int level;
    std::vector<Picture> pictures;
};

class ExtraChipPictures : public ExtraChipsWindowTest, public ::testing::WithParamInterface<LevelPictures> {};

TEST_P(ExtraChipPictures, EachExtraContentIsDrawnOnItsCell) {
    const LevelPictures& c = GetParam();
    ASSERT_EQ(Play(c.level, "wait 30\nscreenshot field.bmp\n"), 0) << Output();
    const Bitmap image = Bitmap::Read(dir / "field.bmp");
    ASSERT_EQ(image.width, 540) << Output();
    const Board board = Field();
    ASSERT_GT(board.cell, 10) << Output();
    for (const Picture& p : c.pictures) {
        const int on = board.Count(image, p.column, p.row, p.colour);
        const int off = board.Count(image, p.plainColumn, p.plainRow, p.colour);
        EXPECT_GE(on, p.atLeast) << p.what << " on level " << c.level;
        EXPECT_LT(off, p.atLeast / 3 + 1) << p.what << ": a plain cell does not show it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ExtraChipPictures,
    ::testing::Values(LevelPictures{51, {{"stone", 2, 4, 0x8D8D8D, 300, 0, 0}}},
                      LevelPictures{53, {{"lava", 3, 4, 0x3E2723, 300, 0, 0}}},
                      LevelPictures{54, {{"life buoy's white bands", 2, 5, 0xFFFFFF, 100, 0, 0}}},
                      LevelPictures{55, {{"pearl's rim", 1, 5, 0xF3E5F5, 100, 0, 0}}},
                      LevelPictures{56,
                                    {{"ingredient", 3, 7, 0xA1887F, 200, 3, 6},
                                     {"ingredient holder's frame", 0, 0, 0x7C7265, 100, 0, 1}}},
                      LevelPictures{57,
                                    {{"dynamite's countdown digits", 2, 5, 0x263338, 150, 0, 0},
                                     {"dynamite's countdown badge", 2, 5, 0xFFFFFF, 40, 0, 0}}},
                      LevelPictures{58, {{"river's frame", 1, 5, 0x29B6F6, 200, 0, 0}}},
                      LevelPictures{59, {{"water's waves", 2, 4, 0xB3E5FC, 40, 0, 0}}},
                      LevelPictures{60,
                                    {{"teleport entry", 0, 0, 0xB388FF, 200, 0, 1},
                                     {"teleport exit under the ice", 4, 7, 0x69F0AE, 5, 4, 6}}}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(ExtraChipsWindowTest, AMoveCarriesEachRiverLoopsChipsOneCellAlong) {
    // Level 58's loops, each listed along its flow: (1, 5) (2, 5) (2, 4) (1, 4), and so on.
    const std::vector<std::vector<std::pair<int, int>>> loops{
        {{1, 5}, {2, 5}, {2, 4}, {1, 4}}, {{5, 5}, {6, 5}, {6, 4}, {5, 4}}, {{2, 2}, {3, 2}, {3, 1}, {2, 1}}};
    ASSERT_EQ(Play(58, "wait 30\nscreenshot before.bmp\n"), 0) << Output();
    const Board board = Field();
    ASSERT_EQ(board.columns, 8) << Output();
    const Bitmap before = Bitmap::Read(dir / "before.bmp");
    std::vector<std::vector<int>> colours;
    for (const auto& loop : loops) {
        colours.emplace_back();
        for (auto [c, r] : loop) colours.back().push_back(board.ChipColour(before, c, r));
    }
    // A swap that lines up three in the top three rows away from the loops' cells, so nothing the
    // match moves lies in a loop.
    auto inLoop = [&](int c, int r) {
        for (const auto& loop : loops)
            for (auto [lc, lr] : loop)
                if (lc == c && lr == r) return true;
        return false;
    };
    auto free = [&](int c, int r) { return c >= 0 && c < 8 && r >= 5 && r < 8 && !inLoop(c, r); };
    std::vector<int> grid(64, -1);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) grid[r * 8 + c] = board.ChipColour(before, c, r);
    auto line = [&](int c, int r) {
        const int colour = grid[r * 8 + c];
        if (colour < 0) return false;
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}})
            for (int start = -2; start <= 0; ++start) {
                bool all = true;
                for (int k = start; k < start + 3 && all; ++k)
                    all = free(c + dx * k, r + dy * k) && grid[(r + dy * k) * 8 + c + dx * k] == colour;
                if (all) return true;
            }
        return false;
    };
    std::ostringstream drag;
    bool found = false;
    for (int r = 5; r < 8 && !found; ++r)
        for (int c = 0; c < 8 && !found; ++c)
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (found || !free(c, r) || !free(c + dx, r + dy)) continue;
                std::swap(grid[r * 8 + c], grid[(r + dy) * 8 + c + dx]);
                found = line(c, r) || line(c + dx, r + dy);
                std::swap(grid[r * 8 + c], grid[(r + dy) * 8 + c + dx]);
                if (!found) continue;
                const float x = board.X(c), y = board.Y(r), tx = board.X(c + dx), ty = board.Y(r + dy);
                drag << "press " << x << " " << y << "\nwait 2\n";
                for (int i = 1; i <= 4; ++i)
                    drag << "move " << x + (tx - x) * i / 4 << " " << y + (ty - y) * i / 4 << "\nwait 1\n";
                drag << "release " << tx << " " << ty << "\n";
            }
    ASSERT_TRUE(found) << "no swap in the top rows away from the loops on this board";
    ASSERT_EQ(Play(58, "wait 30\nreport sounds\n" + drag.str() +
                           "wait 240\nreport moves\nscreenshot after.bmp\nreport sounds\n"),
              0)
        << Output();
    EXPECT_EQ(Reported(Output(), "moves"), "11") << Output();
    // The loops' flow sounds once ("Splash"), and not before the move.
    EXPECT_EQ(Count(FirstReported(Output(), "sounds"), "splash"), 0) << Output();
    EXPECT_EQ(Count(Reported(Output(), "sounds"), "splash"), 1) << Output();
    const Bitmap after = Bitmap::Read(dir / "after.bmp");
    // The boats of (1, 5) and (2, 2) ride on with their chips, to (2, 5) and (3, 2): the wooden hull
    // shows around the chip it carries.
    constexpr uint32_t kHull = 0xA1662F;
    for (auto [from, to] :
         {std::pair{std::pair{1, 5}, std::pair{2, 5}}, std::pair{std::pair{2, 2}, std::pair{3, 2}}}) {
        EXPECT_GE(board.Count(before, from.first, from.second, kHull, 24), 120) << "a boat at the start";
        EXPECT_LT(board.Count(before, to.first, to.second, kHull, 24), 20);
        EXPECT_GE(board.Count(after, to.first, to.second, kHull, 24), 120) << "the boat rode one cell on";
        EXPECT_LT(board.Count(after, from.first, from.second, kHull, 24), 20);
    }
    for (size_t l = 0; l < loops.size(); ++l)
        for (size_t i = 0; i < loops[l].size(); ++i) {
            auto [c, r] = loops[l][(i + 1) % loops[l].size()];
            EXPECT_EQ(board.ChipColour(after, c, r), colours[l][i])
                << "loop " << l << ": the chip of its cell " << i << " is now one cell along";
        }
}

// Level 59's water drowns the chips on its cells after every move: nothing sounds "Drop" before the
// automatic player's first move; then the chips of the four bottom water cells (0, 1), (1, 1), (6, 1),
// (7, 1) vanish together and the chips above them fall in, so for a frame the cells above those four,
// and no other cell of that row, stand empty.
TEST_F(ExtraChipsWindowTest, WaterDrownsTheChipsOnItsCellsAfterAMove) {
    ASSERT_EQ(PlayAI(59, "best",
                     "wait 30\nreport sounds\ntrace board\ntrace moves\nwait-until moves 11 600\n"
                     "wait 240\nreport sounds\n"),
              0)
        << Output();
    EXPECT_EQ(Count(FirstReported(Output(), "sounds"), "drop"), 0) << Output();
    EXPECT_GE(Count(Reported(Output(), "sounds"), "drop"), 1) << Output();
    bool drowned = false;
    for (const std::string& board : Traced(Output(), "board")) {
        std::vector<std::string> rows;
        std::istringstream split(board);
        for (std::string row; std::getline(split, row, '/');) rows.push_back(row);
        if (rows.size() != 8) continue;
        const std::string &y1 = rows[6], &y2 = rows[5];
        if (y1.size() != 8 || y2.size() != 8) continue;
        bool above = true, others = true;
        for (int x : {0, 1, 6, 7}) above = above && y2[static_cast<size_t>(x)] == '.';
        for (int x = 2; x <= 5; ++x) others = others && y2[static_cast<size_t>(x)] != '.';
        drowned = drowned || (above && others && y1.find('.') == std::string::npos);
    }
    EXPECT_TRUE(drowned) << Output();
}

// Level 57's dynamite counts down from 9, once a move: with moves made at random none of the four is
// broken in time on this seed, and after the ninth move the blast spends every move left at once
// (the level is lost) and shows its explosion on the field.
TEST_F(ExtraChipsWindowTest, DynamiteLeftAloneForItsCountdownBlowsUpAndSpendsEveryMove) {
    ASSERT_EQ(PlayAI(57, "random",
                     "trace moves\nwait 20\nscreenshot before.bmp\nwait-until moves 0 3000\nwait 3\n"
                     "screenshot blast.bmp\n"),
              0)
        << Output();
    const std::vector<std::string> moves = Traced(Output(), "moves");
    ASSERT_GE(moves.size(), 3u) << Output();
    ASSERT_EQ(moves.back(), "0") << Output();
    EXPECT_EQ(moves[moves.size() - 2], "13") << "nine moves made (22 - 9), then every move left spent\n"
                                             << Output();
    const Bitmap before = Bitmap::Read(dir / "before.bmp");
    const Bitmap blast = Bitmap::Read(dir / "blast.bmp");
    ASSERT_EQ(blast.width, 540) << Output();
    // The explosion's amber star (#FFB300) over the field, absent before.
    auto amber = [](const Bitmap& image) {
        int n = 0;
        for (int y = 240; y < 780; ++y)
            for (int x = 0; x < image.width; ++x) n += image.Near(x, y, 0xFFB300, 18);
        return n;
    };
    EXPECT_LT(amber(before), 200);
    EXPECT_GE(amber(blast), 1500);
}

// The board as `report board` gives it, bottom row first: Cell(board, x, y).
char Cell(const std::vector<std::string>& rows, int x, int y) {
    const size_t row = rows.size() - 1 - static_cast<size_t>(y);
    return row < rows.size() && static_cast<size_t>(x) < rows[row].size() ? rows[row][static_cast<size_t>(x)]
                                                                          : '?';
}

// Level 60's teleports at (0..3, 0) send a chip that settles on them to (4..7, 7) once that cell
// is empty and free of ice: on this seed the best player frees (4, 7) within a few moves, and from
// one frame to the next the chip on (0, 0) leaves it and appears there. The scripted clock is fixed,
// so a second run shows the same frame on screen.
TEST_F(ExtraChipsWindowTest, ATeleportSendsItsChipToTheFreedDestination) {
    ASSERT_EQ(PlayAI(60, "best", "trace board\nwait 400\n", 21), 0) << Output();
    std::vector<std::string> before;
    int jumps = 0, firstFrame = -1;
    std::istringstream lines(Output());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("board ", 0) != 0) continue;
        std::istringstream words(line.substr(6));
        std::string board, word;
        words >> board;
        int frame = -1;
        while (words >> word)
            if (word == "frame") words >> frame;
        std::vector<std::string> rows;
        std::istringstream split(board);
        for (std::string row; std::getline(split, row, '/');) rows.push_back(row);
        if (rows.size() != 8) continue;
        if (!before.empty()) {
            const char chip = Cell(before, 0, 0);
            if (chip >= '0' && chip <= '9' && Cell(before, 4, 7) == '.' && Cell(rows, 0, 0) == '.' &&
                Cell(rows, 4, 7) == chip) {
                ++jumps;
                if (firstFrame < 0) firstFrame = frame;
            }
        }
        before = rows;
    }
    ASSERT_GE(jumps, 1) << Output();
    ASSERT_GT(firstFrame, 0) << Output();
    // On screen, the frame after the jump: the entry's cell empty, its arrow showing; the chip on the
    // exit's green ring.
    ASSERT_EQ(PlayAI(60, "best",
                     "wait " + std::to_string(firstFrame + 1) + "\nscreenshot teleport.bmp\nreport field\n", 21),
              0)
        << Output();
    const Bitmap image = Bitmap::Read(dir / "teleport.bmp");
    const Board board = Field();
    ASSERT_EQ(board.columns, 8) << Output();
    EXPECT_EQ(board.ChipColour(image, 0, 0), -1);
    EXPECT_GE(board.Count(image, 0, 0, 0xB388FF), 200) << "the entry's ring";
    EXPECT_GE(board.ChipColour(image, 4, 7), 0) << "a chip on the exit";
    EXPECT_GE(board.Count(image, 4, 7, 0x69F0AE), 40) << "the exit's ring around it";
}

// Level 66 (chain rule) starts with six pearls in chip colours. A lone press on one spends no move and
// makes it a wildcard (the white pearl); a chain drawn from a chip beside it, through it, to a chip of
// the same colour on its other side takes it in and shows it in the chain's colour while drawn; the
// release spends one move.
TEST_F(ExtraChipsWindowTest, APressedPearlBecomesAWildcardThatJoinsAChainInItsColour) {
    ASSERT_EQ(Play(66, "report board\n"), 0) << Output();
    const Board board = Field();
    ASSERT_EQ(board.columns, 8) << Output();
    std::vector<std::string> rows;
    {
        std::istringstream split(Reported(Output(), "board"));
        for (std::string row; std::getline(split, row, '/');) rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 8u) << Output();
    const std::vector<std::pair<int, int>> pearls{{1, 2}, {6, 2}, {3, 4}, {4, 4}, {1, 6}, {6, 6}};
    auto isPearl = [&](int x, int y) {
        return std::find(pearls.begin(), pearls.end(), std::pair{x, y}) != pearls.end();
    };
    // A pearl with two chips of one colour on opposite or adjacent straight sides.
    int px = -1, py = -1, ax = 0, ay = 0, bx = 0, by = 0, colour = -1;
    const std::pair<int, int> sides[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (auto [x, y] : pearls)
        for (int i = 0; i < 4 && px < 0; ++i)
            for (int j = i + 1; j < 4 && px < 0; ++j) {
                const int x1 = x + sides[i].first, y1 = y + sides[i].second;
                const int x2 = x + sides[j].first, y2 = y + sides[j].second;
                if (x1 < 0 || x1 > 7 || y1 < 0 || y1 > 7 || x2 < 0 || x2 > 7 || y2 < 0 || y2 > 7) continue;
                if (isPearl(x1, y1) || isPearl(x2, y2)) continue;
                const char c1 = Cell(rows, x1, y1), c2 = Cell(rows, x2, y2);
                if (c1 < '0' || c1 > '5' || c1 != c2) continue;
                px = x, py = y, ax = x1, ay = y1, bx = x2, by = y2, colour = c1 - '0';
            }
    ASSERT_GE(px, 0) << "no pearl between two chips of one colour on this board\n" << Output();
    static constexpr uint32_t fills[] = {0xE53935, 0x43A047, 0x1E88E5, 0xFDD835, 0x8E24AA, 0xFB8C00};
    constexpr uint32_t kWildcardRim = 0x7E57C2;
    auto at = [&](int x, int y) {
        std::ostringstream point;
        point << board.X(x) << " " << board.Y(y);
        return point.str();
    };
    std::ostringstream script;
    script << "report board\nscreenshot start.bmp\nclick " << at(px, py) << "\nwait 30\nreport moves\n"
           << "screenshot lone.bmp\npress " << at(ax, ay) << "\nwait 3\nmove " << at(px, py) << "\nwait 3\nmove "
           << at(bx, by) << "\nwait 40\nscreenshot drawing.bmp\nrelease " << at(bx, by)
           << "\nwait 240\nreport moves\n";
    const std::string firstBoard = Reported(Output(), "board");
    ASSERT_EQ(Play(66, script.str()), 0) << Output();
    ASSERT_EQ(FirstReported(Output(), "board"), firstBoard) << "the same board again";
    EXPECT_EQ(FirstReported(Output(), "moves"), "20") << "a lone press spends no move\n" << Output();
    EXPECT_EQ(Reported(Output(), "moves"), "19") << "the chain through the pearl spends one\n" << Output();
    const Bitmap start = Bitmap::Read(dir / "start.bmp");
    const Bitmap lone = Bitmap::Read(dir / "lone.bmp");
    const Bitmap drawing = Bitmap::Read(dir / "drawing.bmp");
    ASSERT_EQ(drawing.width, 540) << Output();
    EXPECT_LT(board.Count(start, px, py, kWildcardRim), 20) << "a pearl starts in a chip colour";
    EXPECT_GE(board.Count(lone, px, py, kWildcardRim), 100) << "released, it is the white wildcard";
    EXPECT_LT(board.Count(drawing, px, py, kWildcardRim), 20) << "in the chain it takes the chain's colour";
    EXPECT_GE(board.Count(drawing, px, py, fills[colour]), 150) << "colour " << colour;
    // The backdrop around the field glows in the chain's colour while it is drawn (a chain of three
    // of seven: a pale blend toward it), and is dark before.
    const int mx = static_cast<int>(board.X(0) - board.cell * 0.62f), my = static_cast<int>(board.Y(4));
    const Rgb plain = start.pixels[static_cast<size_t>(my) * start.width + mx];
    const Rgb tinted = drawing.pixels[static_cast<size_t>(my) * drawing.width + mx];
    EXPECT_GT(tinted.r + tinted.g + tinted.b, plain.r + plain.g + plain.b + 150) << "lit behind the field";
    const uint32_t fill = fills[colour];
    const int want[] = {static_cast<int>(fill >> 16 & 0xFF), static_cast<int>(fill >> 8 & 0xFF),
                        static_cast<int>(fill & 0xFF)};
    const int got[] = {tinted.r, tinted.g, tinted.b};
    // Its strongest channel is the chain colour's strongest one.
    const int strongest = static_cast<int>(std::max_element(want, want + 3) - want);
    for (int c = 0; c < 3; ++c)
        if (c != strongest) {
            EXPECT_GE(got[strongest], got[c]) << "channel " << c << " of the tint";
        }
}

}  // namespace
