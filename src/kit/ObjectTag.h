#pragma once
// A tag text on a fixed scene object (the moves display "MovesCounter", the field's bottom edge
// "BottomDeep"…), so logic finds such objects without holding references.

#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace Kestrov::Kit {

class ObjectTag : public Engine::Component {
    KESTROV_COMPONENT(ObjectTag)
public:
    std::string tag;  // Authored with the object.

    // Registers the tag of every object of the scene, inactive ones included, walking the roots in
    // order and each one's subtree. Called once after the scene has loaded.
    static void Initialize();
    // Registers one tag component (sets `_tag` and appends its object to that tag's list).
    void Add();

    static std::vector<Engine::GameObject*> Get(const std::string& tag);
    static Engine::GameObject* GetFirst(const std::string& tag);
    static Engine::GameObject* GetRandom(const std::string& tag);  // Platform random source.
    template <class T>
    static std::vector<T*> Get(const std::string& tag) {
        std::vector<T*> result;
        for (Engine::GameObject* object : Get(tag))
            if (T* t = object->GetComponent<T>()) result.push_back(t);
        return result;
    }
    template <class T>
    static T* GetFirst(const std::string& tag) {
        Engine::GameObject* object = GetFirst(tag);
        return object ? object->GetComponent<T>() : nullptr;
    }

    const std::string& registeredTag() const { return _tag; }

protected:
    void OnDestroy() override;

private:
    std::string _tag;
};

}  // namespace Kestrov::Kit
