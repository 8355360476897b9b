#pragma once
// A content with a colour (chips, colour locks).

#include "level/ItemColor.h"

namespace Kestrov::Field {

class IColored {
public:
    virtual ~IColored() = default;
    virtual Level::ItemColor color() const = 0;
    virtual void SetColor(Level::ItemColor color) = 0;
};

}  // namespace Kestrov::Field
