#pragma once
// Marks chip kinds that generators may produce instead of a plain chip.

namespace Kestrov::Field {

class IGenerated {
public:
    virtual ~IGenerated() = default;
};

}  // namespace Kestrov::Field
