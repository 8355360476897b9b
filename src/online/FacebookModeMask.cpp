/*
 * Works out one flag from the connection mode and applies it to a list of objects, by activation
 * or through the profile services' button hook. With no Online object the mode counts as Disabled.
 */
#include "online/FacebookModeMask.h"

#include "engine/GameObject.h"
#include "online/Online.h"
#include "profile/ItemCounter.h"
#include "profile/ProfileServices.h"

namespace Kestrov::Online {

void FacebookModeMask::Awake() {
    Engine::WeakRef<FacebookModeMask> self(this);
    listener_ = Profile::ItemCounter::refresh().Connect([self] {
        if (self) self->Apply();
    });
}

void FacebookModeMask::Apply() {
    const Online* online = Online::main();
    const FacebookMode mode = online ? online->mode : FacebookMode::Disabled;
    std::vector<Engine::GameObject*> objects;
    if (allChild) {
        for (Engine::GameObject* child : gameObject()->children()) objects.push_back(child);
    } else {
        for (auto& target : targets)
            if (target) objects.push_back(target.get());
    }
    // A mask whose target mode is Disabled stays and is applied as usual. Otherwise the component
    // destroys itself here, so nothing of it may be used afterwards.
    if (mode == FacebookMode::Disabled && targetMode != FacebookMode::Disabled) {
        for (Engine::GameObject* object : objects) Engine::GameObject::Destroy(object);
        listener_.Disconnect();
        gameObject()->DestroyComponent(this);
        return;
    }
    // Mode Offline with target Online and negative set gives false != true, so the objects are
    // shown.
    const bool value = (mode == targetMode) != negative;
    for (Engine::GameObject* object : objects) {
        if (action == ComparisonAction::Deactivate) {
            object->SetActive(value);
        } else if (auto& lock = Profile::ProfileServices::Current().setButtonInteractable) {
            lock(object, value);
        }
    }
}

// The copy constructor keeps the original's targets, so a clone needs them passed through the map;
// empty references stay empty.
void FacebookModeMask::RemapReferences(const Engine::CloneMap& map) {
    for (auto& target : targets)
        if (target) target = map.Map(target.get());
}

}  // namespace Kestrov::Online
