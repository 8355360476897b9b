#pragma once
// The field's pictures for `kestrov play`: each frame it gives every slot its background and every
// chip, bomb, block and modifier the sprite of its kind and colour (content/sprites), draws a
// content over several cells (a gummy bear, a shell) over all of them, draws a bar along each wall
// between two cells (PlayFieldWalls), marks the chips of a group the tap rule would turn into a bomb
// with that bomb's picture, and frames the field camera on the active part of the field inside the
// field page's free area. The field itself knows nothing of pictures; this is where the game's
// objects meet the content sprites.
//
// Effects (bursts, explosions, beams, strikes, score popups) carry their own pictures, shaped by the
// prototype file, and are drawn as they are; the view only shows the points that bombs and mixes
// announce (their popups) as score effects over their cells.

#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Life.h"

namespace Kestrov::Engine {
class Camera;
}
namespace Kestrov::Field {
class ISlotContent;
}

namespace Kestrov::App {

class PlayFieldView : public Engine::Component {
    KESTROV_COMPONENT(PlayFieldView)
public:
    Engine::WeakRef<Engine::Camera> camera;
    // Scene units of the camera's visible height kept free above and below the field (the page's
    // bars), as a share of the visible height.
    float topShare = 0.16f;
    float bottomShare = 0.10f;

    PlayFieldView() = default;
    // A copy listens for nothing until it awakes.
    PlayFieldView(const PlayFieldView& other)
        : Engine::Component(other),
          camera(other.camera),
          topShare(other.topShare),
          bottomShare(other.bottomShare) {}

    // The sprite name a content shows ("" for none: generators, walls).
    static std::string ImageOf(const Field::ISlotContent& content);
    // The picture of a bomb by its prototype name ("" for a name that is not a bomb's).
    static std::string BombImageOf(const std::string& name);

protected:
    void Awake() override;
    void OnDestroy() override { popups_.Disconnect(); }
    void Update() override { LateUpdate(); }

private:
    void LateUpdate();
    // The items flying effects carry (a recipe's bomb): the bomb's picture over its colour's glow.
    static void ShowCarried(float cell);

    Engine::Connection popups_;  // The blasts' points, shown as score popups.
};

}  // namespace Kestrov::App
