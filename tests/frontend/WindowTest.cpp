// `kestrov play` in a real window on a virtual display (xvfb-run): scripted input runs click
// through the launch menu, the level map and a level popup, start a level and drag a chip, save
// screenshots, and the test checks pixels of each (and the moves the game reports). Skipped when the program
// was built without its window front end or when Xvfb is not installed (bash scripts/install-deps.sh
// --with-test-tools).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "frontend/WindowPixels.h"
#include "frontend/WindowPlayThrough.h"

namespace {

namespace fs = std::filesystem;

using Kestrov::Testing::Bitmap;
using Kestrov::Testing::CountNear;
using Kestrov::Testing::Near;
using Kestrov::Testing::Rgb;


bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef KESTROV_PROGRAM_HAS_WINDOW
        GTEST_SKIP()
            << "kestrov was built without its window front end (configure with -DKESTROV_FRONTEND=ON)";
#endif
        if (!HaveXvfb())
            GTEST_SKIP() << "xvfb-run is not installed (bash scripts/install-deps.sh --with-test-tools)";
        dir = fs::temp_directory_path() / ("kestrov-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The shipped content (its level catalogue has more than twelve levels).
        content = fs::path(KESTROV_FIXTURES_DIR).parent_path().parent_path() / "content";
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Runs the program on a virtual display with the script; the exit code.
    int Play(const std::string& script, const std::string& extraArguments = "") {
        std::ofstream(dir / "input.txt") << script;
        std::ostringstream command;
        // Leak checking stays with the in-process tests: the display libraries SDL loads (D-Bus, X11)
        // keep allocations until exit that a sanitizer build would report as the program's.
        command << "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                // Trusted time is asked of a loopback port where nothing answers, never of the network.
                << "KESTROV_NTP_SERVERS=127.0.0.1:9 "
                << "KESTROV_CONTENT='" << content.string() << "' SDL_AUDIODRIVER=dummy HOME='" << dir.string()
                << "' XDG_DATA_HOME='" << dir.string() << "' "
                << "timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' '" << KESTROV_BINARY
                << "' play --size 540x960 " << extraArguments << " --input-script '"
                << (dir / "input.txt").string() << "' --screenshots '" << dir.string() << "' >'"
                << (dir / "output.txt").string() << "' 2>&1";
        // The program itself ends with 0, 1 (a failed expectation) or 2 (no window); anything else
        // came from the virtual display failing to start (seen once under heavy load): try once more.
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

    fs::path dir;
    fs::path content;
};

// A level's button on the map as `report map-level-N` gives it: window pixels and the button's kind.
struct MapButton {
    int x = -1, y = -1;
    std::string kind;
};
std::string Reported(const std::string& output, const std::string& name);
MapButton Button(const std::string& output, int level);

TEST_F(WindowTest, TheLaunchMenuTheLevelMapAndALevelPopupAreDrawn) {
    // 540 x 960 pixels show 9 x 16 interface units: 60 pixels per unit, the centre at (270, 480).
    const int code = Play(
        "wait 30\n"
        "screenshot launch.bmp\n"
        "expect-page LaunchMenu\n"
        "click 270 528\n"  // Play, 0.8 units below the centre.
        "wait 40\n"
        "expect-page LevelList\n"
        "report map-level-1\n"
        "report map-level-3\n"
        "screenshot map.bmp\n"
        "quit\n");
    ASSERT_EQ(code, 0) << Output();
    const MapButton one = Button(Output(), 1), three = Button(Output(), 3);
    // A fresh profile: the map opens on level 1, the current level; level 3 is locked.
    EXPECT_EQ(one.kind, "LevelButtonCurrent") << Output();
    EXPECT_EQ(three.kind, "LevelButtonLocked") << Output();

    const Bitmap launch = Bitmap::Read(dir / "launch.bmp");
    ASSERT_EQ(launch.width, 540) << Output();
    ASSERT_EQ(launch.height, 960);
    EXPECT_TRUE(Near(launch, 5, 300, 0x2B1B4A)) << "the launch menu's background";
    EXPECT_TRUE(Near(launch, 150, 528, 0x43A047)) << "the Play button";
    EXPECT_GT(CountNear(launch, 170, 80, 460, 0xFFD54F), 40) << "the gold title text";
    EXPECT_TRUE(Near(launch, 84, 350, 0xE53935, 30)) << "the red chip";

    const Bitmap map = Bitmap::Read(dir / "map.bmp");
    ASSERT_EQ(map.width, 540);
    EXPECT_TRUE(Near(map, 400, 20, 0x0F2336)) << "the header bar";
    EXPECT_TRUE(Near(map, 140, 956, 0x0F2336)) << "the bottom bar";
    EXPECT_GT(CountNear(map, 54, 200, 340, 0xFFFFFF), 10) << "the white title text";
    ASSERT_GT(one.y, 120) << "level 1 is below the header";
    ASSERT_LT(one.y, 870) << "and above the bottom bar";
    // The current level's button: its orange face (tinted light yellow) right of the number.
    EXPECT_TRUE(Near(map, one.x + 22, one.y, 0xFFC44F, 30)) << "level 1's current button";
    // A locked level: a grey disc with a lock.
    EXPECT_TRUE(Near(map, three.x - 27, three.y, 0x78909C, 20)) << "level 3's locked button";
    // The meadow around the buttons (one of its greens) between the bars.
    int green = 0;
    for (int y = 200; y < 800; y += 50) {
        const Rgb p = map.At(520, y);
        green += p.g > p.r + 20 && p.g > p.b + 40;
    }
    EXPECT_GE(green, 10) << "the meadow's backdrop";

    // The button at the reported place opens level 1's popup.
    ASSERT_EQ(Play("wait 30\nclick 270 528\nwait 40\nexpect-page LevelList\n"
                   "click " +
                   std::to_string(one.x) + " " + std::to_string(one.y) +
                   "\n"
                   "wait 30\n"
                   "expect-page LevelSelectedPopup\n"
                   "screenshot popup.bmp\n"
                   "back\n"
                   "wait 30\n"
                   "expect-page LevelList\n"
                   "quit\n"),
              0)
        << Output();
    const Bitmap popup = Bitmap::Read(dir / "popup.bmp");
    ASSERT_EQ(popup.width, 540);
    EXPECT_TRUE(Near(popup, 60, 480, 0xFFF3D6)) << "the popup's box";
    EXPECT_FALSE(Near(popup, 400, 20, 0x0F2336)) << "the map is dimmed behind the popup";
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "map.bmp", fs::path(keep) / "map.bmp", fs::copy_options::overwrite_existing);
}

TEST_F(WindowTest, WinningLevelOneMakesLevelTwoTheCurrentLevelOnTheMap) {
    // Where level 1's button is on a fresh profile's map.
    ASSERT_EQ(Play("wait 30\nclick 270 528\nwait 40\nreport map-level-1\nquit\n"), 0) << Output();
    const MapButton one = Button(Output(), 1);
    ASSERT_EQ(one.kind, "LevelButtonCurrent") << Output();
    // Through its popup into the level (its tutorial keeps the booster menu away), won with the development command, then
    // the win page's map button.
    ASSERT_EQ(Play("wait 30\nclick 270 528\nwait 40\n"
                   "click " +
                       std::to_string(one.x) + " " + std::to_string(one.y) +
                       "\n"
                       "wait 30\nexpect-page LevelSelectedPopup\nscreenshot popup-new.bmp\n"
                       "click 270 612\nwait 120\nexpect-page Field\n"
                       "wait 200\ndevelop complete\nwait-until page FirstPass 600\nreport score\n"
                       "wait 30\nclick 270 576\n"
                       "wait 30\nexpect-page YouWin\n"
                       "click 270 726\nwait 40\nexpect-page LevelList\n"
                       "report map-level-1\nreport map-level-2\nreport map-level-3\n"
                       "screenshot won.bmp\n"
                       "click " +
                       std::to_string(one.x) + " " + std::to_string(one.y) +
                       "\nwait 30\nexpect-page LevelSelectedPopup\nscreenshot popup-won.bmp\nquit\n",
                   "--seed 7"),
              0)
        << Output();
    const MapButton won = Button(Output(), 1), two = Button(Output(), 2), three = Button(Output(), 3);
    EXPECT_EQ(won.kind, "LevelButton") << Output();
    EXPECT_EQ(two.kind, "LevelButtonCurrent") << Output();
    EXPECT_EQ(three.kind, "LevelButtonLocked") << Output();
    const Bitmap map = Bitmap::Read(dir / "won.bmp");
    ASSERT_EQ(map.width, 540) << Output();
    EXPECT_TRUE(Near(map, won.x + 22, won.y, 0xFFCC80, 24)) << "level 1's completed button";
    EXPECT_TRUE(Near(map, two.x + 22, two.y, 0xFFC44F, 30)) << "level 2's current button";
    // The completed level's stars under it (gold, at least the first).
    int gold = 0;
    for (int dx = -40; dx <= 40; ++dx) gold += Near(map, won.x + dx, won.y + 45, 0xFFD54F, 40) ? 1 : 0;
    EXPECT_GT(gold, 5) << "level 1's stars";
    // The level's popup: each of its three stars is shown only once the best score reaches its
    // threshold (level 1's are 50, 70 and 95); before, the empty stars show through.
    const int score = std::atoi(Reported(Output(), "score").c_str());
    const int thresholds[3] = {50, 70, 95};
    const int starX[3] = {174, 270, 366}, starY[3] = {410, 392, 410};
    const Bitmap fresh = Bitmap::Read(dir / "popup-new.bmp"), best = Bitmap::Read(dir / "popup-won.bmp");
    ASSERT_EQ(best.width, 540) << Output();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(Near(fresh, starX[i], starY[i], 0xBFB6A0, 30)) << "no star reached on a new profile";
        EXPECT_EQ(Near(best, starX[i], starY[i], 0xFFD54F, 30), score >= thresholds[i])
            << "best score " << score;
    }
    EXPECT_GE(score, thresholds[0]) << "a won level has its first star";
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "popup-won.bmp", fs::path(keep) / "popup-stars.bmp",
                      fs::copy_options::overwrite_existing);
}

// The value of a `report NAME` line in the program's output ("" when there is none).
std::string Reported(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return "";
}

MapButton Button(const std::string& output, int level) {
    MapButton button;
    std::istringstream(Reported(output, "map-level-" + std::to_string(level))) >> button.x >> button.y >>
        button.kind;
    return button;
}

// The six chip colours as their pictures fill them.
constexpr uint32_t kChipColours[] = {0xE53935, 0x43A047, 0x1E88E5, 0xFDD835, 0x8E24AA, 0xFB8C00};

// The chip colour at a cell's centre (a little below it, clear of the pictures' highlight), or -1.
int ChipColourAt(const Bitmap& image, float x, float y, float cell) {
    for (int c = 0; c < 6; ++c)
        if (Near(image, static_cast<int>(x), static_cast<int>(y + cell * 0.12f), kChipColours[c], 30))
            return c;
    return -1;
}

struct Board {
    int columns = 0, rows = 0;
    float cell = 0, x0 = 0, y0 = 0;  // Pixels: a cell's size, the bottom-left cell's centre.
    std::vector<int> colours;        // Row 0 at the bottom; -1 where no chip colour shows.

    static Board Parse(const std::string& field) {
        Board b;
        std::istringstream(field) >> b.columns >> b.rows >> b.cell >> b.x0 >> b.y0;
        return b;
    }
    float X(int column) const { return x0 + column * cell; }
    float Y(int row) const { return y0 - row * cell; }  // Rows go up the screen.
    int& At(int column, int row) { return colours[static_cast<size_t>(row * columns + column)]; }
    int Get(int column, int row) const {
        if (column < 0 || row < 0 || column >= columns || row >= rows) return -1;
        return colours[static_cast<size_t>(row * columns + column)];
    }
    bool LineThrough(int column, int row) const {
        const int c = Get(column, row);
        if (c < 0) return false;
        for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            int run = 1;
            for (int k = 1; Get(column + dx * k, row + dy * k) == c; ++k) ++run;
            for (int k = 1; Get(column - dx * k, row - dy * k) == c; ++k) ++run;
            if (run >= 3) return true;
        }
        return false;
    }
    // A swap of neighbours that lines up three, as (column, row, dx, dy); false when none shows.
    bool FindSwap(int& column, int& row, int& dx, int& dy) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                for (auto [ddx, ddy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    if (Get(c, r) < 0 || Get(c + ddx, r + ddy) < 0) continue;
                    std::swap(At(c, r), At(c + ddx, r + ddy));
                    const bool line = LineThrough(c, r) || LineThrough(c + ddx, r + ddy);
                    std::swap(At(c, r), At(c + ddx, r + ddy));
                    if (line) {
                        column = c, row = r, dx = ddx, dy = ddy;
                        return true;
                    }
                }
        return false;
    }
};

TEST_F(WindowTest, TheFieldIsDrawnAndADraggedChipMakesAMatch) {
    // Level 3's popup (opened by `--level 3`; level 1 opens with its tutorial), then Play.
    const std::string toTheField =
        "wait 60\n"
        "expect-page LevelSelectedPopup\n"
        "click 270 612\n"  // The popup's Play, 2.2 units below the centre.
        "wait 120\n"
        "expect-page BoostersMenu\n"
        "click 270 612\n"  // Its Start, at the same place.
        "wait 90\n"
        "expect-page Field\n";
    // The same seed gives the same board in both runs.
    const std::string seed = "--seed 7 --level 3";
    ASSERT_EQ(Play(toTheField + "report field\nreport moves\nscreenshot field.bmp\nquit\n", seed), 0)
        << Output();
    const std::string first = Output();
    Board board = Board::Parse(Reported(first, "field"));
    ASSERT_GT(board.columns, 2) << first;
    ASSERT_GT(board.cell, 10) << first;
    const int movesBefore = std::atoi(Reported(first, "moves").c_str());
    ASSERT_GT(movesBefore, 0) << first;

    const Bitmap field = Bitmap::Read(dir / "field.bmp");
    ASSERT_EQ(field.width, 540) << first;
    int coloured = 0;
    board.colours.assign(static_cast<size_t>(board.columns * board.rows), -1);
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.columns; ++c) {
            board.At(c, r) = ChipColourAt(field, board.X(c), board.Y(r), board.cell);
            coloured += board.At(c, r) >= 0;
        }
    EXPECT_GE(coloured, board.columns * board.rows / 2) << "cells showing a chip colour";
    // Level 3's goal panel (top right): the many-coloured chip of its one counter, centred 0.3 units
    // left of the panel's centre (3, 6.4): red in its upper right, green in its lower left.
    EXPECT_TRUE(Near(field, 437, 87, 0xE53935, 30)) << "the goal picture's red part";
    EXPECT_TRUE(Near(field, 427, 105, 0x43A047, 30)) << "the goal picture's green part";
    int column = 0, row = 0, dx = 0, dy = 0;
    ASSERT_TRUE(board.FindSwap(column, row, dx, dy)) << "no swap lines up three on the drawn board";

    // The drag: press on the chip, move over its neighbour in steps, release.
    const float x = board.X(column), y = board.Y(row);
    const float tx = board.X(column + dx), ty = board.Y(row + dy);
    std::ostringstream drag;
    drag << "press " << x << " " << y << "\nwait 2\n";
    for (int i = 1; i <= 4; ++i)
        drag << "move " << x + (tx - x) * i / 4 << " " << y + (ty - y) * i / 4 << "\nwait 1\n";
    drag << "release " << tx << " " << ty << "\nwait 120\n";
    // Then the development panel's "Complete the level": the win page follows.
    ASSERT_EQ(Play(toTheField + drag.str() +
                       "report moves\nscreenshot after.bmp\n"
                       "wait 300\nreport mode\ndevelop complete\n"
                       // A new player's first win: the popup over the win page, whose OK leaves the win page.
                       "wait-until page FirstPass 400\nwait 30\nscreenshot firstpass.bmp\nclick 270 576\n"
                       "wait 30\nexpect-page YouWin\nscreenshot win.bmp\nquit\n",
                   seed),
              0)
        << Output();
    const int movesAfter = std::atoi(Reported(Output(), "moves").c_str());
    EXPECT_EQ(movesAfter, movesBefore - 1) << "the swap used a move\n" << Output();
    const Bitmap firstPass = Bitmap::Read(dir / "firstpass.bmp");
    ASSERT_EQ(firstPass.width, 540);
    EXPECT_TRUE(Near(firstPass, 60, 480, 0xFFF8E1)) << "the first-pass popup's box";
    EXPECT_GT(CountNear(firstPass, 384, 100, 440, 0xE65100), 30) << "its orange title";
    const Bitmap win = Bitmap::Read(dir / "win.bmp");
    ASSERT_EQ(win.width, 540);
    EXPECT_TRUE(Near(win, 5, 300, 0x1B5E20)) << "the win page's background";
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO")) {
        fs::copy_file(dir / "field.bmp", fs::path(keep) / "field.bmp", fs::copy_options::overwrite_existing);
        fs::copy_file(dir / "after.bmp", fs::path(keep) / "after.bmp", fs::copy_options::overwrite_existing);
    }
}

TEST_F(WindowTest, TheBestPlayerWinsLevelOneByItself) {
    ASSERT_EQ(Play("wait-until mode 1 900\nwait 10\nscreenshot playing.bmp\nreport moves\n"
                   "wait-until page YouWin 4000\nreport score\nwait-until page FirstPass 120\nwait 30\nclick 270 576\n"
                   "wait 30\nexpect-page YouWin\nscreenshot won.bmp\nquit\n",
                   "--level 1 --ai best --seed 5"),
              0)
        << Output();
    EXPECT_GT(std::atoi(Reported(Output(), "score").c_str()), 0) << Output();
    const Bitmap playing = Bitmap::Read(dir / "playing.bmp");
    ASSERT_EQ(playing.width, 540) << Output();
    // The field, not the booster menu before it: chips show in the middle of the screen.
    int chips = 0;
    for (int x = 30; x < 510; x += 4)
        for (uint32_t colour : kChipColours) chips += Near(playing, x, 480, colour, 30) ? 1 : 0;
    EXPECT_GT(chips, 20) << "chip colours across the middle row";
    const Bitmap won = Bitmap::Read(dir / "won.bmp");
    ASSERT_EQ(won.width, 540);
    EXPECT_TRUE(Near(won, 5, 300, 0x1B5E20)) << "the win page's background";
}

TEST_F(WindowTest, OutOfMovesTheOfferShowsItsTextsAndGivingUpLoses) {
    // A copy of the content whose level 1 has two moves.
    const fs::path copy = dir / "content";
    fs::copy(content, copy, fs::copy_options::recursive);
    content = copy;
    {
        std::ifstream in(copy / "levels" / "001.xml");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const size_t at = text.find("moves=\"20\"");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 10, "moves=\"2\"");
        std::ofstream(copy / "levels" / "001.xml") << text;
    }
    ASSERT_EQ(Play("wait-until mode 7 3000\nwait 30\nscreenshot offer.bmp\nreport question\nclick 378 528\n"
                   "wait-until page YouLose 600\nwait 30\nscreenshot lose.bmp\nquit\n",
                   "--level 1 --ai random --offers ask --seed 5"),
              0)
        << Output();
    EXPECT_EQ(Reported(Output(), "question"), "No more moves | Buy 5 more moves for 10 coins? | Continue | Give up");
    const Bitmap offer = Bitmap::Read(dir / "offer.bmp");
    ASSERT_EQ(offer.width, 540) << Output();
    EXPECT_TRUE(Near(offer, 60, 470, 0xFFFFFF)) << "the dialog's box";
    EXPECT_GT(CountNear(offer, 312, 100, 440, 0x263238), 40) << "the title drawn";
    EXPECT_GT(CountNear(offer, 398, 80, 460, 0x37474F), 30) << "the question drawn";
    EXPECT_TRUE(Near(offer, 90, 528, 0x43A047)) << "the Continue button";
    EXPECT_TRUE(Near(offer, 300, 528, 0xE53935)) << "the Give up button";
    EXPECT_GT(CountNear(offer, 528, 100, 224, 0xFFFFFF), 5) << "Continue's label";
    EXPECT_GT(CountNear(offer, 528, 316, 440, 0xFFFFFF), 5) << "Give up's label";
    EXPECT_FALSE(Near(offer, 270, 672, 0x1E88E5)) << "no third button for a two-answer question";
    const Bitmap lose = Bitmap::Read(dir / "lose.bmp");
    ASSERT_EQ(lose.width, 540);
    EXPECT_TRUE(Near(lose, 5, 300, 0x4E1A1A)) << "the lose page's background";
}

TEST_F(WindowTest, TheStoreSellsAPackForCoinsAndTheBottomBarShowsThem) {
    // The map's bottom bar: its store button, right of the coins, lives and spins.
    const std::string toTheStore =
        "wait 30\nclick 270 528\nwait 40\nexpect-page LevelList\n"
        "screenshot bar.bmp\n"
        "click 468 918\nwait 40\nexpect-page Store\n";
    ASSERT_EQ(Play(toTheStore + "report store-buy-extramoves3\nreport store-buy-life1\nquit\n"), 0)
        << Output();
    int x = 0, y = 0, pressable = 0, lx = 0, ly = 0, lifePressable = 1;
    std::istringstream(Reported(Output(), "store-buy-extramoves3")) >> x >> y >> pressable;
    std::istringstream(Reported(Output(), "store-buy-life1")) >> lx >> ly >> lifePressable;
    ASSERT_GT(y, 150) << Output();
    EXPECT_EQ(pressable, 1) << "200 coins buy a 60-coin pack";
    EXPECT_EQ(lifePressable, 0) << "a life is for sale only while lives are not full";

    ASSERT_EQ(Play(toTheStore +
                   "report item-coin\nreport item-extramoves\nscreenshot store.bmp\n"
                   "click " +
                   std::to_string(x) + " " + std::to_string(y) +
                   "\nwait 10\n"
                   "report item-coin\nreport item-extramoves\n"
                   "back\nwait 40\nexpect-page LevelList\nscreenshot after.bmp\nquit\n"),
              0)
        << Output();
    // Two reports of each: before and after the purchase.
    std::istringstream lines(Output());
    std::vector<int> coins, moves;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("item-coin ", 0) == 0) coins.push_back(std::atoi(line.c_str() + 10));
        if (line.rfind("item-extramoves ", 0) == 0) moves.push_back(std::atoi(line.c_str() + 16));
    }
    ASSERT_EQ(coins.size(), 2u) << Output();
    ASSERT_EQ(moves.size(), 2u) << Output();
    EXPECT_EQ(coins[1], coins[0] - 60) << "the pack's price";
    EXPECT_EQ(moves[1], moves[0] + 3) << "the pack's three extra moves";

    const Bitmap store = Bitmap::Read(dir / "store.bmp");
    ASSERT_EQ(store.width, 540) << Output();
    EXPECT_TRUE(Near(store, 5, 300, 0x263238)) << "the store's background";
    EXPECT_TRUE(Near(store, x - 40, y, 0x43A047, 20)) << "the pack's green buy button";
    EXPECT_TRUE(Near(store, lx - 40, ly, 0x215024, 20)) << "the life's buy button, dimmed";
    EXPECT_GT(CountNear(store, y - 12, 90, 290, 0x3E2723), 5)
        << "the pack's dark title text, above the middle";
    // The bottom bar before and after: the coins' figure is redrawn (200 became 140).
    const Bitmap before = Bitmap::Read(dir / "bar.bmp"), after = Bitmap::Read(dir / "after.bmp");
    ASSERT_EQ(after.width, 540);
    EXPECT_TRUE(Near(after, 140, 956, 0x0F2336)) << "the bottom bar";
    int changed = 0;
    for (int py = 890; py < 925; ++py)
        for (int px = 40; px < 120; ++px) {
            const Rgb a = before.At(px, py), b = after.At(px, py);
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
        }
    EXPECT_GT(changed, 20) << "the coins' figure changed";
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "store.bmp", fs::path(keep) / "store.bmp", fs::copy_options::overwrite_existing);
}

// Three spins from the store (a fresh profile has none), then the wheel from the bottom bar.
const std::string toTheWheelWithSpins =
    "wait 30\nclick 270 528\nwait 40\nexpect-page LevelList\n"
    "click 468 918\nwait 40\nexpect-page Store\n"
    "click 447 776\nwait 5\n"  // The buy button of "3 Spins".
    "back\nwait 40\nexpect-page LevelList\n"
    "click 378 918\nwait 40\nexpect-page SpinWheel\n";

TEST_F(WindowTest, TheWheelSpinsOntoItsPrizeAndTheBottomBarShowsIt) {
    const std::string script =
        toTheWheelWithSpins +
        "report item-spin\nreport item-coin\nreport item-extramoves\nreport item-paint\nreport item-life\n"
        "report item-firework\n"
        "click 270 699\nwait 60\nreport wheel\nscreenshot spinning.bmp\n"
        "wait-until wheel-spinning 0 1200\nwait 60\nreport wheel\n"
        "report item-spin\nreport item-coin\nreport item-extramoves\nreport item-paint\nreport item-life\n"
        "report item-firework\n"
        "screenshot wheel.bmp\nquit\n";
    ASSERT_EQ(Play(script), 0) << Output();
    // Each item reported twice: before the spin and after it.
    std::map<std::string, std::vector<int>> counts;
    std::vector<std::string> wheel;
    std::istringstream lines(Output());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("item-", 0) == 0) {
            const size_t space = line.find(' ');
            counts[line.substr(5, space - 5)].push_back(std::atoi(line.c_str() + space + 1));
        }
        if (line.rfind("wheel ", 0) == 0) wheel.push_back(line.substr(6));
    }
    ASSERT_EQ(wheel.size(), 2u) << Output();
    int drawn = -1, count = 0, pointer = -1, spinning = -1;
    std::string item;
    std::istringstream(wheel[0]) >> drawn >> item >> count >> pointer >> spinning;
    EXPECT_EQ(spinning, 1) << "turning a second after the press: " << wheel[0];
    std::istringstream(wheel[1]) >> drawn >> item >> count >> pointer >> spinning;
    EXPECT_EQ(spinning, 0) << wheel[1];
    EXPECT_EQ(pointer, drawn) << "the wheel stops on the drawn segment: " << wheel[1];
    ASSERT_EQ(counts["spin"].size(), 2u) << Output();
    EXPECT_EQ(counts["spin"][0], 3);
    ASSERT_TRUE(counts.count(item)) << "the test reports " << item << "\n" << Output();
    const int spent = item == "spin" ? 1 : 0;
    EXPECT_EQ(counts[item][1], counts[item][0] + count - spent) << item;
    EXPECT_EQ(counts["spin"][1], 2 + (item == "spin" ? count : 0)) << "one spin spent";

    const Bitmap spinningShot = Bitmap::Read(dir / "spinning.bmp"), landed = Bitmap::Read(dir / "wheel.bmp");
    ASSERT_EQ(landed.width, 540) << Output();
    EXPECT_GT(CountNear(landed, 190, 250, 290, 0xE53935), 5) << "the red pointer above the wheel";
    EXPECT_TRUE(Near(landed, 140, 956, 0x0F2336)) << "the bottom bar stays bright below the wheel";
    // The wheel turned between the two pictures: its ring of slices looks different.
    int changed = 0;
    for (int a = 0; a < 360; a += 5) {
        const int x = 270 + static_cast<int>(150 * std::cos(a * 3.14159 / 180));
        const int y = 426 - static_cast<int>(150 * std::sin(a * 3.14159 / 180));
        const Rgb p = spinningShot.At(x, y), q = landed.At(x, y);
        changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
    }
    EXPECT_GT(changed, 5);
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "wheel.bmp", fs::path(keep) / "wheel.bmp", fs::copy_options::overwrite_existing);
}

TEST_F(WindowTest, TheWheelsLightsRunRoundItsRimAndItsButtonGivesWayWhenPressed) {
    const std::string script = toTheWheelWithSpins +
                               "report wheel-lights\nscreenshot lights-a.bmp\n"
                               "wait 45\nreport wheel-lights\nscreenshot lights-b.bmp\n"
                               "wait 90\nreport wheel-lights\nscreenshot lights-c.bmp\n"
                               "click 270 699\nwait 4\nreport wheel-button\nscreenshot pressed.bmp\n"
                               "wait 60\nreport wheel-button\nscreenshot released.bmp\nquit\n";
    ASSERT_EQ(Play(script), 0) << Output();
    std::vector<std::string> lights;
    std::vector<double> scales;
    std::istringstream lines(Output());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("wheel-lights ", 0) == 0) lights.push_back(line.substr(13));
        if (line.rfind("wheel-button ", 0) == 0) scales.push_back(std::atof(line.c_str() + 13));
    }
    ASSERT_EQ(lights.size(), 3u) << Output();
    ASSERT_EQ(scales.size(), 2u) << Output();
    // Sixteen lights on the rim, 212 pixels round the wheel's centre, clockwise from the top: each
    // light's middle is yellow when the game says it is lit and brown-gray when not.
    const char* shots[] = {"lights-a.bmp", "lights-b.bmp", "lights-c.bmp"};
    std::set<std::string> patterns;
    for (int shot = 0; shot < 3; ++shot) {
        SCOPED_TRACE(shots[shot]);
        const Bitmap image = Bitmap::Read(dir / shots[shot]);
        ASSERT_EQ(image.width, 540) << Output();
        const std::string states = lights[shot].substr(0, lights[shot].find(' '));
        ASSERT_EQ(states.size(), 16u) << lights[shot];
        patterns.insert(lights[shot].substr(17));
        int agree = 0, litSeen = 0;
        for (int i = 0; i < 16; ++i) {
            const double turn = i / 16.0 * 2 * 3.14159265;
            const int x = 270 + static_cast<int>(std::lround(212 * std::sin(turn)));
            const int y = 426 - static_cast<int>(std::lround(212 * std::cos(turn)));
            const bool yellow = Near(image, x, y, 0xFFEB3B, 40);
            const bool unlit = Near(image, x, y, 0xA1887F, 30);
            EXPECT_TRUE(yellow || unlit) << "a light at (" << x << ", " << y << ")";
            agree += yellow == (states[i] == '1');
            litSeen += yellow;
        }
        // The picture is of the frame the report was made in, or at most the next: a light at the
        // running edge may have changed.
        EXPECT_GE(agree, 14) << lights[shot];
        EXPECT_GT(litSeen, 0);
        EXPECT_LT(litSeen, 16);
    }
    EXPECT_GE(patterns.size(), 2u) << "the program moved on to another pattern";
    // The spin button shrinks to 0.8 when it takes a spin and grows back: the green 240-pixel
    // button (150 to 390) is 192 pixels wide (174 to 366) when pressed.
    EXPECT_NEAR(scales[0], 0.8, 0.01);
    EXPECT_NEAR(scales[1], 1.0, 0.001);
    const Bitmap pressed = Bitmap::Read(dir / "pressed.bmp"), released = Bitmap::Read(dir / "released.bmp");
    ASSERT_EQ(pressed.width, 540);
    EXPECT_TRUE(Near(released, 160, 699, 0x43A047, 20)) << "the button at its full width";
    EXPECT_FALSE(Near(pressed, 160, 699, 0x43A047, 20)) << "pressed, it has drawn in";
    EXPECT_TRUE(Near(pressed, 185, 699, 0x43A047, 20)) << "but is still there";
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "lights-b.bmp", fs::path(keep) / "wheel-lights.bmp",
                      fs::copy_options::overwrite_existing);
}

TEST_F(WindowTest, AFailedExpectationEndsTheRunWithAnError) {
    EXPECT_EQ(Play("wait 5\nexpect-page Field\n"), 1) << Output();
    EXPECT_NE(Output().find("expected the page \"Field\""), std::string::npos) << Output();
}

}  // namespace

namespace {

using Kestrov::WindowTesting::ChainDragScript;
using Kestrov::WindowTesting::FindChainOfThree;

}  // namespace

TEST_F(WindowTest, ADragThroughAChainOfThreeDestroysItAndSpendsOneMove) {
    // Level 63 is a chain level (62 opens with its tutorial); its popup's Play, then the booster menu's Start.
    const std::string toTheField =
        "wait-until page LevelSelectedPopup 200\nwait 30\nclick 270 612\n"
        "wait-until page BoostersMenu 300\nwait 30\nclick 270 612\n"
        "wait-until mode 1 900\nwait 30\n";
    const std::string seed = "--level 63 --seed 7";
    ASSERT_EQ(Play(toTheField + "report field\nreport board\nreport moves\nreport score\nquit\n", seed), 0)
        << Output();
    const std::string first = Output();
    const Board board = Board::Parse(Reported(first, "field"));
    ASSERT_GT(board.cell, 10) << first;
    const int movesBefore = std::atoi(Reported(first, "moves").c_str());
    ASSERT_GT(movesBefore, 0) << first;
    const std::string cells = Reported(first, "board");
    std::vector<std::pair<int, int>> chain;
    ASSERT_TRUE(FindChainOfThree(cells, chain)) << cells;

    // Press on the first cell, move through the other two in steps, take a picture while the chain
    // is drawn, release.
    std::ostringstream drag;
    drag << ChainDragScript(board, chain);
    drag << "wait 5\nscreenshot chain.bmp\nreport moves\n";
    drag << "release " << board.X(chain.back().first) << " " << board.Y(chain.back().second) << "\n";
    drag << "wait-until mode 1 600\nwait 10\nreport moves\nreport score\nscreenshot after.bmp\nquit\n";
    ASSERT_EQ(Play(toTheField + drag.str(), seed), 0) << Output();
    const auto moves = Output();
    std::vector<std::string> reportedMoves;
    for (size_t at = moves.find("moves "); at != std::string::npos; at = moves.find("moves ", at + 1)) {
        if (at > 0 && moves[at - 1] != '\n') continue;
        reportedMoves.push_back(moves.substr(at + 6, moves.find('\n', at) - at - 6));
    }
    ASSERT_EQ(reportedMoves.size(), 2u) << moves;
    EXPECT_EQ(std::atoi(reportedMoves[0].c_str()), movesBefore) << "drawing a chain spends nothing";
    EXPECT_EQ(std::atoi(reportedMoves[1].c_str()), movesBefore - 1) << "the released chain spent one move\n"
                                                                      << moves;
    EXPECT_GT(std::atoi(Reported(moves, "score").c_str()), std::atoi(Reported(first, "score").c_str()))
        << "the chain's chips were destroyed for points\n"
        << moves;

    // The line joins the chain's cells: an eighth of the way from the first cell to the second (the
    // edge-on link on the cell) the picture shows the line's colour, the chain colour's screen colour.
    const uint32_t lineColours[] = {0xD91C00, 0x96E617, 0x0A69FC, 0xFFD600, 0xF217FA, 0xFF6300};
    const int chainColour = [&] {
        const std::vector<std::string> rows = Kestrov::WindowTesting::BoardRows(cells);
        return rows[rows.size() - 1 - static_cast<size_t>(chain[0].second)][static_cast<size_t>(chain[0].first)] - '0';
    }();
    const Bitmap drawn = Bitmap::Read(dir / "chain.bmp");
    ASSERT_EQ(drawn.width, 540) << moves;
    const int mx =
        static_cast<int>(board.X(chain[0].first) + (board.X(chain[1].first) - board.X(chain[0].first)) / 8);
    const int my = static_cast<int>(board.Y(chain[0].second) +
                                    (board.Y(chain[1].second) - board.Y(chain[0].second)) / 8);
    EXPECT_TRUE(Near(drawn, mx, my, lineColours[chainColour], 30)) << "the line between the first two cells";
    const Bitmap after = Bitmap::Read(dir / "after.bmp");
    ASSERT_EQ(after.width, 540);
    EXPECT_FALSE(Near(after, mx, my, lineColours[chainColour], 30)) << "the line is gone after the release";
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "chain.bmp", fs::path(keep) / "chain.bmp", fs::copy_options::overwrite_existing);
}
