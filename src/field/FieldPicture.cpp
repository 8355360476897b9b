/*
 * Draws the slot registry as text. Draw() finds the smallest box that holds every registered slot
 * and passes it to Draw(box), which looks each cell up and lets CellChar choose its character.
 */
#include "field/FieldPicture.h"

#include <algorithm>
#include <climits>

#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/ISlotModifier.h"
#include "field/Slot.h"
#include "field/SlotGenerator.h"
#include "field/SlotGeneratorExtended.h"

namespace Kestrov::Field {

namespace {
char ColorLetter(Level::ItemColor color) {
    switch (color) {
        case Level::ItemColor::Red:
            return 'R';
        case Level::ItemColor::Green:
            return 'G';
        case Level::ItemColor::Blue:
            return 'B';
        case Level::ItemColor::Yellow:
            return 'Y';
        case Level::ItemColor::Purple:
            return 'P';
        case Level::ItemColor::Orange:
            return 'O';
        case Level::ItemColor::Universal:
            return 'U';
        default:
            return '*';
    }
}
// The order of the checks is the priority: a block hides the chip under it, a chip hides the
// cell's modifiers, and a generator wins over other modifiers.
char CellChar(const Slot* slot) {
    if (!slot) return ' ';
    if (slot->GetBlock()) return '#';
    if (const IChip* chip = slot->chip()) {
        const IColored* colored = chip->colored();
        char letter = colored ? ColorLetter(colored->color()) : '*';
        // The range test keeps '*' unchanged: the shift that turns 'R' into 'r' would turn it into
        // 'J'.
        if (chip->falling && letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
        return letter;
    }
    if (slot->GetModifier<SlotGenerator>() || slot->GetModifier<SlotGeneratorExtended>()) return '^';
    if (!slot->modifiers.empty()) return '~';
    return '.';
}
}  // namespace

std::string FieldPicture::Draw() {
    // Without a slot the INT_MAX and INT_MIN start values would reach the size below and overflow.
    if (Slot::all().empty()) return "(no field)\n";
    int left = INT_MAX, down = INT_MAX, right = INT_MIN, up = INT_MIN;
    for (Slot* slot : Slot::all()) {
        left = std::min(left, slot->x());
        right = std::max(right, slot->x());
        down = std::min(down, slot->y());
        up = std::max(up, slot->y());
    }
    // Both edges are inclusive, hence the + 1: columns 2 to 5 make a width of 4.
    return Draw(Kit::area({left, down}, {right - left + 1, up - down + 1}));
}

std::string FieldPicture::Draw(const Kit::area& box) {
    std::string picture;
    for (int y = box.up(); y >= box.down(); --y) {
        // A hole still adds a blank, so the columns stay aligned.
        for (int x = box.left(); x <= box.right(); ++x) picture += CellChar(Slot::HasSlot(x, y));
        picture += '\n';
    }
    return picture;
}

}  // namespace Kestrov::Field
