#pragma once
// Marks the contents that take part in a reshuffle of the field.

namespace Kestrov::Field {

class IShuffled {
public:
    virtual ~IShuffled() = default;
};

}  // namespace Kestrov::Field
