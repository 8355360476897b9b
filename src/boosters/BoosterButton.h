#pragma once
// One booster on a booster panel: its picture, its count in the player's inventory (or the
// "none held" badge), its title and description, and a mark while it is chosen for the next level.
// A click chooses the booster (see OnClick); the counts follow every inventory change.

#include "engine/GameObject.h"
#include "engine/Life.h"
#include "kit/ComponentAssistant.h"

namespace Kestrov::Engine {
class Sprite;
class TextLabel;
}  // namespace Kestrov::Engine

namespace Kestrov::UI {
class Button;
}

namespace Kestrov::Boosters {

class IBooster;

class BoosterButton : public Engine::Component {
    KESTROV_COMPONENT(BoosterButton)
public:
    BoosterButton() = default;
    BoosterButton(const BoosterButton& other);

    Engine::WeakRef<UI::Button> button;
    Engine::WeakRef<Engine::TextLabel> counter;
    Engine::WeakRef<Engine::GameObject> nullCounter;  // Shown while the player holds none; may be absent.
    Engine::WeakRef<Engine::Sprite> icon;
    Engine::WeakRef<Engine::TextLabel> title;        // May be absent.
    Engine::WeakRef<Engine::TextLabel> description;  // May be absent.
    Engine::WeakRef<Engine::GameObject> selectedMark;  // Shown while the booster is chosen; may be absent.

    IBooster* booster() const { return booster_.get(); }
    void SetBooster(IBooster* prototype);
    // The click: a single-use booster is chosen for the level about to start, or unchosen when it
    // was; a multiple-use booster waits for the rule to run it. With none of the item held the store
    // page opens instead and nothing is chosen. Clicks while the family is switched off by the
    // session (tutorials), or while another booster runs, do nothing.
    void OnClick();
    void Refresh();
    // Finds the parts by their object names under the button's object: "Counter", "NullCounter",
    // "Icon", "Title", "Description", "Selected"; the button on the object itself.
    void Bind();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::WeakRef<IBooster> booster_;
    Engine::ScopedConnection refresh_;
    Engine::ScopedConnection click_;
};

}  // namespace Kestrov::Boosters
