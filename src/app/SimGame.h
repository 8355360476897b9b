#pragma once
// One simulated run of the real game, in the current World on the calling thread: the scene is made,
// the level is selected (a fresh colour seed from the World's random source) and its session started
// with the booster menu skipped, the automatic player is attached when the level starts (as the
// catalogue's test run does), and frames run on the fixed virtual clock until the level is won or
// lost, or the game-time limit makes the run stuck.
//
// With a replay list the recorded moves are made at their recorded game times instead of asking the
// player; everything else runs as in the recorded run, so it ends the same.

#include "app/SimRunResult.h"
#include "app/SimRunSetup.h"

namespace Kestrov::App {

class SimGame {
public:
    static SimRunResult Play(const SimRunSetup& setup);
};

}  // namespace Kestrov::App
