#pragma once
// A generated chip kind produced when its generator cell allows it ("condition_<name>") and its own
// condition holds (for ingredients: more are still needed).

namespace Kestrov::Field {

class IGeneratedWithCondition {
public:
    virtual ~IGeneratedWithCondition() = default;
    virtual bool GenerationCondition() const = 0;
};

}  // namespace Kestrov::Field
