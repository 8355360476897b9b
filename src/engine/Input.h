#pragma once
// Input probes: one pointer (mouse or touch) in world units, whether it is over an interface element,
// the back key and the keys typed (letters, digits, a few names; the editor's shortcuts). The front end (or a test) feeds events before a frame; edges last one frame.

#include <string>

#include "engine/Math.h"

namespace Kestrov::Engine {

class Input {
public:
    // Feeding.
    void PointerDown(Vector2 worldPosition);
    void PointerMove(Vector2 worldPosition) { position_ = worldPosition; }
    void PointerUp(Vector2 worldPosition);
    void SetPointerOverInterface(bool over) { overInterface_ = over; }
    void PressBack() { back_ = true; }
    // A key typed this frame: a character ('z', '5', '+') as it is.
    void PressKey(char key) { keys_ += key; }

    // Probes.
    bool pointerDown() const { return began_; }  // Pressed during this frame.
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return ended_; }    // Released during this frame.
    Vector2 pointerPosition() const { return position_; }
    bool pointerOverInterface() const { return overInterface_; }
    bool backPressed() const { return back_; }
    // The keys typed during this frame, in order.
    const std::string& keysPressed() const { return keys_; }

    // Called by the world after each frame.
    void EndFrame() {
        began_ = false;
        ended_ = false;
        back_ = false;
        keys_.clear();
    }

private:
    Vector2 position_;
    bool began_ = false;
    bool held_ = false;
    bool ended_ = false;
    bool overInterface_ = false;
    bool back_ = false;
    std::string keys_;
};

}  // namespace Kestrov::Engine
