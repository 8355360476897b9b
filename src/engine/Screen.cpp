/*
 * Forwards pointer events given in pixels to the current world's input, in world positions, after
 * storing the pixel position on the screen.
 */
#include "engine/Screen.h"

#include "engine/Camera.h"
#include "engine/World.h"

namespace Kestrov::Engine {

Screen& Screen::current() { return World::Current().State<Screen>(); }

namespace {
Vector2 ToWorld(Screen& screen, Vector2 pixels) {
    Camera* camera = Camera::main();
    // Without a main camera the pixel position is passed on unconverted.
    return camera ? camera->ScreenToWorld(pixels, screen.size()) : pixels;
}
}  // namespace

void Screen::PointerDown(Vector2 pixels) {
    Screen& screen = current();
    screen.pointerPixels = pixels;
    Input& input = World::Current().input();
    // Set before the press is forwarded, so the flag already describes this press; with no test
    // installed it is false.
    input.SetPointerOverInterface(screen.overInterface && screen.overInterface(pixels));
    input.PointerDown(ToWorld(screen, pixels));
}

void Screen::PointerMove(Vector2 pixels) {
    Screen& screen = current();
    screen.pointerPixels = pixels;
    World::Current().input().PointerMove(ToWorld(screen, pixels));
}

void Screen::PointerUp(Vector2 pixels) {
    Screen& screen = current();
    screen.pointerPixels = pixels;
    World::Current().input().PointerUp(ToWorld(screen, pixels));
}

}  // namespace Kestrov::Engine
