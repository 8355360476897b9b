#pragma once
// One pose of a character: a child object of the character named by the pose, with the point where
// the speech bubble's arrow attaches while this pose speaks.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Life.h"

namespace Kestrov::Dialogues {

class CharacterPose : public Engine::Component {
    KESTROV_COMPONENT(CharacterPose)
public:
    Engine::WeakRef<Engine::GameObject> bubbleConnector;

    void RemapReferences(const Engine::CloneMap& map) override { bubbleConnector = map.Map(bubbleConnector.get()); }
};

}  // namespace Kestrov::Dialogues
