/*
 * Keeps one set of falling strategies per world and looks them up by name. The set fills its list
 * and picks the default once, in its constructor, and the static lookups read it through State(),
 * so a strategy they return belongs to the world and callers must not delete it. The random choice
 * of the straight strategy is here too, built on the shared test for a free slot.
 */
#include "field/IChipPhysic.h"

#include <cctype>

#include "engine/World.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/RealisticChipPhysic.h"
#include "field/Slot.h"
#include "field/StraightChipPhysic.h"

namespace Kestrov::Field {

namespace {
struct Physics {
    std::vector<std::pair<std::string, std::unique_ptr<IChipPhysic>>> list;
    IChipPhysic* defaultPhysic = nullptr;

    Physics() {
        // Every strategy of the game; the first marked IDefault is the default.
        Add(std::make_unique<StraightChipPhysic>());
        Add(std::make_unique<RealisticChipPhysic>());
        for (auto& [name, physic] : list)
            if (dynamic_cast<IDefault*>(physic.get())) {
                defaultPhysic = physic.get();
                break;
            }
        // With no marked strategy the first registered one serves, so the default is null only for
        // an empty list.
        if (!defaultPhysic && !list.empty()) defaultPhysic = list.front().second.get();
    }
    void Add(std::unique_ptr<IChipPhysic> physic) {
        // The name is made before the pointer moves into the list, because physic is empty
        // afterwards.
        std::string name = IChipPhysic::GetName(*physic);
        list.emplace_back(std::move(name), std::move(physic));
    }
};
Physics& State() { return Engine::World::Current().State<Physics>(); }
}  // namespace

bool IChipPhysic::IsAvailableForFalling(const Slot* slot) {
    return slot && !slot->chip() && !slot->GetBlock();
}

// The suffix is cut out at its first occurrence, then a blank goes before each capital but a
// leading one. "RealisticChipPhysic" becomes "Realistic", and "TwoWayChipPhysic" would become "Two
// Way".
std::string IChipPhysic::GetName(std::string_view className) {
    std::string name(className);
    constexpr std::string_view suffix = "ChipPhysic";
    if (auto at = name.find(suffix); at != std::string::npos) name.erase(at, suffix.size());
    std::string result;
    for (size_t i = 0; i < name.size(); ++i) {
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i]))) result += ' ';
        result += name[i];
    }
    return result;
}

const std::vector<std::pair<std::string, std::unique_ptr<IChipPhysic>>>& IChipPhysic::physics() {
    return State().list;
}

IChipPhysic* IChipPhysic::defaultPhysic() { return State().defaultPhysic; }

IChipPhysic* IChipPhysic::Find(std::string_view name) {
    // The display name ("Realistic"), or the class name the prototype catalogue lists
    // ("RealisticChipPhysic").
    for (auto& [key, physic] : State().list)
        if (key == name || physic->ClassName() == name) return physic.get();
    return nullptr;
}

IChipPhysic* IChipPhysic::ForName(std::string_view name) {
    IChipPhysic* physic = Find(name);
    return physic ? physic : defaultPhysic();
}

Slot* StraightChipPhysic::GetFallingSlot(Slot* currentSlot) {
    if (!currentSlot) return nullptr;
    Slot* candidates[8];
    int count = 0;
    for (auto& [side, target] : currentSlot->falling) {
        Slot* t = target.get();
        if (IsAvailableForFalling(t) && count < 8) candidates[count++] = t;
    }
    if (count == 0) return nullptr;
    // A single free target is taken without a random draw, so this method advances the world's
    // random sequence only when two or more are free.
    if (count == 1) return candidates[0];
    return candidates[Engine::World::Current().random().Range(0, count)];
}

}  // namespace Kestrov::Field
