#pragma once
// Every prototype the game plays with, registered one way for the window and the simulator: the
// prototype file's entries where it gives them (so its tuning values - a generator's delay, a bomb's
// reward, a blocker's layers, the effects' shapes - are the ones played with), the built-in defaults
// for any name it leaves out.
//
//   field contents   cell, ordinary chip, generators, walls, anti-gravity
//   blockers, bombs, mixes, effects
//   rules            the swap and click rules with their tables
//   goals, completion bonuses

#include "engine/Result.h"

namespace Kestrov::Kit {
class Content;
}

namespace Kestrov::App {

class PrototypeCatalogue;

struct GameContentOptions {
    // The effects' pictures (sprites, particles); left out where nothing draws them.
    bool effectPictures = true;
};

// Registers everything in `registry` (this world's registry). Every prototype is made even when
// something is wrong; the error names the rule tables that could not be read (those rules keep their
// defaults).
Engine::Result<void> RegisterGameContents(Kit::Content& registry, const PrototypeCatalogue& catalogue,
                                          const GameContentOptions& options = {});

}  // namespace Kestrov::App
