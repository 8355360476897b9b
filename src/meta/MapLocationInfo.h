#pragma once
// One entry of the level map's location catalogue: which location picture comes at a place of the
// map and which levels its button slots hold.

namespace Kestrov::Engine {
class GameObject;
}

namespace Kestrov::Meta {

struct MapLocationInfo {
    Engine::GameObject* prototype = nullptr;
    int levelCount = 0;
    int firstLevel = 1;
    int lastLevel = 0;
    int order = 0;  // Place on the map, from 0 at the bottom.
};

}  // namespace Kestrov::Meta
