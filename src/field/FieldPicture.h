#pragma once
// A text picture of the field, one character per cell, top row first, for test messages and
// debugging:
//   R G B Y P O   a chip of that colour (lower case when it is off its slot's centre, falling)
//   U             a universal chip;  * a chip without a physical colour
//   #             a block (whatever lies under it)
//   ^             an empty generator cell;  ~ an empty cell with another modifier
//   .             an empty cell;  (blank) a hole, no slot

#include <string>

#include "kit/area.h"

namespace Kestrov::Field {

class FieldPicture {
public:
    // The picture of the box around every slot.
    static std::string Draw();
    static std::string Draw(const Kit::area& box);
};

}  // namespace Kestrov::Field
