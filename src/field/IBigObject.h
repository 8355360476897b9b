#pragma once
// A content that covers several cells: its shape (offsets from the origin cell), its setup over the
// shape and the slots it covers.

#include <vector>

#include "kit/int2.h"

namespace Kestrov::Field {

class Slot;

class IBigObject {
public:
    virtual ~IBigObject() = default;
    virtual std::vector<Kit::int2> Shape() const = 0;
    virtual void BigSetup(Slot* slot) = 0;
    virtual std::vector<Slot*> GetSlots() const = 0;
};

}  // namespace Kestrov::Field
