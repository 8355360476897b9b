/*
 * Works out the size of the dialogue's canvas and puts objects at its corners, with the canvas
 * centre as the origin.
 */
#include "dialogue/DialogueCanvas.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "ui/UIAssistant.h"

namespace Kestrov::Dialogues {

Engine::Vector2 DialogueCanvas::HalfSize() {
    const UI::UIAssistant* ui = UI::UIAssistant::main();
    const Engine::Camera* camera = ui ? ui->camera.get() : nullptr;
    const Engine::Vector2 screen = Engine::Screen::current().size();
    if (!camera || screen.y <= 0) return {4.5f, 8.0f};
    // The height is fixed by the camera and the width follows the aspect: size 8 on a 1080 x 1920
    // screen gives 8 * 1080 / 1920 = 4.5 by 8.
    return {camera->orthographicSize * screen.x / screen.y, camera->orthographicSize};
}

void DialogueCanvas::Place(Engine::GameObject& object, Engine::GameObject* canvas, Anchor anchor) {
    if (canvas) object.SetParent(canvas);
    // Reset after the parent changes, so the position set below counts from the canvas centre.
    // Stretch stays at that centre.
    object.ResetTransform();
    const Engine::Vector2 half = HalfSize();
    switch (anchor) {
        case Anchor::Stretch:
            break;
        case Anchor::BottomLeft:
            object.localPosition = {-half.x, -half.y, 0};
            break;
        case Anchor::BottomRight:
            object.localPosition = {half.x, -half.y, 0};
            break;
    }
}

}  // namespace Kestrov::Dialogues
