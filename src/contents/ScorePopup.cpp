/*
 * Passes points to be shown over a cell to an event kept in the current world's state, so
 * listeners of one world do not hear another's.
 */
#include "contents/ScorePopup.h"

#include "engine/World.h"

namespace Kestrov::Contents {

namespace {
struct ScorePopupState {
    Engine::Event<Engine::Vector3, int, Level::ItemColor, float> onShow;
};
}  // namespace

Engine::Event<Engine::Vector3, int, Level::ItemColor, float>& ScorePopup::onShow() {
    return Engine::World::Current().State<ScorePopupState>().onShow;
}

void ScorePopup::Show(Engine::Vector3 position, int score, Level::ItemColor color, float scale) {
    if (score <= 0) return;
    onShow().Invoke(position, score, color, scale);
}

}  // namespace Kestrov::Contents
