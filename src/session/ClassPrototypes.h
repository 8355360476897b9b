#pragma once
// Registers prototypes that each carry one component chosen by class name (goals, completion bonuses):
// a prototype whose class is unknown is removed again, so the registry holds only working ones.

#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "kit/Content.h"

namespace Kestrov::Session {

// `Entry` has `name`, `className` and `values`; `add(object, className, values)` adds the component
// and returns it, or null for a class it does not know. Returns how many prototypes were made.
template <class Entry, class Add>
int RegisterClassPrototypes(Kit::Content& registry, const std::vector<Entry>& entries, std::string_view folder,
                            Add add) {
    int made = 0;
    for (const Entry& entry : entries) {
        Engine::GameObject* object = registry.CreatePrototype(entry.name, std::string(folder));
        if (!object) continue;
        if (add(*object, entry.className, entry.values)) {
            ++made;
        } else {
            Engine::GameObject::DestroyImmediate(object);
        }
    }
    Kit::Content::Initialize();
    return made;
}

}  // namespace Kestrov::Session
