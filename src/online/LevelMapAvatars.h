#pragma once
// Friends' pictures on a level button of the map: slot i (an object with a `UserAvatar`) shows the
// player with social id ids[i]; slots beyond the ids are removed.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Life.h"

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::Online {

class LevelMapAvatars : public Engine::Component {
    KESTROV_COMPONENT(LevelMapAvatars)
public:
    LevelMapAvatars() = default;
    LevelMapAvatars(const LevelMapAvatars& other) : Engine::Component(other), avatars(other.avatars) {}

    std::vector<Engine::WeakRef<Engine::GameObject>> avatars;

    void Set(const std::vector<std::string>& userIDs);
    void RemapReferences(const Engine::CloneMap& map) override;
};

}  // namespace Kestrov::Online
