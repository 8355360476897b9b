#pragma once
// The chip colours. Values below 100 are the physical colours a chip can show; the three above
// stand for "colour decided later", "no colour" and "matches every colour". The numbers are written
// into level documents and the resume record, so they never change.

namespace Kestrov::Level {

enum class ItemColor : int {
    Red = 0,
    Green = 1,
    Blue = 2,
    Yellow = 3,
    Purple = 4,
    Orange = 5,
    Unknown = 100,    // Not yet coloured: receives a colour when the session is prepared.
    Uncolored = 101,  // Has no colour and never matches.
    Universal = 102,  // Matches every physical colour.
};

}  // namespace Kestrov::Level
