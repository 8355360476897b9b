#pragma once
// `kestrov play`: the game in a window. Runs the frame loop: window input, the scripted input when
// one is given, one world frame, drawing, screenshots, sound, and pacing to 60 frames per second.

#include <filesystem>
#include <memory>
#include <string>

#include "app/PlayFrontEnd.h"

namespace Kestrov::App {

struct PlayOptions {
    int level = 0;                            // --level N: open that level's popup at start (0 = none).
    std::string ai;                           // --ai best|random: an automatic player plays the level.
    std::string offers = "refuse";            // --offers refuse|accept|ask: the automatic player's answer to
                                              // the extra-moves offer ("ask" leaves it to the screen).
    std::filesystem::path settings;           // --settings FILE: where the settings are kept (default: the
                                              // player's; a scripted run keeps them in memory).
    bool headless = false;                    // --headless: no window.
    std::string inputScript;                  // --input-script FILE (see PlayScript).
    std::filesystem::path screenshots = ".";  // --screenshots DIR.
    int width = 540;                          // --size WxH, window pixels.
    int height = 960;
    int maxFrames = 0;  // --frames N: stop after N frames (0 = until closed).
    uint64_t seed = 0;  // --seed: 0 = from the operating system.
    std::string server;  // --server URL: the game's server (kept as the setting); "none" forgets it.
};

// The exit code of `kestrov play`. `frontEnd` is null in a build without a window front end.
int RunPlay(const PlayOptions& options, std::unique_ptr<PlayFrontEnd> frontEnd);

}  // namespace Kestrov::App
