#pragma once
// Fills the level list's scrolling grid with one button per level: its number, the stars of the
// player's best result, and the action that selects it, for every level of the catalogue. Rebuilt
// each time the list is shown.

#include "engine/Component.h"

namespace Kestrov::App {

class PlayLevelGrid : public Engine::Component {
    KESTROV_COMPONENT(PlayLevelGrid)
public:
    int columns = 4;
    float cellWidth = 2.0f;  // Scene units between button centres.
    float cellHeight = 2.2f;

    void Rebuild();

protected:
    void OnEnable() override { Rebuild(); }
};

}  // namespace Kestrov::App
