#pragma once
// The eight neighbour directions of a cell, counter-clockwise from the right. The numbers are used
// in arithmetic (rotation and mirroring step by 45 degrees), so they are fixed.

namespace Kestrov::Kit {

enum class Side : int {
    Null = -1,
    Right = 0,
    TopRight = 1,
    Top = 2,
    TopLeft = 3,
    Left = 4,
    BottomLeft = 5,
    Bottom = 6,
    BottomRight = 7,
};

namespace SideOffset {
// The cell offset of a side along x and y (x to the right, y upwards); 0 for Null. Kept here, beside
// the enum, so the coordinate types can add a side without depending on the helper functions.
constexpr int X(Side side) {
    switch (side) {
        case Side::Right: case Side::TopRight: case Side::BottomRight: return 1;
        case Side::TopLeft: case Side::Left: case Side::BottomLeft: return -1;
        default: return 0;
    }
}
constexpr int Y(Side side) {
    switch (side) {
        case Side::TopRight: case Side::Top: case Side::TopLeft: return 1;
        case Side::BottomLeft: case Side::Bottom: case Side::BottomRight: return -1;
        default: return 0;
    }
}
}  // namespace SideOffset

}  // namespace Kestrov::Kit
