#pragma once
// The falling strategy: which slot the chip in a slot moves into now. One shared instance of each
// strategy per world, keyed by its display name ("Straight", "Realistic"); a level names one with
// its "physic" attribute and gets the default (Straight) for an empty or unknown name.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestrov::Field {

class Slot;

// Marks the default strategy.
class IDefault {
public:
    virtual ~IDefault() = default;
};

class IChipPhysic {
public:
    virtual ~IChipPhysic() = default;

    virtual Slot* GetFallingSlot(Slot* currentSlot) = 0;
    // True when GetFallingSlot returns null and draws no random number whenever none of the slot's
    // falling targets is free (IsAvailableForFalling): a chip whose targets are all taken can then
    // be left alone until one frees.
    virtual bool MovesOnlyIntoFreeTargets() const { return false; }
    // Called after every field build, once all falling links are known.
    virtual void Initialize() {}
    // The class name, from which the display name is made.
    virtual const char* ClassName() const = 0;

    // The slot exists and holds neither a chip nor a block.
    static bool IsAvailableForFalling(const Slot* slot);
    // The class name without "ChipPhysic", with a blank before every inner capital.
    static std::string GetName(const IChipPhysic& physic) { return GetName(physic.ClassName()); }
    static std::string GetName(std::string_view className);

    // Every strategy of this world, in registration order.
    static const std::vector<std::pair<std::string, std::unique_ptr<IChipPhysic>>>& physics();
    static IChipPhysic* defaultPhysic();
    // The strategy of that display or class name, or null.
    static IChipPhysic* Find(std::string_view name);
    // The strategy of that name, or the default.
    static IChipPhysic* ForName(std::string_view name);
};

}  // namespace Kestrov::Field
