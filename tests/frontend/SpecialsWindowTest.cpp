// The special chips and modifiers in a real window on a virtual display (xvfb-run): each level that
// brings one in is opened with --level, and its screenshot shows the content's picture on its cell
// (counted pixels of the picture's own colours, against a plain cell of the same field). A move on
// the river level carries every river loop's chips one cell along. Skipped without the window
// front end or Xvfb.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "frontend/WindowPlayThrough.h"

namespace {

namespace fs = std::filesystem;

using namespace Kestrov::WindowTesting;

class SpecialsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
        GTEST_SKIP()
            << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
        dir = fs::temp_directory_path() / ("kestrov-specials-" + std::to_string(::getpid()) + "-" +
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
        std::ofstream(dir / "input.txt")
            << "wait 90\nexpect-page LevelSelectedPopup\nclick 270 612\nwait 120\n"
               "expect-page BoostersMenu\nclick 270 612\nwait 90\nexpect-page Field\n"
               "report field\n"
            << script << "quit\n";
        return PlayInWindow(dir, "--seed 7 --level " + std::to_string(level), KESTROV_CONTENT_DIR, KESTROV_BINARY);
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

class SpecialPictures : public SpecialsWindowTest, public ::testing::WithParamInterface<LevelPictures> {};

TEST_P(SpecialPictures, EachSpecialContentIsDrawnOnItsCell) {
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
    Levels, SpecialPictures,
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

TEST_F(SpecialsWindowTest, AMoveCarriesEachRiverLoopsChipsOneCellAlong) {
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
    ASSERT_EQ(Play(58, "wait 30\n" + drag.str() + "wait 240\nreport moves\nscreenshot after.bmp\n"), 0)
        << Output();
    EXPECT_EQ(Reported(Output(), "moves"), "11") << Output();
    const Bitmap after = Bitmap::Read(dir / "after.bmp");
    for (size_t l = 0; l < loops.size(); ++l)
        for (size_t i = 0; i < loops[l].size(); ++i) {
            auto [c, r] = loops[l][(i + 1) % loops[l].size()];
            EXPECT_EQ(board.ChipColour(after, c, r), colours[l][i])
                << "loop " << l << ": the chip of its cell " << i << " is now one cell along";
        }
}

}  // namespace
