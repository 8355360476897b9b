// The chain's line and a recipe's flying bomb in a real window on a virtual display (xvfb-run). For
// each connection type (the shipped chain, and a thread and bricks from a copy of the content whose
// rule names them) a chain of three is drawn on level 63 with the finger resting half a cell past its
// end, and the screenshot shows each type's pieces along the segments in the chain's colour: a
// thread everywhere, chain links with their open middle and the edge-on links at the cells, bricks on
// every other segment. A chain of six then sends its recipe's bomb flying: its glow is seen mid-flight
// where the game reports it, and the bomb stands in the cell it flew to once it lands. Skipped without
// the window front end or Xvfb.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "frontend/WindowPlayThrough.h"

namespace {

using namespace Kestrov::WindowTesting;

using ChainCell = std::pair<int, int>;  // Column, row (row 0 at the bottom).

// The chain colours' screen colours (white pictures tinted with them).
constexpr uint32_t kChainLineColours[] = {0xD91C00, 0x96E617, 0x0A69FC, 0xFFD600, 0xF217FA, 0xFF6300};
// The line's thickness in cells as the prototype file ships it (0.24 of a 0.7 cell).
constexpr float kChainLineThicknessShare = 0.24f / 0.7f;

struct ChainBoardCells {
    std::vector<std::string> rows;  // Top row first.
    explicit ChainBoardCells(const std::string& board) : rows(BoardRows(board)) {}
    // The colour digit at a cell, or 0 for none.
    char At(ChainCell cell) const {
        const int height = static_cast<int>(rows.size());
        if (cell.second < 0 || cell.second >= height || cell.first < 0) return 0;
        const std::string& line = rows[static_cast<size_t>(height - 1 - cell.second)];
        if (cell.first >= static_cast<int>(line.size())) return 0;
        const char c = line[static_cast<size_t>(cell.first)];
        return c >= '0' && c <= '5' ? c : 0;
    }
    // A path of `length` straightly touching cells of one colour (depth first), or empty. With
    // `freeSide` the last cell must also have a straight side whose neighbour is not of the colour, so a
    // finger can rest there without growing the chain; that side goes to `side`.
    std::vector<ChainCell> FindPath(size_t length, bool freeSide, ChainCell* side) const {
        const ChainCell steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        std::vector<ChainCell> path;
        std::function<bool()> extend = [&]() -> bool {
            const ChainCell last = path.back();
            if (path.size() == length) {
                if (!freeSide) return true;
                for (ChainCell step : steps) {
                    const ChainCell next{last.first + step.first, last.second + step.second};
                    const ChainCell before = path.size() > 1 ? path[path.size() - 2] : ChainCell{-99, -99};
                    if (next != before && At(next) != At(path.front())) {
                        *side = step;
                        return true;
                    }
                }
                return false;
            }
            for (ChainCell step : steps) {
                const ChainCell next{last.first + step.first, last.second + step.second};
                if (At(next) != At(path.front()) || std::find(path.begin(), path.end(), next) != path.end())
                    continue;
                path.push_back(next);
                if (extend()) return true;
                path.pop_back();
            }
            return false;
        };
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[0].size()); ++c) {
                if (!At({c, r})) continue;
                path = {{c, r}};
                if (extend()) return path;
            }
        return {};
    }
};

class ChainLineWindowTest : public WindowPlayThroughTest {
protected:
    // Level 63 (seed 7) from its popup and the booster menu to the player's turn, then `script`.
    int Play(const std::string& script, const fs::path& content = KESTROV_CONTENT_DIR) {
        std::ofstream(dir / "input.txt") << "wait-until page LevelSelectedPopup 200\nwait 30\nclick 270 612\n"
                                            "wait-until page BoostersMenu 300\nwait 30\nclick 270 612\n"
                                            "wait-until mode 1 900\nwait 30\nreport field\nreport board\n"
                                         << script << "quit\n";
        return PlayInWindow(dir, "--level 63 --seed 7", content.string(), KESTROV_BINARY);
    }
    // A copy of the shipped content (links to its parts) whose chain rule draws its line as `type`.
    fs::path ContentWithLine(const std::string& type) const {
        const fs::path shipped = KESTROV_CONTENT_DIR, copy = dir / ("content-" + type);
        fs::create_directories(copy);
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "prototypes.xml")
                fs::create_symlink(entry.path(), copy / entry.path().filename());
        std::ifstream in(shipped / "prototypes.xml");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string shippedLine = "<param name=\"line\" value=\"0.24\">Chain</param>";
        const size_t at = text.find(shippedLine);
        EXPECT_NE(at, std::string::npos) << "the prototype file's line";
        if (at != std::string::npos)
            text.replace(at, shippedLine.size(), "<param name=\"line\" value=\"0.24\">" + type + "</param>");
        std::ofstream(copy / "prototypes.xml") << text;
        return copy;
    }
    // Presses on the first cell and moves through the others a quarter cell a frame.
    static std::string Drag(const Board& board, const std::vector<ChainCell>& path) {
        std::ostringstream drag;
        drag << "press " << board.X(path[0].first) << " " << board.Y(path[0].second) << "\nwait 2\n";
        for (size_t k = 1; k < path.size(); ++k) {
            const float x0 = board.X(path[k - 1].first), y0 = board.Y(path[k - 1].second);
            const float x1 = board.X(path[k].first), y1 = board.Y(path[k].second);
            for (int i = 1; i <= 4; ++i)
                drag << "move " << x0 + (x1 - x0) * i / 4 << " " << y0 + (y1 - y0) * i / 4 << "\nwait 1\n";
        }
        return drag.str();
    }
};

// Whether most of the 3 x 3 pixels around a point show the colour.
bool ChainLineShows(const Bitmap& image, float x, float y, uint32_t colour) {
    return image.CountNear(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), 1, colour,
                           20) >= 5;
}

TEST_F(ChainLineWindowTest, EachConnectionTypeDrawsItsPiecesAlongTheChainAndToTheFinger) {
    ASSERT_EQ(Play(""), 0) << Output();
    const Board board = Field();
    ASSERT_GT(board.cell, 20) << Output();
    const ChainBoardCells cells(Reported(Output(), "board"));
    ChainCell side{};
    const std::vector<ChainCell> path = cells.FindPath(3, true, &side);
    ASSERT_EQ(path.size(), 3u) << Reported(Output(), "board");
    const uint32_t colour = kChainLineColours[cells.At(path[0]) - '0'];
    // A point of segment k (from cell k to cell k + 1; the third runs to the finger) at share t of
    // it, `off` thicknesses to its left.
    const float thickness = board.cell * kChainLineThicknessShare;
    const float fx = board.X(path[2].first) + side.first * board.cell / 2;
    const float fy = board.Y(path[2].second) - side.second * board.cell / 2;
    auto at = [&](size_t k, float t, float off = 0) {
        const float x0 = board.X(path[k].first), y0 = board.Y(path[k].second);
        const float x1 = k + 1 < path.size() ? board.X(path[k + 1].first) : fx;
        const float y1 = k + 1 < path.size() ? board.Y(path[k + 1].second) : fy;
        const float length = std::hypot(x1 - x0, y1 - y0);
        // Screen y grows downwards: the left of (dx, dy) is (dy, -dx).
        const float nx = (y1 - y0) / length, ny = -(x1 - x0) / length;
        return std::pair<float, float>{x0 + (x1 - x0) * t + nx * off * thickness,
                                       y0 + (y1 - y0) * t + ny * off * thickness};
    };
    std::ostringstream script;
    script << Drag(board, path) << "move " << fx << " " << fy << "\nwait 6\nscreenshot line.bmp\n"
           << "release " << fx << " " << fy << "\nwait-until mode 1 600\nwait 10\nscreenshot after.bmp\n";
    struct Expected {
        const char* type;
        bool firstMiddle, secondMiddle, secondNearItsStart, ring, toTheFingerMiddle;
    };
    const Expected cases[] = {
        // A thread runs all the way, to the finger too.
        {"Thread", true, true, true, false, true},
        // Links: open in their middles, the edge-on links on the cells, the flat link's rim round
        // the middle; the piece to the finger is a link squeezed to half a cell.
        {"Chain", false, false, true, true, false},
        // Bricks on the first segment and on the one to the finger, a gap between.
        {"Brick", true, false, false, false, true},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.type);
        const fs::path content =
            c.type == std::string("Chain") ? fs::path(KESTROV_CONTENT_DIR) : ContentWithLine(c.type);
        ASSERT_EQ(Play(script.str(), content), 0) << Output();
        const Bitmap drawn = Bitmap::Read(dir / "line.bmp");
        ASSERT_EQ(drawn.width, 540) << Output();
        auto shows = [&](std::pair<float, float> p) {
            return ChainLineShows(drawn, p.first, p.second, colour);
        };
        // On the straight line between the points; a smoothed thread bends off it at the corners, so
        // it is looked for across the line's width.
        const bool bends = c.type == std::string("Thread");
        auto on = [&](size_t k, float t) {
            if (!bends) return shows(at(k, t));
            for (float off : {0.0f, -0.15f, 0.15f, -0.3f, 0.3f, -0.45f, 0.45f})
                if (shows(at(k, t, off))) return true;
            return false;
        };
        EXPECT_EQ(on(0, 0.5f), c.firstMiddle) << "the first segment's middle";
        EXPECT_EQ(on(1, 0.5f), c.secondMiddle) << "the second segment's middle";
        EXPECT_EQ(on(1, 0.12f), c.secondNearItsStart) << "the second segment near its start";
        // The rim of a link crosses the middle a third of the thickness to either side.
        const bool rim = shows(at(0, 0.5f, 0.36f)) || shows(at(0, 0.5f, -0.36f));
        if (c.ring) {
            EXPECT_TRUE(rim) << "a link's rim";
        }
        EXPECT_EQ(on(2, 0.5f), c.toTheFingerMiddle) << "halfway to the finger";
        EXPECT_FALSE(on(2, 1.6f)) << "nothing past the finger";
        const Bitmap after = Bitmap::Read(dir / "after.bmp");
        EXPECT_FALSE(ChainLineShows(after, at(0, 0.12f).first, at(0, 0.12f).second, colour) &&
                     ChainLineShows(after, at(1, 0.12f).first, at(1, 0.12f).second, colour))
            << "the line is gone after the release";
        if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
            fs::copy_file(dir / "line.bmp", fs::path(keep) / ("chain-line-" + std::string(c.type) + ".bmp"),
                          fs::copy_options::overwrite_existing);
    }
}

TEST_F(ChainLineWindowTest, ARecipesBombIsSeenFlyingToItsCellAndStandsThereOnceLanded) {
    ASSERT_EQ(Play(""), 0) << Output();
    const Board board = Field();
    ASSERT_GT(board.cell, 20) << Output();
    const ChainBoardCells cells(Reported(Output(), "board"));
    // Any six cells in a chain fill a box of at least three rows or three columns: a recipe's shape.
    const std::vector<ChainCell> path = cells.FindPath(6, false, nullptr);
    ASSERT_EQ(path.size(), 6u) << "no chain of six on the board: " << Reported(Output(), "board");
    const uint32_t colour = kChainLineColours[cells.At(path[0]) - '0'];
    std::ostringstream script;
    script << "report bombs\n"
           << Drag(board, path) << "release " << board.X(path.back().first) << " "
           << board.Y(path.back().second) << "\n"
           << "wait-until flying 1 300\nwait 8\nscreenshot flight.bmp\nreport flight\n"
           << "wait-until flying 0 300\nwait 3\nreport bombs\nscreenshot landed.bmp\n";
    ASSERT_EQ(Play(script.str()), 0) << Output();
    const std::string output = Output();
    std::istringstream flight(Reported(output, "flight"));
    std::string item;
    float x = 0, y = 0;
    int column = -1, row = -1;
    flight >> item >> x >> y >> column >> row;
    ASSERT_TRUE(item == "HorizontalBomb" || item == "VerticalBomb") << output;
    // Mid-flight its glow, a disc of the chain's colour wider than the bomb's picture on it, shows
    // round the place the game reports (the picture is of that frame or the next).
    const Bitmap mid = Bitmap::Read(dir / "flight.bmp");
    ASSERT_EQ(mid.width, 540) << output;
    int glow = 0;
    const int reach = static_cast<int>(board.cell * 0.9f);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            glow += mid.Near(static_cast<int>(x) + dx, static_cast<int>(y) + dy, colour, 20);
    EXPECT_GT(glow, static_cast<int>(board.cell * board.cell * 0.2f))
        << "the glow round (" << x << ", " << y << ")";
    // Landed: the bomb stands in the cell it flew to, and only then.
    const std::string target = std::to_string(column) + "," + std::to_string(row);
    std::vector<std::string> bombs;
    for (size_t at = output.find("bombs "); at != std::string::npos; at = output.find("bombs ", at + 1))
        if (at == 0 || output[at - 1] == '\n')
            bombs.push_back(output.substr(at + 6, output.find('\n', at) - at - 6));
    ASSERT_EQ(bombs.size(), 2u) << output;
    EXPECT_EQ(bombs[0].find(target), std::string::npos) << "no bomb there before";
    EXPECT_NE((" " + bombs[1] + " ").find(" " + target + " "), std::string::npos)
        << bombs[1] << " / " << target;
    if (const char* keep = std::getenv("KESTROV_SCREENSHOTS_TO"))
        fs::copy_file(dir / "flight.bmp", fs::path(keep) / "chain-flight.bmp",
                      fs::copy_options::overwrite_existing);
}

}  // namespace
