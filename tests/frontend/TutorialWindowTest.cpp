// The first tutorial in a real window on a virtual display (xvfb-run): level 1's kestrel greets the
// player in the speech bubble with the English text, a click moves the speech on, the hand then
// points at the two cells of the first move (outlined), a swap elsewhere is refused, and the swap the
// hand shows is taken, after which the tutorial speaks on. Skipped without the window front end or
// Xvfb.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "BuildPaths.h"
#include "frontend/WindowPlayThrough.h"

namespace {

using namespace Kestrov::WindowTesting;

class TutorialWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = WhyNoWindow(); !why.empty()) GTEST_SKIP() << why;
        dir = FreshPlayFolder("tutorial");
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // A tutorial level (level 1 unless named) from its popup (its tutorial switches the booster menu
    // off) until the first speech, then `script`; the exit code.
    int Play(const std::string& script, int level = 1) {
        std::ofstream(dir / "input.txt") << "wait 90\nexpect-page LevelSelectedPopup\nclick 270 612\n"
                                            "wait-until dialogue speech 900\nexpect-page Field\nreport field\n"
                                         << script << "quit\n";
        return PlayInWindow(dir, "--seed 7 --level " + std::to_string(level), KESTROV_CONTENT_DIR,
                            KESTROV_BINARY);
    }
    std::string Output() const {
        std::ifstream in(dir / "output.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    Board Field() const {
        Board board;
        std::istringstream(Reported(Output(), "field")) >> board.columns >> board.rows >> board.cell >> board.x0 >>
            board.y0;
        return board;
    }
    static std::string Drag(const Board& board, int c, int r, int tc, int tr) {
        std::ostringstream drag;
        const float x = board.X(c), y = board.Y(r), tx = board.X(tc), ty = board.Y(tr);
        drag << "press " << x << " " << y << "\nwait 2\n";
        for (int i = 1; i <= 4; ++i)
            drag << "move " << x + (tx - x) * i / 4 << " " << y + (ty - y) * i / 4 << "\nwait 1\n";
        drag << "release " << tx << " " << ty << "\n";
        return drag.str();
    }
    // Pixels near a colour inside a box.
    static int CountIn(const Bitmap& image, int left, int top, int right, int bottom, uint32_t colour, int tolerance) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += image.Near(x, y, colour, tolerance);
        return n;
    }

    fs::path dir;
};

TEST_F(TutorialWindowTest, TheFirstTutorialSpeaksPointsAtTheFirstMoveAndTakesOnlyThatSwap) {
    // The field's place, for the drags (the same seed gives the same field and the same layout).
    ASSERT_EQ(Play(""), 0) << Output();
    const Board board = Field();
    ASSERT_EQ(board.columns, 6) << Output();
    ASSERT_GT(board.cell, 20);

    const std::string script =
        "report speech\nwait 20\nscreenshot hello.bmp\n"
        "click 270 300\nwait 40\nreport speech\nscreenshot swap.bmp\n"
        "click 270 300\nwait-until dialogue hand 300\nwait 20\nreport hand\nscreenshot hand.bmp\n" +
        Drag(board, 0, 0, 1, 0) + "wait 60\nreport moves\nreport dialogue\n" + Drag(board, 3, 2, 3, 3) +
        "wait 30\nreport moves\nwait-until dialogue speech 600\nreport speech\n";
    ASSERT_EQ(Play(script), 0) << Output();
    const std::string output = Output();
    std::istringstream lines(output);
    std::vector<std::string> speech, moves;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("speech ", 0) == 0) speech.push_back(line.substr(7));
        if (line.rfind("moves ", 0) == 0) moves.push_back(line.substr(6));
    }
    ASSERT_EQ(speech.size(), 3u) << output;
    EXPECT_EQ(speech[0], "Hi, I am Kes! Let me show you around.") << "English.xml's dialogue/swap/hello";
    EXPECT_EQ(speech[1],
              "Drag the chip under the hand up onto its neighbour: they swap places and three of a colour line up.")
        << "the click moved the speech on";
    EXPECT_EQ(speech[2].rfind("Well done!", 0), 0u) << speech[2];
    const std::string hand = Reported(output, "hand");
    EXPECT_TRUE(hand == "3 2" || hand == "3 3") << "the hand points at the first move's cells: " << hand;
    ASSERT_EQ(moves.size(), 2u) << output;
    EXPECT_EQ(moves[0], "20") << "the swap elsewhere was refused";
    EXPECT_EQ(Reported(output, "dialogue"), "hand") << "and the tutorial still waits for its move";
    EXPECT_EQ(moves[1], "19") << "the swap the hand shows was taken";

    // On screen: the bubble (its cream panel) and the kestrel (its brown) in the bottom corner, then
    // the hand's white and the outline's yellow over the two cells.
    const Bitmap hello = Bitmap::Read(dir / "hello.bmp");
    ASSERT_EQ(hello.width, 540);
    EXPECT_GT(CountIn(hello, 20, 600, 520, 840, 0xFFF8E7, 12), 20000) << "the speech bubble";
    EXPECT_GT(CountIn(hello, 0, 780, 200, 960, 0xC8743A, 24), 1500) << "the kestrel at the bottom left";
    const Bitmap before = Bitmap::Read(dir / "swap.bmp");
    const Bitmap pointing = Bitmap::Read(dir / "hand.bmp");
    const int left = static_cast<int>(board.X(3) - board.cell / 2), right = static_cast<int>(board.X(3) + board.cell * 1.2f);
    const int top = static_cast<int>(board.Y(3) - board.cell / 2), bottom = static_cast<int>(board.Y(2) + board.cell);
    EXPECT_GT(CountIn(pointing, left, top, right, bottom, 0xFFFFFF, 10),
              CountIn(before, left, top, right, bottom, 0xFFFFFF, 10) + 800)
        << "the white hand over the first move's cells";
    EXPECT_GT(CountIn(pointing, left - static_cast<int>(board.cell) * 2, top, right, bottom, 0xFFF3B0, 20), 300)
        << "the outline round the cells of the match";
}

// Level 4 introduces the boosters: four speeches, each moved on by a click, then the in-play panel
// is there to use with its three gloves.
TEST_F(TutorialWindowTest, TheBoostersTutorialTellsOfTheMenuAndThePanelThenLeavesThePanelToUse) {
    std::string script;
    for (int i = 0; i < 4; ++i) script += "report speech\nwait 20\n" + std::string(i == 2 ? "screenshot panel.bmp\n" : "") +
                                          "click 270 300\nwait 40\n";
    script += "wait-until dialogue none 600\nreport dialogue\nreport page\nreport booster-GloveBooster\n";
    ASSERT_EQ(Play(script, 4), 0) << Output();
    const std::string output = Output();
    std::istringstream lines(output);
    std::vector<std::string> speech;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("speech ", 0) == 0) speech.push_back(line.substr(7));
    ASSERT_EQ(speech.size(), 4u) << output;
    EXPECT_EQ(speech[0], "Boosters can help!") << "English.xml's dialogue/boosters/hello";
    EXPECT_EQ(speech[1].rfind("Before a level, pick boosters on the menu", 0), 0u) << speech[1];
    EXPECT_EQ(speech[2].rfind("During play, the panel at the bottom holds the glove", 0), 0u) << speech[2];
    EXPECT_EQ(speech[3], "You hold three of each. Try one!");
    EXPECT_EQ(Reported(output, "dialogue"), "none") << "the tutorial has ended";
    EXPECT_EQ(Reported(output, "page"), "Field");
    // The glove's button on the panel: "x y count chosen", with a new profile's three.
    std::istringstream glove(Reported(output, "booster-GloveBooster"));
    int x = 0, y = 0, count = -1;
    glove >> x >> y >> count;
    EXPECT_EQ(count, 3) << output;
    EXPECT_GT(y, 800) << "the panel is at the bottom";
    const Bitmap panel = Bitmap::Read(dir / "panel.bmp");
    ASSERT_EQ(panel.width, 540);
    EXPECT_GT(CountIn(panel, 20, 600, 520, 840, 0xFFF8E7, 12), 20000) << "the speech bubble";
}

}  // namespace
