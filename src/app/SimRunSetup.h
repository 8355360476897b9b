#pragma once
// Everything one simulated run is played from: the level, its run index, the seeds of its random
// sources and the options. Two runs with equal setups play identically.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/SimRunResult.h"

namespace Kestrov::App {

class PrototypeCatalogue;

enum class SimAI { Best, Random };

const char* SimAIName(SimAI ai);

struct SimRunSetup {
    int level = 0;         // The level's number.
    std::string file;      // Where its document came from (for messages and records).
    std::string document;  // The document's text.
    int run = 0;           // 0-based index of the run within the level.

    uint64_t platformSeed = 0;  // The World's platform random source.
    int32_t kitSeed = 0;        // The kit's shared URandom.
    uint64_t playerSeed = 0;    // The automatic player's own random choices.

    SimAI ai = SimAI::Best;
    double stepSeconds = 1.0 / 60.0;               // The fixed virtual frame time.
    double gameSecondsLimit = 3600;                // A run not ended by then is stuck.
    bool acceptOffers = false;                     // Buy extra moves while the run's coins last.
    bool keepPicture = false;                      // Fill SimRunResult::picture.
    bool passQuietFrames = true;                   // Frames on which nothing happens pass on the clock alone.
    const std::vector<SimMove>* replay = nullptr;  // Moves to make instead of asking the player.
    // Single-use boosters (prototype or item names) chosen before each run, used where the level
    // suits them; and whether the automatic player may use in-play boosters (SimBoosterPlayer).
    std::vector<std::string> boosters;
    bool useBoosters = false;
    // The prototype file, read once and shared read-only by every run; null: each run reads the
    // content folder's own.
    std::shared_ptr<const PrototypeCatalogue> catalogue;
};

}  // namespace Kestrov::App
