// The walls between cells in a real window on a virtual display (xvfb-run): level 20 is opened with
// --level and its screenshot shows the light bar of each wall along its edge, horizontal (the bottom
// edges of row 4 on both sides) and vertical (the left edges of row 2 in the middle), where a cell
// edge without a wall beside them shows none. Skipped without the window front end or Xvfb.

#include <gtest/gtest.h>

#include <string>

#include "BuildPaths.h"
#include "app/PlayFieldWalls.h"
#include "frontend/WindowPlayThrough.h"

namespace {

using namespace Kestrov::WindowTesting;

class WallsWindowTest : public WindowPlayThroughTest {};

TEST_F(WallsWindowTest, EachWallOfALevelShowsABarAlongItsEdgeAndOtherEdgesShowNone) {
    std::ofstream(dir / "input.txt")
        << "wait 90\nexpect-page LevelSelectedPopup\nclick 270 612\nwait 120\n"
           "expect-page BoostersMenu\nclick 270 612\nwait 90\nexpect-page Field\n"
           "report field\nwait 30\nscreenshot walls.bmp\nquit\n";
    ASSERT_EQ(PlayInWindow(dir, "--seed 7 --level 20", KESTROV_CONTENT_DIR, KESTROV_BINARY), 0) << Output();
    const Board board = Field();
    ASSERT_EQ(board.columns, 9) << Output();
    ASSERT_GT(board.cell, 20) << Output();
    const Bitmap image = Bitmap::Read(dir / "walls.bmp");
    ASSERT_GT(image.width, 0) << "no screenshot";

    struct Edge {
        int column, row;
        bool left;  // The cell's left edge, else its bottom edge.
        bool wall;
    };
    const Edge edges[] = {
        {0, 4, false, true}, {1, 4, false, true}, {7, 4, false, true},  {8, 4, false, true},
        {4, 2, true, true},  {5, 2, true, true},  {3, 4, false, false}, {4, 4, false, false},
        {3, 2, true, false}, {4, 3, true, false}, {1, 5, false, false},
    };
    const uint32_t core = Kestrov::App::PlayFieldWalls::kCoreHex;
    for (const Edge& edge : edges) {
        SCOPED_TRACE("the " + std::string(edge.left ? "left" : "bottom") + " edge of (" +
                     std::to_string(edge.column) + ", " + std::to_string(edge.row) + ")");
        // The middle of the edge, and a point a quarter cell along it.
        const float x = board.X(edge.column) - (edge.left ? board.cell / 2 : 0);
        const float y = board.Y(edge.row) + (edge.left ? 0 : board.cell / 2);
        const int cx = static_cast<int>(x + 0.5f), cy = static_cast<int>(y + 0.5f);
        const int along = static_cast<int>(board.cell / 4);
        const int ax = edge.left ? cx : cx + along, ay = edge.left ? cy - along : cy;
        const int near = image.CountNear(cx, cy, 1, core, 24) + image.CountNear(ax, ay, 1, core, 24);
        if (edge.wall) {
            EXPECT_GE(near, 16) << "a bar of #" << std::hex << core << " along the wall";
        } else {
            EXPECT_EQ(near, 0) << "no bar where there is no wall";
        }
    }
}

}  // namespace
