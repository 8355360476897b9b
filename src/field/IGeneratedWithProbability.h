#pragma once
// A generated chip kind produced with a chance per generator cell ("probability_<name>").

namespace Kestrov::Field {

class IGeneratedWithProbability {
public:
    virtual ~IGeneratedWithProbability() = default;
};

}  // namespace Kestrov::Field
