#pragma once
// A level's button on the map: its number, the stars of the player's best result and, when the
// level is open, the tap that selects it (its popup). Which prototype a slot gets follows the
// profile: a level is locked until the level before it has a score, and the first level without a
// score whose predecessor has one is the current level.

#include "meta/IMapButton.h"

namespace Kestrov::Meta {

class LevelButton : public IMapButton {
    KESTROV_COMPONENT(LevelButton)
public:
    int level = 0;

    // Shows the number (child "Number") and the remembered stars, and binds the object's button.
    void Initialize();
    void OnClick() override;

    static bool IsLocked(int level);
    static bool IsItCurrentLevel(int level);
};

}  // namespace Kestrov::Meta
