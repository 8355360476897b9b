#pragma once
// The active field as one move selection reads it: each active cell's slot and whether what it
// holds breaks beside a match, in a grid over the box of the active cells. The per-move questions
// of the selectors (what a match breaks beside it, which slots lie around it, where the line bombs
// are) then read the grid instead of looking cells up and asking contents again for every move,
// and list each slot once by marking cells instead of searching their lists.
//
// A scan answers for the field as it was when it was made or last read: a selector makes or reads
// one, then asks its questions while nothing on the field changes (within one call).

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "kit/int2.h"

namespace Kestrov::Field {
class Slot;
}
namespace Kestrov::Contents {
class LineBomb;
}

namespace Kestrov::AI {

class FieldScan {
public:
    // Reads Field::Slot::allActive().
    FieldScan();
    // Reads the field again as it is now, keeping the grid's room (for a scan kept from choice to
    // choice).
    void Read();

    // What AIPlayer::BrokenBeside(cells) gives, into `broken` (cleared first).
    void BrokenBeside(const std::vector<Kit::int2>& cells, std::vector<const Field::Slot*>& broken);
    // The active slots within `reach` (eight-side distance) of the cells, each once, in the order
    // found walking the cells in order and around each x from -reach to reach, y within x; into
    // `around` (cleared first).
    void Around(const std::vector<Kit::int2>& cells, int reach, std::vector<const Field::Slot*>& around);
    // The slot's chip as a line bomb when the slot has no block, else null: what the chain player
    // counts as a blast. Chips of a class already seen not to be a line bomb are not cast again.
    const Contents::LineBomb* UnblockedLineBomb(const Field::Slot* slot);

private:
    struct Cell {
        const Field::Slot* slot = nullptr;
        bool breaksBeside = false;  // Its block (else chip) breaks beside matches and is not breaking.
        uint32_t inList = 0;        // == mark_: among the cells of the current question.
        uint32_t listed = 0;        // == mark_: already in the current answer.
    };

    // The cell's place in cells_, or -1 outside the box.
    int Index(Kit::int2 cell) const {
        const int64_t dx = int64_t{cell.x} - minX_;
        const int64_t dy = int64_t{cell.y} - minY_;
        if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) return -1;
        return static_cast<int>(dy * width_ + dx);
    }

    int64_t minX_ = 0;
    int64_t minY_ = 0;
    int64_t width_ = 0;
    int64_t height_ = 0;
    std::vector<Cell> cells_;  // Row by row (y), width_ each.
    uint32_t mark_ = 0;        // Raised for every question.
    struct ChipClass {
        const std::type_info* type;
        bool lineBomb;
    };
    std::vector<ChipClass> chipClasses_;  // The chip classes UnblockedLineBomb has cast.
};

}  // namespace Kestrov::AI
