#include "rules/MatchGrid.h"

#include <algorithm>

#include "kit/Utils.h"
#include "level/ItemColorUtils.h"

namespace Kestrov::Rules {

using Kit::int2;
using Kit::Side;
using Kit::Utils;
using Level::ItemColor;
using Level::ItemColorUtils;

namespace {

constexpr std::array<int2, 4> kStraight{int2{1, 0}, int2{0, 1}, int2{-1, 0}, int2{0, -1}};
// The three cells of the square on each straight side: the side turned 0, 1 and 2 steps.
constexpr std::array<std::array<int2, 3>, 4> kSquares{{
    {int2{1, 0}, int2{1, 1}, int2{0, 1}},
    {int2{0, 1}, int2{-1, 1}, int2{-1, 0}},
    {int2{-1, 0}, int2{-1, -1}, int2{0, -1}},
    {int2{0, -1}, int2{1, -1}, int2{1, 0}},
}};

// Small fixed lists keep the search free of allocations.
constexpr int kMaxLine = 64;

}  // namespace

void MatchGrid::Reset(Kit::area bounds) {
    bounds_ = bounds;
    width_ = bounds.width();
    cells_.assign(static_cast<size_t>(std::max(0, bounds.width() * bounds.height())), Cell{});
}

void MatchGrid::LinkNeighbours() {
    for (int y = bounds_.down(); y <= bounds_.up(); ++y)
        for (int x = bounds_.left(); x <= bounds_.right(); ++x) {
            Cell& cell = Edit({x, y});
            cell.links = 0;
            if (!cell.exists) continue;
            for (int i = 0; i < 4; ++i)
                if (At(int2{x, y} + kStraight[i]).exists) cell.links |= static_cast<uint8_t>(1u << i);
        }
}

bool MatchGrid::Passes(int2 cell, ItemColor color) const {
    const Cell& c = At(cell);
    return c.exists && c.member && c.colored && ItemColorUtils::IsMatchWith(c.color, color);
}

int MatchGrid::AnalizeColor(int2 origin, ItemColor color, bool squares, Match* out) const {
    int lines[4] = {0, 0, 0, 0};
    for (int s = 0; s < 4; ++s) {
        int2 cell = origin + kStraight[s];
        while (lines[s] < kMaxLine && Passes(cell, color)) {
            ++lines[s];
            cell = cell + kStraight[s];
        }
    }
    int squareCount = 0;
    int2 squareCells[12];
    if (squares)
        for (int s = 0; s < 4; ++s) {
            const auto& offsets = kSquares[s];
            if (Passes(origin + offsets[0], color) && Passes(origin + offsets[1], color) &&
                Passes(origin + offsets[2], color))
                for (int k = 0; k < 3; ++k) squareCells[squareCount++] = origin + offsets[k];
        }
    const int h = lines[0] + lines[2];
    const int v = lines[1] + lines[3];
    if (h < 2 && v < 2 && squareCount < 1) return 0;

    // Lines never overlap each other or the origin; only square cells can repeat one of them.
    int count = 1 + (h >= 2 ? h : 0) + (v >= 2 ? v : 0);
    auto inLine = [&](int2 cell) {
        const int dx = cell.x - origin.x;
        const int dy = cell.y - origin.y;
        if (dx == 0 && dy == 0) return true;
        if (dy == 0 && h >= 2) return (dx > 0 && dx <= lines[0]) || (dx < 0 && -dx <= lines[2]);
        if (dx == 0 && v >= 2) return (dy > 0 && dy <= lines[1]) || (dy < 0 && -dy <= lines[3]);
        return false;
    };
    int2 uniqueSquare[12];
    int uniqueCount = 0;
    for (int i = 0; i < squareCount; ++i) {
        const int2 cell = squareCells[i];
        if (inLine(cell)) continue;
        bool seen = false;
        for (int k = 0; k < uniqueCount && !seen; ++k) seen = uniqueSquare[k] == cell;
        if (!seen) uniqueSquare[uniqueCount++] = cell;
    }
    count += uniqueCount;
    if (!out) return count;

    out->origin = origin;
    out->color = color;
    out->horizontal = h >= 2;
    out->vertical = v >= 2;
    out->square = squareCount >= 1;
    out->cells.clear();
    out->cells.reserve(static_cast<size_t>(count));
    out->cells.push_back(origin);
    auto appendLine = [&](int s) {
        int2 cell = origin;
        for (int i = 0; i < lines[s]; ++i) {
            cell = cell + kStraight[s];
            out->cells.push_back(cell);
        }
    };
    if (out->horizontal) {
        appendLine(0);
        appendLine(2);
    }
    if (out->vertical) {
        appendLine(1);
        appendLine(3);
    }
    for (int i = 0; i < uniqueCount; ++i) out->cells.push_back(uniqueSquare[i]);
    return count;
}

bool MatchGrid::Analize(int2 cell, bool squares, Match& out) const {
    out.cells.clear();
    const Cell& origin = At(cell);
    if (!origin.exists || !origin.origin || !origin.colored) return false;
    if (!ItemColorUtils::IsUniversalColor(origin.color)) return AnalizeColor(cell, origin.color, squares, &out) > 0;

    // A universal chip tries the colour of each linked straight neighbour, in side order, and keeps
    // the largest match (the earliest on a tie).
    int best = 0;
    Match trial;
    for (int s = 0; s < 4; ++s) {
        if (!(origin.links & (1u << s))) continue;
        const Cell& near = At(cell + kStraight[s]);
        if (!near.colored || !ItemColorUtils::IsPhysicalColor(near.color)) continue;
        const int count = AnalizeColor(cell, near.color, squares, &trial);
        if (count > best) {
            best = count;
            out = trial;
        }
    }
    return best > 0;
}

int MatchGrid::Potential(int2 cell, bool squares) const {
    const Cell& origin = At(cell);
    if (!origin.exists || !origin.origin || !origin.colored) return 0;
    if (!ItemColorUtils::IsUniversalColor(origin.color)) return AnalizeColor(cell, origin.color, squares, nullptr);
    int best = 0;
    for (int s = 0; s < 4; ++s) {
        if (!(origin.links & (1u << s))) continue;
        const Cell& near = At(cell + kStraight[s]);
        if (!near.colored || !ItemColorUtils::IsPhysicalColor(near.color)) continue;
        best = std::max(best, AnalizeColor(cell, near.color, squares, nullptr));
    }
    return best;
}

void MatchGrid::Exchange(int2 a, int2 b) {
    if (!Inside(a) || !Inside(b)) return;
    Cell& ca = Edit(a);
    Cell& cb = Edit(b);
    std::swap(ca.colored, cb.colored);
    std::swap(ca.origin, cb.origin);
    std::swap(ca.member, cb.member);
    std::swap(ca.chip, cb.chip);
    std::swap(ca.color, cb.color);
    std::swap(ca.tag, cb.tag);
}

}  // namespace Kestrov::Rules
