#pragma once
// What `kestrov play` needs from a window: open it, feed its input into the current world, draw a
// frame's draw list, save what was drawn, show it, and sound what the scene's sound players ask for.
// The SDL2 front end implements it; a build without a front end has none.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace Kestrov::Engine {
struct DrawList;
class World;
}  // namespace Kestrov::Engine

namespace Kestrov::App {

class PlayFrontEnd {
public:
    virtual ~PlayFrontEnd() = default;
    virtual Engine::Result<void> Open(const std::string& title, int width, int height) = 0;
    // Feeds the window's events since the last call into the current world (pointer, back key,
    // wheel, size); false once the window was closed.
    virtual bool PumpEvents(Engine::World& world) = 0;
    virtual void Render(const Engine::DrawList& list) = 0;
    // The width in pixels of a line of text as Render would draw it `lineHeight` pixels high
    // (negative: not known, the draw list estimates it).
    virtual float MeasureText(std::string_view /*line*/, float /*lineHeight*/, bool /*bold*/) { return -1; }
    // Saves what the last Render drew: PNG for a .png name, BMP otherwise.
    virtual Engine::Result<void> SaveScreenshot(const std::filesystem::path& file) = 0;
    virtual void Present() = 0;
    virtual void PlaySounds(Engine::World& world) = 0;
    // What the input script's `report` and `trace` can read of the front end ("sounds", "music"):
    // "" for a name it does not know.
    virtual std::string Report(const std::string& /*name*/) const { return {}; }
};

}  // namespace Kestrov::App
