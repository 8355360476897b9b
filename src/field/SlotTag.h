#pragma once
// A content class's mark in the character view of a level design (`kestrov show`, the editor's
// cells): one symbol, the colour it is drawn on, and a priority (a cell shows the highest of the
// tags whose class's IsTagVisible holds for it). No game logic depends on it.

#include <cstdint>

namespace Kestrov::Field {

struct SlotTag {
    char symbol = ' ';
    uint32_t color = 0;  // 0xRRGGBB, the background of the cell's tag.
    int priority = 0;
    const char* meaning = "";  // The key's words for the symbol.
};

}  // namespace Kestrov::Field
