#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/MatchGrid.h"

using namespace Kestrov;
using Kit::int2;
using Level::ItemColor;
using Rules::MatchGrid;

namespace {

// Rows from the top; R G B Y P O colours, * universal chip, # a chip without a colour,
// space a hole.
MatchGrid Picture(const std::vector<std::string>& rows) {
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.front().size());
    MatchGrid grid(Kit::area({0, 0}, {width, height}));
    const std::string letters = "RGBYPO";
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
            if (c == ' ') continue;
            auto& cell = grid.Edit({x, height - 1 - row});
            cell.exists = true;
            cell.chip = true;
            if (c == '#') {
                cell.colored = cell.origin = cell.member = true;  // A chip without a colour.
                continue;
            }
            cell.colored = cell.origin = cell.member = true;
            cell.color = c == '*' ? ItemColor::Universal : static_cast<ItemColor>(letters.find(c));
        }
    grid.LinkNeighbours();
    return grid;
}

// A small generator of fixed seed: next(bound) draws in [0, bound).
auto Draws(uint32_t seed) {
    return [state = seed](uint32_t bound) mutable {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
}

}  // namespace

TEST(MatchGrid, ThreeInARowMatchesFromEveryMemberAndNotFromOthers) {
    auto grid = Picture({"GBG", "RRR", "BGB"});
    MatchGrid::Match match;
    for (int x = 0; x < 3; ++x) {
        ASSERT_TRUE(grid.Analize({x, 1}, true, match)) << x;
        EXPECT_EQ(match.count(), 3);
        EXPECT_TRUE(match.horizontal);
        EXPECT_FALSE(match.vertical);
        EXPECT_EQ(match.cells.front(), (int2{x, 1}));
    }
    EXPECT_FALSE(grid.Analize({1, 2}, true, match));
}

TEST(MatchGrid, ShapesGiveTheirCountsAndFlags) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int2 origin;
        bool squares;
        int count;
        bool horizontal, vertical, square;
    };
    const std::vector<Case> cases = {
        {"L corner", {"RGB", "RBG", "RRR"}, {0, 0}, true, 5, true, true, false},
        {"L arm end", {"RGB", "RBG", "RRR"}, {2, 0}, true, 3, true, false, false},
        {"T junction", {"RRR", "GRB", "BRG"}, {1, 2}, true, 5, true, true, false},
        {"square", {"RRB", "RRG", "GBY"}, {0, 1}, true, 4, false, false, true},
        {"square off", {"RRB", "RRG", "GBY"}, {0, 1}, false, 0, false, false, false},
        {"square with a line", {"RRRB", "RRGY", "GBYG"}, {0, 2}, true, 5, true, false, true},
        {"five in a row", {"RRRRR", "GBGBG"}, {2, 1}, true, 5, true, false, false},
        {"two only", {"RRG", "GBB"}, {0, 1}, true, 0, false, false, false},
        {"hole stops a line", {"RR RR", "GBGBG"}, {1, 1}, true, 0, false, false, false},
        {"uncoloured stops a line", {"RR#RR", "GBGBG"}, {0, 1}, true, 0, false, false, false},
        {"universal member joins", {"R*R", "GBG"}, {0, 1}, true, 3, true, false, false},
        {"uncoloured origin", {"#**", "GBG"}, {0, 1}, true, 0, false, false, false},
        {"square and both lines", {"RRRB", "RRGY", "RBYG"}, {0, 2}, true, 6, true, true, true},
    };
    for (const auto& c : cases) {
        auto grid = Picture(c.rows);
        MatchGrid::Match match;
        const bool found = grid.Analize(c.origin, c.squares, match);
        EXPECT_EQ(found ? match.count() : 0, c.count) << c.name;
        EXPECT_EQ(grid.Potential(c.origin, c.squares), c.count) << c.name;
        if (!found) continue;
        EXPECT_EQ(match.horizontal, c.horizontal) << c.name;
        EXPECT_EQ(match.vertical, c.vertical) << c.name;
        EXPECT_EQ(match.square, c.square) << c.name;
        auto cells = match.cells;
        std::sort(cells.begin(), cells.end());
        EXPECT_TRUE(std::adjacent_find(cells.begin(), cells.end()) == cells.end())
            << c.name << ": repeated cell";
    }
}

TEST(MatchGrid, AUniversalOriginTakesTheBestNeighbourColourAndKeepsItsOwn) {
    // Red left and right makes a line of three; the blue column above and below is four long.
    auto grid = Picture({"GBG", "R*R", "GBG", "YBY"});
    MatchGrid::Match match;
    ASSERT_TRUE(grid.Analize({1, 2}, true, match));
    EXPECT_EQ(match.color, ItemColor::Blue);
    EXPECT_EQ(match.count(), 4);
    EXPECT_EQ(grid.At({1, 2}).color, ItemColor::Universal);

    auto tie = Picture({"GBG", "R*R", "GBG"});
    ASSERT_TRUE(tie.Analize({1, 1}, true, match));
    EXPECT_EQ(match.color, ItemColor::Red);  // Right comes before Top: the earliest on a tie.
}

TEST(MatchGrid, ExchangeTriesAMoveAndASecondExchangeRestoresIt) {
    auto grid = Picture({"RGRR", "GBGB"});
    EXPECT_EQ(grid.Potential({1, 1}, true), 0);
    grid.Exchange({0, 1}, {1, 1});
    EXPECT_EQ(grid.Potential({1, 1}, true), 3);
    grid.Exchange({0, 1}, {1, 1});
    EXPECT_EQ(grid.At({0, 1}).color, ItemColor::Red);
    EXPECT_EQ(grid.Potential({1, 1}, true), 0);
}

// The quick scan that lets a search of a still board stop early must never hide a match: on many
// random boards (few colours, so matches are common; falling and uncoloured cells and holes mixed
// in), whenever some cell has a match the scan says one may be there, and boards without any match
// and without a universal chip are told apart.
TEST(MatchGrid, TheQuickScanNeverMissesAMatchAndRulesOutStillBoards) {
    auto next = Draws(12345);
    int stillBoards = 0;
    int matchBoards = 0;
    for (int board = 0; board < 400; ++board) {
        const int width = 2 + static_cast<int>(next(8));
        const int height = 2 + static_cast<int>(next(8));
        const bool squares = next(2) == 0;
        MatchGrid grid(Kit::area({0, 0}, {width, height}));
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                const uint32_t kind = next(40);
                if (kind == 0) continue;  // A hole.
                auto& cell = grid.Edit({x, y});
                cell.exists = cell.chip = true;
                cell.origin = kind != 1;  // 1: a content that cannot start a match.
                cell.member = kind != 2;  // 2: a falling chip, passed by no line.
                cell.colored = kind != 3;
                cell.color =
                    kind == 4 ? ItemColor::Universal : static_cast<ItemColor>(next(board % 2 ? 3 : 4));
            }
        grid.LinkNeighbours();
        bool anyMatch = false;
        MatchGrid::Match match;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) anyMatch = anyMatch || grid.Analize({x, y}, squares, match);
        const bool mayHold = grid.MayHoldMatch(squares);
        if (anyMatch) {
            ++matchBoards;
            EXPECT_TRUE(mayHold) << "board " << board;
        } else {
            stillBoards += mayHold ? 0 : 1;
        }
    }
    // Both kinds of board came up, and still boards were ruled out by the scan.
    EXPECT_GT(matchBoards, 50);
    EXPECT_GT(stillBoards, 50);
}

// The swap scan rules most swaps out by bit masks and works the rest out in full: on random boards
// (holes, blocks, empty cells, falling and uncoloured chips, universal chips, a colour past the
// masks' own bits), every swap it lists and every one it leaves out is held to exchanging the two
// cells, asking both for their match and exchanging back; the match it keeps is the larger one.
TEST(MatchGrid, TheSwapScanListsExactlyTheSwapsThatMatchWithTheirSizes) {
    auto next = Draws(777);
    int listed = 0;
    int universalsListed = 0;
    for (int board = 0; board < 300; ++board) {
        const int width = 2 + static_cast<int>(next(8));
        const int height = 2 + static_cast<int>(next(8));
        const bool squares = next(3) != 0;
        const bool oneChipsSwaps = next(3) == 0;
        const bool allChipPairs = next(4) == 0;
        MatchGrid grid(Kit::area({0, 0}, {width, height}));
        std::vector<int2> order;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                const uint32_t kind = next(48);
                if (kind == 0) continue;  // A hole.
                order.push_back({x, y});
                auto& cell = grid.Edit({x, y});
                cell.exists = true;
                if (kind == 1) continue;  // An empty cell.
                cell.block = kind == 2;
                cell.chip = !cell.block;
                cell.origin = cell.chip && kind != 3;
                cell.member = kind != 4;  // 4: a falling chip.
                cell.colored = kind != 5;
                cell.color = kind == 6   ? ItemColor::Universal
                             : kind == 7 ? static_cast<ItemColor>(40)  // Past the masks' bits.
                                         : static_cast<ItemColor>(next(board % 2 ? 3 : 4));
            }
        grid.LinkNeighbours();
        // The scan's order is the one given, not the grid's.
        for (size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[next(static_cast<uint32_t>(i))]);
        std::vector<MatchGrid::Swap> swaps;
        std::vector<MatchGrid::Match> matches;
        grid.ListSwaps(order, oneChipsSwaps, squares, allChipPairs, swaps, matches);

        std::vector<MatchGrid::Swap> expected;
        for (const int2 step : {int2{1, 0}, int2{0, 1}})
            for (const int2 from : order) {
                const int2 to = from + step;
                const auto& a = grid.At(from);
                const auto& b = grid.At(to);
                if (!b.exists || a.block || b.block) continue;
                if (oneChipsSwaps ? !a.chip && !b.chip : !a.chip || !b.chip) continue;
                MatchGrid::Swap swap{from, to, 0, 0, a.chip && b.chip};
                if (!(swap.chips && a.colored && b.colored && a.color == b.color)) {
                    grid.Exchange(from, to);
                    swap.atFrom = grid.Potential(from, squares);
                    swap.atTo = grid.Potential(to, squares);
                    grid.Exchange(from, to);
                }
                if ((swap.chips && allChipPairs) || swap.atFrom + swap.atTo > 0) expected.push_back(swap);
            }
        ASSERT_EQ(swaps.size(), expected.size()) << "board " << board;
        for (size_t i = 0; i < swaps.size(); ++i) {
            const auto& got = swaps[i];
            const auto& want = expected[i];
            const std::string where =
                "board " + std::to_string(board) + " swap " + got.from.ToString() + "->" + got.to.ToString();
            ASSERT_EQ(got.from, want.from) << where;
            ASSERT_EQ(got.to, want.to) << where;
            EXPECT_EQ(got.atFrom, want.atFrom) << where;
            EXPECT_EQ(got.atTo, want.atTo) << where;
            EXPECT_EQ(got.chips, want.chips) << where;
            ASSERT_EQ(got.match >= 0, got.atFrom + got.atTo > 0) << where;
            if (got.match < 0) continue;
            ++listed;
            // The kept match is the one Analize finds at the larger side once exchanged.
            const int2 best = got.atFrom > got.atTo ? got.from : got.to;
            universalsListed += grid.At(got.from).color == ItemColor::Universal ||
                                grid.At(got.to).color == ItemColor::Universal;
            grid.Exchange(got.from, got.to);
            MatchGrid::Match reference;
            ASSERT_TRUE(grid.Analize(best, squares, reference)) << where;
            grid.Exchange(got.from, got.to);
            const auto& match = matches[static_cast<size_t>(got.match)];
            EXPECT_EQ(match.origin, reference.origin) << where;
            EXPECT_EQ(match.color, reference.color) << where;
            EXPECT_EQ(match.cells, reference.cells) << where;
            EXPECT_EQ(match.square, reference.square) << where;
        }
    }
    // Matches, universal chips among them, did come up.
    EXPECT_GT(listed, 300);
    EXPECT_GT(universalsListed, 20);
}

TEST(MatchGrid, TheSwapScanOfAChangedGridEqualsThatOfAFreshlyFilledOne) {
    // A grid searched, then changed cell by cell (Update) and by exchanges, must list what a grid
    // filled afresh with the same cells lists: what the scan keeps per cell follows every change.
    auto next = Draws(4242);
    auto randomCell = [&next](MatchGrid::Cell cell) {
        const uint32_t kind = next(24);
        cell.block = kind == 0;
        cell.chip = !cell.block && kind != 1;
        cell.origin = cell.chip && kind != 2;
        cell.member = kind != 3;
        cell.colored = kind != 4;
        cell.color = kind == 5 ? ItemColor::Universal : static_cast<ItemColor>(next(4));
        return cell;
    };
    auto describe = [](const std::vector<MatchGrid::Swap>& swaps, const std::vector<MatchGrid::Match>& matches) {
        std::string text;
        for (const auto& swap : swaps) {
            text += swap.from.ToString() + swap.to.ToString() + " " + std::to_string(swap.atFrom) + "/" +
                    std::to_string(swap.atTo) + (swap.chips ? " chips" : "");
            if (swap.match >= 0)
                for (const int2 cell : matches[static_cast<size_t>(swap.match)].cells) text += cell.ToString();
            text += "\n";
        }
        return text;
    };
    int changes = 0;
    for (int board = 0; board < 40; ++board) {
        const int width = 3 + static_cast<int>(next(7));
        const int height = 3 + static_cast<int>(next(7));
        const bool squares = next(2) != 0;
        const bool oneChipsSwaps = next(4) == 0;
        const Kit::area bounds({0, 0}, {width, height});
        MatchGrid grid(bounds);
        std::vector<int2> order;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (next(12) == 0) continue;  // A hole.
                order.push_back({x, y});
                MatchGrid::Cell& cell = grid.Edit({x, y});
                cell = randomCell(cell);
                cell.exists = true;
            }
        grid.LinkNeighbours();
        std::vector<MatchGrid::Swap> swaps;
        std::vector<MatchGrid::Match> matches;
        for (int step = 0; step < 30; ++step) {
            // Searched with both squares switches, so the kept answers of the other one are stale.
            grid.ListSwaps(order, oneChipsSwaps, squares == (step % 5 != 4), step % 3 == 0, swaps, matches);
            MatchGrid fresh(bounds);
            for (const int2 cell : order) fresh.Edit(cell) = grid.At(cell);
            std::vector<MatchGrid::Swap> freshSwaps;
            std::vector<MatchGrid::Match> freshMatches;
            fresh.ListSwaps(order, oneChipsSwaps, squares == (step % 5 != 4), step % 3 == 0, freshSwaps,
                            freshMatches);
            ASSERT_EQ(describe(swaps, matches), describe(freshSwaps, freshMatches))
                << "board " << board << " step " << step;
            // One change or, every other step, up to a dozen (a cascade).
            for (uint32_t i = 0, n = 1 + next(step % 2 ? 12 : 1); i < n; ++i) {
                const int2 cell = order[next(static_cast<uint32_t>(order.size()))];
                if (next(3) == 0) {
                    const int2 neighbour = cell + (next(2) ? int2{1, 0} : int2{0, 1});
                    if (grid.At(neighbour).exists) grid.Exchange(cell, neighbour);
                } else {
                    changes += grid.Update(cell, randomCell(grid.At(cell)));
                }
            }
        }
    }
    EXPECT_GT(changes, 500);
}
