#pragma once
// A dense picture of the cells in play, made for finding matches quickly: per cell, the colour of
// its current content and whether that content may start or join a match, plus the links to the
// four straight neighbours. The swap rule fills it from the slots once per search and then walks
// it; tests and benchmarks fill it directly.
//
// Contents
//   Cell            what one cell holds, as far as matching cares
//   Set/At          filling and reading by cell position (positions outside the grid are empty)
//   Analize         the match through one cell: lines, 2 x 2 squares, the universal colour
//   Update          what one cell holds now: only that cell's keys and the rows of the quick scan
//                   it touches are worked out again, so a search of a field that barely changed
//                   costs little
//   Exchange        swaps what two cells hold (not their links), for trying a move and undoing it
//   ListSwaps       the swaps of neighbours the swap rule tries, the match sizes they make and the
//                   larger match, in the rule's order; most are ruled out by bit masks of colours

#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "kit/area.h"
#include "kit/int2.h"
#include "level/ItemColor.h"

namespace Kestrov::Rules {

class MatchGrid {
public:
    struct Cell {
        bool exists = false;   // A slot of the active window.
        bool colored = false;  // The current content is coloured.
        bool origin = false;   // The current content is a chip that may start a match.
        bool member = false;   // The current content may be passed by a line or a square.
        bool chip = false;     // The slot holds a chip.
        bool block = false;    // The slot holds a block.
        Level::ItemColor color = Level::ItemColor::Uncolored;
        // Linked neighbours on Right, Top, Left, Bottom (walls and holes unlink), bit i for side 2i.
        uint8_t links = 0;
        int tag = -1;  // Free for the filler (the swap rule stores its chip kind here).
        // Everything but the links.
        bool SameHolding(const Cell& o) const {
            return exists == o.exists && colored == o.colored && origin == o.origin && member == o.member &&
                   chip == o.chip && block == o.block && color == o.color && tag == o.tag;
        }
    };

    // One match found from an origin cell. `cells` holds the origin first, then the Right, Left,
    // Top and Bottom lines and the square cells, each cell once.
    struct Match {
        Kit::int2 origin;
        Level::ItemColor color = Level::ItemColor::Uncolored;
        bool horizontal = false;
        bool vertical = false;
        bool square = false;
        std::vector<Kit::int2> cells;
        int count() const { return static_cast<int>(cells.size()); }
    };

    MatchGrid() = default;
    explicit MatchGrid(Kit::area bounds) { Reset(bounds); }
    void Reset(Kit::area bounds);

    Kit::area bounds() const { return bounds_; }
    bool Inside(Kit::int2 cell) const { return bounds_.IsItInclude(cell); }
    // For filling: the cell must lie inside the grid.
    Cell& Edit(Kit::int2 cell) {
        assert(Inside(cell));
        dirty_ = true;
        return cells_[Index(cell)];
    }
    // Reading: a cell outside the grid reads as empty.
    const Cell& At(Kit::int2 cell) const { return Inside(cell) ? cells_[Index(cell)] : empty_; }
    // Links every existing cell to its existing straight neighbours (a field without walls).
    void LinkNeighbours();
    // Sets what a cell inside the grid holds, keeping its links; what the searches read is brought up
    // to date for this cell alone. False when the cell already held exactly that.
    bool Update(Kit::int2 cell, const Cell& value) {
        assert(Inside(cell));
        const size_t i = Index(cell);
        if (cells_[i].SameHolding(value)) return false;
        Store(i, value);
        return true;
    }

    // The match through one cell, written into `out`; false (and `out` untouched apart from its
    // cells being cleared) when there is none. `squares` switches 2 x 2 squares on.
    bool Analize(Kit::int2 cell, bool squares, Match& out) const;
    // False when no cell can start a match (no run of three cells of one colour in a row or a
    // column, no 2 x 2 square of one colour when `squares`, no universal colour): a quick scan of
    // the whole grid that lets a search of a still board end early. True promises nothing.
    bool MayHoldMatch(bool squares) const;
    // The size of the match through one cell, 0 when there is none; no list is kept.
    int Potential(Kit::int2 cell, bool squares) const;
    void Exchange(Kit::int2 a, Kit::int2 b);
    // One swap of two linked neighbours and the match sizes at each cell once what they hold is
    // exchanged (0 for none).
    struct Swap {
        Kit::int2 from;
        Kit::int2 to;  // The right or top neighbour of `from`.
        int atFrom = 0;
        int atTo = 0;
        bool chips = false;  // Both cells hold chips.
        // When the swap makes a match: the larger one (the one at `to` on a tie) as Analize finds it
        // once the two cells are exchanged, by its place in the list of matches; else -1.
        int match = -1;
    };
    // Every swap the swap rule tries, in its order: each cell of `order` (cells inside the grid) with
    // its linked right neighbour, then each with its linked top neighbour, when both cells exist,
    // neither holds a block and both hold chips (one is enough with `oneChipsSwaps`). Two chips of
    // one colour make nothing. Listed are the swaps that make a match and, with `allChipPairs`, every
    // swap of two chips (a mix may apply to them). `swaps` is filled afresh; `matches` is written
    // from its start and only grows, so its cells keep their room from search to search.
    void ListSwaps(const std::vector<Kit::int2>& order, bool oneChipsSwaps, bool squares, bool allChipPairs,
                   std::vector<Swap>& swaps, std::vector<Match>& matches) const;

private:
    // The grid keeps a border of one empty cell on every side, so a walk that leaves the window
    // stops on an empty cell without a bounds test.
    size_t Index(Kit::int2 cell) const {
        return static_cast<size_t>((cell.y - bounds_.down() + 1) * width_ + (cell.x - bounds_.left() + 1));
    }
    // Inside the grid or on its border.
    const Cell& Near(Kit::int2 cell) const { return cells_[Index(cell)]; }
    // The colour a cell offers to a passing line or square, or kNoKey.
    static constexpr int16_t kNoKey = -1;
    void RefreshKeys() const;
    // Update of a cell whose holding changed.
    void Store(size_t index, const Cell& value);
    // The keys of one cell from its record.
    void RefreshKeysAt(size_t index) const;
    // The quick scan starts runs on these rows again (grid rows, border included).
    void MarkRows(size_t index) const;
    bool Passes(size_t index, int color) const {
        const int key = keys_[index];
        constexpr int universal = static_cast<int>(Level::ItemColor::Universal);
        return key != kNoKey && (key == color || key == universal || color == universal);
    }
    // One bit per colour for what a cell offers to a passing line: 0 for nothing, every bit for the
    // universal colour; the colours past the bits share the last one, so two of them read as alike
    // (a test by bits may say yes where there is no match, never the reverse).
    static uint32_t LineBits(int key) {
        if (key == kNoKey) return 0;
        if (key == static_cast<int>(Level::ItemColor::Universal)) return ~0u;
        return key >= 0 && key < 31 ? 1u << key : 1u << 31;
    }
    // ListSwaps for the right (or, with kTop, the top) neighbours.
    template <bool kTop>
    void ListSwapsTowards(const std::vector<Kit::int2>& order, bool oneChipsSwaps, bool squares,
                          bool allChipPairs, std::vector<Swap>& swaps, std::vector<Match>& matches,
                          size_t& matchCount) const;
    // What the swap of a cell with its right neighbour (bits 0-2) and with its top neighbour (bits
    // 3-5) is, by the two cells' records alone: tried with one chip, tried with two, or two chips
    // of one colour.
    static constexpr uint8_t kPairOneChip = 1, kPairTwoChips = 2, kPairSameColour = 4, kPairTopShift = 3;
    uint8_t PairFlagsAt(size_t index) const;
    // The pair flags that read a cell: its own and those of its left and bottom neighbours.
    void RefreshPairsAround(size_t index) const {
        pairs_[index] = PairFlagsAt(index);
        pairs_[index - 1] = PairFlagsAt(index - 1);
        pairs_[index - static_cast<size_t>(width_)] = PairFlagsAt(index - static_cast<size_t>(width_));
    }
    // Whether the swap of a cell with its right neighbour (bits 0, 1) and with its top neighbour
    // (bits 2, 3) may make a match at the cell (bits 0, 2) or at the neighbour (bits 1, 3), by what
    // arrives there and the line bits around: for a colour with a bit of its own exactly whether
    // Potential would be more than 0 after the exchange, always for the universal colour. Worked out
    // again first when a cell within three steps changed.
    static constexpr uint8_t kMayAtCell = 1, kMayAtNeighbour = 2, kMayTopShift = 2;
    uint8_t MaysAt(size_t index, bool squares) const {
        if (maysStale_[index]) RefreshMaysAt(index, squares);
        return mays_[index];
    }
    void RefreshMaysAt(size_t index, bool squares) const;
    // A cell's keys changed: every cell whose verdicts read it (within three steps) is stale.
    void MarkMaysAround(size_t index) const;
    // Exchanges the keys and line bits of two cells, for trying a swap and undoing it (the verdicts
    // are read before and left alone).
    void ExchangeKeysAt(size_t a, size_t b) const {
        std::swap(keys_[a], keys_[b]);
        std::swap(lineBits_[a + bitsPad_], lineBits_[b + bitsPad_]);
        std::swap(originKeys_[a], originKeys_[b]);
        std::swap(physical_[a], physical_[b]);
    }
    // The shape of the match of one origin colour at a cell: the passing run on each straight side,
    // the 2 x 2 squares by side (bit s: the neighbours s and s + 1 and the diagonal between them)
    // and the count of its cells (0 when there is no match).
    struct Shape {
        int lines[4] = {0, 0, 0, 0};
        int squareMask = 0;
        int count = 0;
        int color = kNoKey;
    };
    Shape ShapeAt(size_t at, int color, bool squares) const;
    // ShapeAt by a test of whether a cell passes.
    template <class PassesFn>
    Shape ShapeWith(size_t at, int color, bool squares, PassesFn passes) const;
    // The shape of the match of an origin colour at a cell: for the universal colour the best of its
    // linked neighbours' colours (the earliest in side order on a tie), as Analize takes it.
    Shape BestShapeAt(size_t at, int color, bool squares) const;
    // Writes a match of a found shape (count > 0) into `out`: the origin, then the Right, Left, Top
    // and Bottom lines and the square cells, each cell once.
    static void Fill(Kit::int2 origin, const Shape& shape, Match& out);

    Kit::area bounds_;
    int width_ = 0;
    std::vector<Cell> cells_;
    mutable std::vector<int16_t> keys_;        // What a cell offers to a passing line.
    mutable std::vector<int16_t> originKeys_;  // The colour a cell starts a match with, or kNoKey.
    mutable std::vector<int16_t> physical_;    // A physical colour a universal neighbour may take.
    mutable std::vector<int16_t> colours_;     // The colour a cell offers at all (origin or member).
    // LineBits of `keys_`, with two empty rows more on each side (a cell's bits at index + `bitsPad_`),
    // so a look two cells away never leaves the list.
    mutable std::vector<uint32_t> lineBits_;
    mutable size_t bitsPad_ = 0;
    mutable int universals_ = 0;               // Cells that offer the universal colour.
    // Per grid row, whether a run or a square starts on it (as of the last quick scan), and whether
    // that must be looked at again; the squares switch the answers hold for.
    mutable std::vector<uint8_t> rowHolds_;
    mutable std::vector<uint8_t> rowStale_;
    mutable bool rowsSquares_ = false;
    // Per grid cell, equal to what PairFlagsAt and RefreshMaysAt give once the cells in `changed_`
    // are taken in (ListSwaps does so first, and is their only reader): every write of a record or
    // of the keys after RefreshKeys goes through Store or Exchange, which note the cell there (Edit,
    // Reset and LinkNeighbours make the whole grid dirty instead). Taking a cell in refreshes the
    // pairs reading it and marks the verdicts reading it stale. `mays_` is valid where `maysStale_`
    // is 0, for the squares switch `maysSquares_`.
    mutable std::vector<uint8_t> pairs_;
    mutable std::vector<uint8_t> mays_;
    mutable std::vector<uint8_t> maysStale_;
    mutable bool maysSquares_ = false;
    mutable std::vector<size_t> changed_;       // Each cell once, marked in `changedMark_`.
    mutable std::vector<uint8_t> changedMark_;
    void NoteChanged(size_t index) const {
        if (changedMark_[index]) return;
        changedMark_[index] = 1;
        changed_.push_back(index);
    }
    mutable std::vector<size_t> orderIndex_;  // ListSwaps' order as indices, kept for its room.
    int PotentialAt(size_t index, bool squares) const;
    int CountAt(size_t index, int color, bool squares) const { return ShapeAt(index, color, squares).count; }
    // Whether CountAt would be more than 0, from the cells within two steps only.
    bool MatchesAt(size_t index, int color, bool squares) const;
    mutable bool dirty_ = true;
    Cell empty_;
};

}  // namespace Kestrov::Rules
