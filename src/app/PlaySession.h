#pragma once
// The level session for `kestrov play`: the content registry with the field's contents, the bombs,
// the swap rule, the goals and the completion bonuses; the field, the input pump, the question
// dialog, the feedback, the session flow (which the level popup's Play starts through the
// catalogue's hooks), and the field's pictures under the field camera.

#include <string>

#include "engine/Result.h"

namespace Kestrov::Engine {
class Camera;
class GameObject;
}  // namespace Kestrov::Engine

namespace Kestrov::App {

class PlaySession {
public:
    // Creates the session's objects in the current world; `fieldCamera` is framed on the field.
    // A problem with the prototype file is returned (the scene is then without a session).
    static Engine::Result<Engine::GameObject*> Create(Engine::Camera* fieldCamera);
    // What the input script's `report` prints: "moves" (left), "score", "field" (columns rows
    // cell-pixels x y: the board's size and the screen centre of its bottom-left cell); "none"
    // without a session, "" for a name it does not know.
    static std::string Report(const std::string& name);
    // "board": the field's cells, top row first, rows split by '/': a chip's colour number, '*' for
    // a chip without a physical colour, 'B' for a block, '.' for an empty cell, '#' for a hole.
    static std::string Board();
    // "flight": each item a flying effect carries (a chain recipe's bomb), "NAME x y column row" (its
    // screen position and the cell it flies to), ';'-separated, "none" when nothing flies ("flying":
    // how many); "bombs":
    // the cells holding bombs, "column,row" each, space-separated.
    static std::string Flights();
    static std::string Bombs();
    // The development panel's commands: "complete" (the level) and "fail" (it).
    static void Develop(const std::string& command);
};

}  // namespace Kestrov::App
