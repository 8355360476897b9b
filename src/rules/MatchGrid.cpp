#include "rules/MatchGrid.h"

#include <algorithm>
#include <cstdlib>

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
// Small fixed lists keep the search free of allocations.
constexpr int kMaxLine = 64;
// Set bits of a four-bit side mask.
constexpr int kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

}  // namespace

void MatchGrid::Reset(Kit::area bounds) {
    bounds_ = bounds;
    width_ = std::max(0, bounds.width()) + 2;
    cells_.assign(static_cast<size_t>(width_ * (std::max(0, bounds.height()) + 2)), Cell{});
    dirty_ = true;
}

void MatchGrid::LinkNeighbours() {
    for (int y = bounds_.down(); y <= bounds_.up(); ++y)
        for (int x = bounds_.left(); x <= bounds_.right(); ++x) {
            Cell& cell = cells_[Index({x, y})];
            cell.links = 0;
            if (!cell.exists) continue;
            for (int i = 0; i < 4; ++i)
                if (Near(int2{x, y} + kStraight[i]).exists) cell.links |= static_cast<uint8_t>(1u << i);
        }
    dirty_ = true;
}

void MatchGrid::RefreshKeys() const {
    const size_t size = cells_.size();
    keys_.resize(size);
    originKeys_.resize(size);
    physical_.resize(size);
    // Two more empty rows past the border, so a look two rows up never leaves the list.
    colours_.assign(size + 2 * static_cast<size_t>(width_), kNoKey);
    bitsPad_ = 2 * static_cast<size_t>(width_);
    lineBits_.assign(size + 2 * bitsPad_, 0);
    universals_ = 0;
    for (size_t i = 0; i < size; ++i) {
        RefreshKeysAt(i);
        universals_ += colours_[i] == static_cast<int16_t>(ItemColor::Universal);
    }
    const size_t rows = width_ ? size / static_cast<size_t>(width_) : 0;
    rowHolds_.assign(rows, 0);
    rowStale_.assign(rows, 1);
    pairs_.assign(size, 0);
    for (size_t i = 0; i < size; ++i) pairs_[i] = PairFlagsAt(i);
    mays_.assign(size, 0);
    maysStale_.assign(size, 1);
    changedMark_.assign(size, 0);
    changed_.clear();
    changed_.reserve(size);
    dirty_ = false;
}

uint8_t MatchGrid::PairFlagsAt(size_t i) const {
    const Cell& a = cells_[i];
    uint8_t flags = 0;
    for (int top = 0; top < 2; ++top) {
        // A linked neighbour lies inside the grid.
        if (!(a.links & (top ? 0b10 : 0b01))) continue;
        const Cell& b = cells_[i + (top ? static_cast<size_t>(width_) : 1)];
        if (!b.exists || a.block || b.block || (!a.chip && !b.chip)) continue;
        uint8_t pair = kPairOneChip;
        if (a.chip && b.chip) {
            pair |= kPairTwoChips;
            if (a.colored && b.colored && a.color == b.color) pair |= kPairSameColour;
        }
        flags |= static_cast<uint8_t>(pair << (top ? kPairTopShift : 0));
    }
    return flags;
}

void MatchGrid::MarkMaysAround(size_t index) const {
    const long w = width_;
    const long size = static_cast<long>(maysStale_.size());
    for (long dy = -3; dy <= 3; ++dy)
        for (long dx = -3 + std::abs(dy); dx <= 3 - std::abs(dy); ++dx) {
            const long at = static_cast<long>(index) + dy * w + dx;
            if (at >= 0 && at < size) maysStale_[static_cast<size_t>(at)] = 1;
        }
}

void MatchGrid::RefreshMaysAt(size_t index, bool squares) const {
    // The patterns of MatchesAt for every colour at once, a colour's bit surviving a pattern when each
    // of its cells offers that colour; the swap's other cell reads as offering what this one held.
    // Two steps away and the diagonals are never the other cell, and a cell on the border reads the
    // empty rows around the grid. Every pattern holds one of the four straight neighbours, so
    // within two steps of the cell and of its right and top neighbours.
    const long w = width_;
    const uint32_t* bits = lineBits_.data() + bitsPad_;
    auto matching = [&](size_t cell, uint32_t right, uint32_t up, uint32_t left, uint32_t down) {
        const uint32_t* at = bits + cell;
        uint32_t hit =
            (right & (left | at[2])) | (left & at[-2]) | (up & (down | at[2 * w])) | (down & at[-2 * w]);
        if (squares)
            hit |= (right & up & at[1 + w]) | (up & left & at[w - 1]) | (left & down & at[-1 - w]) |
                   (down & right & at[1 - w]);
        return hit;
    };
    constexpr int universal = static_cast<int>(ItemColor::Universal);
    auto may = [](int arriving, uint32_t hit) {
        return arriving != kNoKey && (arriving == universal || (LineBits(arriving) & hit) != 0);
    };
    const size_t right = index + 1;
    const size_t top = index + static_cast<size_t>(w);
    const uint32_t* a = bits + index;
    const uint32_t* r = bits + right;
    const uint32_t* t = bits + top;
    uint8_t mays = 0;
    if (may(originKeys_[right], matching(index, a[0], a[w], a[-1], a[-w]))) mays |= kMayAtCell;
    if (may(originKeys_[index], matching(right, r[1], r[w], r[0], r[-w]))) mays |= kMayAtNeighbour;
    if (may(originKeys_[top], matching(index, a[1], a[0], a[-1], a[-w])))
        mays |= kMayAtCell << kMayTopShift;
    if (may(originKeys_[index], matching(top, t[1], t[w], t[-1], t[0])))
        mays |= kMayAtNeighbour << kMayTopShift;
    mays_[index] = mays;
    maysStale_[index] = 0;
}

void MatchGrid::RefreshKeysAt(size_t i) const {
    const Cell& c = cells_[i];
    const auto color = static_cast<int16_t>(c.color);
    const bool matchable = ItemColorUtils::IsMatchableColor(c.color);
    keys_[i] = c.exists && c.member && c.colored && matchable ? color : kNoKey;
    originKeys_[i] = c.exists && c.origin && c.colored && matchable ? color : kNoKey;
    physical_[i] = c.colored && ItemColorUtils::IsPhysicalColor(c.color) ? color : kNoKey;
    colours_[i] = originKeys_[i] != kNoKey ? originKeys_[i] : keys_[i];
    lineBits_[i + bitsPad_] = LineBits(keys_[i]);
}

void MatchGrid::MarkRows(size_t index) const {
    // A cell takes part in the runs that start on its own row and on the two below it (a column of
    // three, a square of two rows).
    const size_t row = index / static_cast<size_t>(width_);
    for (size_t r = row >= 2 ? row - 2 : 0; r <= row && r < rowStale_.size(); ++r) rowStale_[r] = 1;
}

void MatchGrid::Store(size_t i, const Cell& value) {
    Cell& held = cells_[i];
    const uint8_t links = held.links;
    held = value;
    held.links = links;
    if (dirty_) return;
    constexpr auto universal = static_cast<int16_t>(ItemColor::Universal);
    universals_ -= colours_[i] == universal;
    RefreshKeysAt(i);
    universals_ += colours_[i] == universal;
    MarkRows(i);
    NoteChanged(i);
}

MatchGrid::Shape MatchGrid::ShapeAt(size_t at, int color, bool squares) const {
    // A colour with a bit of its own passes a cell exactly where the cell's line bits hold that bit
    // (the universal colour holds them all): one test a step.
    if (color >= 0 && color < 31 && color != static_cast<int>(ItemColor::Universal)) {
        const uint32_t* bits = lineBits_.data() + bitsPad_;
        const uint32_t bit = 1u << color;
        return ShapeWith(at, color, squares, [bits, bit](size_t cell) { return (bits[cell] & bit) != 0; });
    }
    return ShapeWith(at, color, squares, [this, color](size_t cell) { return Passes(cell, color); });
}

template <class PassesFn>
MatchGrid::Shape MatchGrid::ShapeWith(size_t at, int color, bool squares, PassesFn passes) const {
    Shape shape;
    shape.color = color;
    const long w = width_;
    const long steps[4] = {1, w, -1, -w};  // Right, Top, Left, Bottom.
    for (int s = 0; s < 4; ++s) {
        int length = 0;
        size_t cell = at + static_cast<size_t>(steps[s]);
        while (length < kMaxLine && passes(cell)) {
            ++length;
            cell += static_cast<size_t>(steps[s]);
        }
        shape.lines[s] = length;
    }
    int squareCount = 0;
    int usedSides = 0;
    if (squares)
        for (int s = 0; s < 4; ++s) {
            const int next = (s + 1) & 3;
            if (shape.lines[s] >= 1 && shape.lines[next] >= 1 &&
                passes(at + static_cast<size_t>(steps[s] + steps[next]))) {
                ++squareCount;
                shape.squareMask |= 1 << s;
                usedSides |= (1 << s) | (1 << next);
            }
        }
    const int h = shape.lines[0] + shape.lines[2];
    const int v = shape.lines[1] + shape.lines[3];
    if (h < 2 && v < 2 && squareCount == 0) return shape;
    // Straight neighbours already counted by their line.
    const int countedSides = (h >= 2 ? 0b0101 : 0) | (v >= 2 ? 0b1010 : 0);
    shape.count =
        1 + (h >= 2 ? h : 0) + (v >= 2 ? v : 0) + squareCount + kBits[usedSides & ~countedSides & 0xF];
    return shape;
}

bool MatchGrid::MatchesAt(size_t at, int color, bool squares) const {
    // CountAt is not 0 exactly when two cells of a line or three of a square pass; only the cells
    // within two steps need looking at. A second step is taken only past a passing first one, which
    // lies inside the grid, so it stays on the grid or its empty border.
    const long w = width_;
    auto passes = [&](long offset) { return Passes(at + static_cast<size_t>(offset), color); };
    const bool right = passes(1);
    const bool left = passes(-1);
    const bool up = passes(w);
    const bool down = passes(-w);
    if (right && (left || passes(2))) return true;
    if (left && passes(-2)) return true;
    if (up && (down || passes(2 * w))) return true;
    if (down && passes(-2 * w)) return true;
    if (!squares) return false;
    return (right && up && passes(1 + w)) || (up && left && passes(w - 1)) ||
           (left && down && passes(-1 - w)) || (down && right && passes(1 - w));
}

int MatchGrid::PotentialAt(size_t at, bool squares) const {
    const int color = originKeys_[at];
    if (color == kNoKey) return 0;
    constexpr int universal = static_cast<int>(ItemColor::Universal);
    if (color != universal) return MatchesAt(at, color, squares) ? CountAt(at, color, squares) : 0;
    const long w = width_;
    const long steps[4] = {1, w, -1, -w};
    const uint8_t links = cells_[at].links;
    int best = 0;
    for (int s = 0; s < 4; ++s) {
        if (!(links & (1u << s))) continue;
        const int near = physical_[at + static_cast<size_t>(steps[s])];
        if (near != kNoKey) best = std::max(best, CountAt(at, near, squares));
    }
    return best;
}

template <bool kTop>
void MatchGrid::ListSwapsTowards(const std::vector<int2>& order, bool oneChipsSwaps, bool squares,
                                 bool allChipPairs, std::vector<Swap>& swaps, std::vector<Match>& matches,
                                 size_t& matchCount) const {
    constexpr int shift = kTop ? kPairTopShift : 0;
    constexpr int mayShift = kTop ? kMayTopShift : 0;
    const size_t step = kTop ? static_cast<size_t>(width_) : 1;
    const int2 offset = kTop ? int2{0, 1} : int2{1, 0};
    const uint8_t tried = oneChipsSwaps ? kPairOneChip : kPairTwoChips;
    const uint8_t* pairs = pairs_.data();
    const int16_t* origins = originKeys_.data();
    for (size_t k = 0, n = order.size(); k < n; ++k) {
        const size_t ia = orderIndex_[k];
        const unsigned pair = static_cast<unsigned>(pairs[ia] >> shift);
        if (!(pair & tried)) continue;
        const bool chips = pair & kPairTwoChips;
        const bool kept = chips && allChipPairs;
        if (pair & kPairSameColour) {
            if (kept) swaps.push_back(Swap{order[k], order[k] + offset, 0, 0, true});
            continue;
        }
        const unsigned mays = static_cast<unsigned>(MaysAt(ia, squares) >> mayShift);
        if (!(mays & (kMayAtCell | kMayAtNeighbour))) {
            if (kept) swaps.push_back(Swap{order[k], order[k] + offset, 0, 0, true});
            continue;
        }
        const size_t ib = ia + step;
        const bool mayA = mays & kMayAtCell;
        const bool mayB = mays & kMayAtNeighbour;
        // What arrives at each cell.
        const int toA = origins[ib];
        const int toB = origins[ia];
        Swap swap{order[k], order[k] + offset, 0, 0, chips};
        // The keys are exchanged while the shapes are taken; only the larger match is written.
        ExchangeKeysAt(ia, ib);
        const Shape atA = mayA ? BestShapeAt(ia, toA, squares) : Shape{};
        const Shape atB = mayB ? BestShapeAt(ib, toB, squares) : Shape{};
        ExchangeKeysAt(ia, ib);
        swap.atFrom = atA.count;
        swap.atTo = atB.count;
        if (swap.atFrom + swap.atTo > 0) {
            if (matchCount == matches.size()) matches.emplace_back();
            if (swap.atFrom > swap.atTo)
                Fill(swap.from, atA, matches[matchCount]);
            else
                Fill(swap.to, atB, matches[matchCount]);
            swap.match = static_cast<int>(matchCount++);
        }
        if (kept || swap.atFrom + swap.atTo > 0) swaps.push_back(swap);
    }
}

MatchGrid::Shape MatchGrid::BestShapeAt(size_t at, int color, bool squares) const {
    if (color != static_cast<int>(ItemColor::Universal)) return ShapeAt(at, color, squares);
    // The colour of each linked straight neighbour in side order, the largest match kept (the
    // earliest on a tie).
    const long w = width_;
    const long steps[4] = {1, w, -1, -w};
    Shape best;
    for (int s = 0; s < 4; ++s) {
        if (!(cells_[at].links & (1u << s))) continue;
        const int near = physical_[at + static_cast<size_t>(steps[s])];
        if (near == kNoKey) continue;  // A physical colour: matchable.
        Shape shape = ShapeAt(at, near, squares);
        if (shape.count > best.count) best = shape;
    }
    return best;
}

void MatchGrid::ListSwaps(const std::vector<int2>& order, bool oneChipsSwaps, bool squares, bool allChipPairs,
                          std::vector<Swap>& swaps, std::vector<Match>& matches) const {
    swaps.clear();
    if (dirty_) RefreshKeys();
    // The cells changed since the last scan: the pairs reading them again, the verdicts stale; past
    // a few, all of them (a cell reaches 25 verdicts).
    if (changed_.size() * 8 > changedMark_.size()) {
        std::fill(changedMark_.begin(), changedMark_.end(), uint8_t{0});
        std::fill(maysStale_.begin(), maysStale_.end(), uint8_t{1});
        for (size_t i = 0; i < pairs_.size(); ++i) pairs_[i] = PairFlagsAt(i);
    } else {
        for (const size_t i : changed_) {
            changedMark_[i] = 0;
            RefreshPairsAround(i);
            MarkMaysAround(i);
        }
    }
    changed_.clear();
    if (squares != maysSquares_) {
        std::fill(maysStale_.begin(), maysStale_.end(), uint8_t{1});
        maysSquares_ = squares;
    }
    orderIndex_.resize(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        assert(Inside(order[k]));
        orderIndex_[k] = Index(order[k]);
    }
    size_t matchCount = 0;
    ListSwapsTowards<false>(order, oneChipsSwaps, squares, allChipPairs, swaps, matches, matchCount);
    ListSwapsTowards<true>(order, oneChipsSwaps, squares, allChipPairs, swaps, matches, matchCount);
}

void MatchGrid::Fill(int2 origin, const Shape& shape, Match& out) {
    const int h = shape.lines[0] + shape.lines[2];
    const int v = shape.lines[1] + shape.lines[3];
    const bool horizontal = h >= 2;
    const bool vertical = v >= 2;
    out.origin = origin;
    out.color = static_cast<ItemColor>(shape.color);
    out.horizontal = horizontal;
    out.vertical = vertical;
    out.square = shape.squareMask != 0;
    // Each cell once, so the count says how many there are: written in place.
    out.cells.resize(static_cast<size_t>(shape.count));
    int2* cell = out.cells.data();
    *cell++ = origin;
    auto appendLine = [&](int s) {
        int2 at = origin;
        for (int i = 0; i < shape.lines[s]; ++i) {
            at = at + kStraight[static_cast<size_t>(s)];
            *cell++ = at;
        }
    };
    if (horizontal) {
        appendLine(0);
        appendLine(2);
    }
    if (vertical) {
        appendLine(1);
        appendLine(3);
    }
    int included = (horizontal ? 0b0101 : 0) | (vertical ? 0b1010 : 0);
    for (int s = 0; s < 4; ++s) {
        if (!(shape.squareMask & (1 << s))) continue;
        const int next = (s + 1) & 3;
        if (!(included & (1 << s))) {
            *cell++ = origin + kStraight[static_cast<size_t>(s)];
            included |= 1 << s;
        }
        *cell++ = origin + kStraight[static_cast<size_t>(s)] + kStraight[static_cast<size_t>(next)];
        if (!(included & (1 << next))) {
            *cell++ = origin + kStraight[static_cast<size_t>(next)];
            included |= 1 << next;
        }
    }
    assert(cell == out.cells.data() + out.cells.size());
}

bool MatchGrid::Analize(int2 cell, bool squares, Match& out) const {
    out.cells.clear();
    if (!Inside(cell)) return false;
    if (dirty_) RefreshKeys();
    const size_t at = Index(cell);
    const int color = originKeys_[at];
    if (color == kNoKey) return false;
    // A universal chip tries the colour of each linked straight neighbour.
    if (color != static_cast<int>(ItemColor::Universal) && !MatchesAt(at, color, squares)) return false;
    const Shape shape = BestShapeAt(at, color, squares);
    if (shape.count == 0) return false;
    Fill(cell, shape, out);
    return true;
}

bool MatchGrid::MayHoldMatch(bool squares) const {
    if (dirty_) RefreshKeys();
    // A match needs an origin of colour k and two more cells offering k beside it in a line (or
    // three round a square); whatever a cell offers, as an origin or a member, is its one colour
    // (`colours_`). So without a universal colour, no run of three cells of one colour means no
    // match. Every run and square is found from its lowest, leftmost cell; the border cells are
    // empty, so only inner cells start one. A row is scanned again only when a cell it reaches
    // changed since its last scan.
    if (universals_ > 0) return true;
    if (squares != rowsSquares_) {
        std::fill(rowStale_.begin(), rowStale_.end(), uint8_t{1});
        rowsSquares_ = squares;
    }
    const size_t w = static_cast<size_t>(width_);
    const size_t rows = rowHolds_.size();
    const int16_t* c = colours_.data();
    bool holds = false;
    for (size_t y = 1; y + 1 < rows; ++y) {
        if (rowStale_[y]) {
            rowStale_[y] = 0;
            bool found = false;
            for (size_t i = y * w + 1, end = y * w + w - 1; i < end && !found; ++i) {
                const int16_t k = c[i];
                if (k == kNoKey) continue;
                const bool right = c[i + 1] == k;
                const bool up = c[i + w] == k;
                found = (right && c[i + 2] == k) || (up && c[i + 2 * w] == k) ||
                        (squares && right && up && c[i + w + 1] == k);
            }
            rowHolds_[y] = found;
        }
        holds = holds || rowHolds_[y];
    }
    return holds;
}

int MatchGrid::Potential(int2 cell, bool squares) const {
    if (!Inside(cell)) return 0;
    if (dirty_) RefreshKeys();
    return PotentialAt(Index(cell), squares);
}

void MatchGrid::Exchange(int2 a, int2 b) {
    if (!Inside(a) || !Inside(b)) return;
    Cell& ca = cells_[Index(a)];
    Cell& cb = cells_[Index(b)];
    std::swap(ca.colored, cb.colored);
    std::swap(ca.origin, cb.origin);
    std::swap(ca.member, cb.member);
    std::swap(ca.chip, cb.chip);
    std::swap(ca.color, cb.color);
    std::swap(ca.tag, cb.tag);
    if (!dirty_) {
        std::swap(keys_[Index(a)], keys_[Index(b)]);
        std::swap(originKeys_[Index(a)], originKeys_[Index(b)]);
        std::swap(physical_[Index(a)], physical_[Index(b)]);
        std::swap(colours_[Index(a)], colours_[Index(b)]);
        std::swap(lineBits_[Index(a) + bitsPad_], lineBits_[Index(b) + bitsPad_]);
        MarkRows(Index(a));
        MarkRows(Index(b));
        NoteChanged(Index(a));
        NoteChanged(Index(b));
    }
}

}  // namespace Kestrov::Rules
