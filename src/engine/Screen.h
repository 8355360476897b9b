#pragma once
// The screen as the game sees it: its size in pixels and where the pointer is in pixels. The front
// end writes it before each frame; headless runs keep the default portrait size (540 x 960).
// The interface installs `overInterface`, the test the front end asks whether a pointer press lands
// on an interface element (so the field ignores presses on buttons).

#include <functional>

#include "engine/Math.h"

namespace Kestrov::Engine {

struct Screen {
    int width = 540;
    int height = 960;
    Vector2 pointerPixels;  // From the top-left corner, y downwards.
    float wheelSteps = 0;   // Mouse wheel steps since the interface last read them (up = positive).
    std::function<bool(Vector2 pixels)> overInterface;

    // The current world's screen.
    static Screen& current();

    // Pointer events in pixels, as the front end (or a scripted run) reports them: the position is
    // kept in pixels, turned into scene units through the main camera for the input probes, and the
    // press asks `overInterface` first.
    static void PointerDown(Vector2 pixels);
    static void PointerMove(Vector2 pixels);
    static void PointerUp(Vector2 pixels);
    Vector2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
};

}  // namespace Kestrov::Engine
