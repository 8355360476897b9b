#pragma once
// The record of one simulated run, enough to play it again headless: the level (number, file and a
// fingerprint of its document), the seeds and options, the moves the automatic player made (cells
// and game time), and how it ended (result, stars, score, moves, final field picture) so a replay can
// tell whether it ended the same.
//
// Text form, one item per line:
//   kestrov-sim-record 1
//   level 3
//   file content/levels/003.xml
//   document 0123456789abcdef          FNV-1a 64 of the document text, hexadecimal
//   seeds <platform> <kit> <player>
//   ai best | random
//   step <seconds>
//   limit <game seconds>
//   offers 0 | 1
//   booster <name>                                          a booster chosen before the run, one a line
//   use-boosters 0 | 1                                      the automatic player may use in-play boosters
//   move <from.x> <from.y> <to.x> <to.y> <game seconds>     one per move, in order
//   use <booster> <x> <y> <game seconds>                    an in-play booster used on a cell, among the moves
//   result Win | Lose | Stuck
//   stars <n>
//   score <n>
//   moves <used> <left>
//   seconds <game seconds>
//   picture <line count>
//   <that many lines of the field picture>

#include <cstdint>
#include <string>
#include <vector>

#include "app/SimRunResult.h"
#include "app/SimRunSetup.h"
#include "engine/Result.h"

namespace Kestrov::App {

struct SimRecording {
    static constexpr const char* kHeader = "kestrov-sim-record 1";

    int level = 0;
    std::string file;
    uint64_t documentPrint = 0;
    uint64_t platformSeed = 0;
    int32_t kitSeed = 0;
    uint64_t playerSeed = 0;
    SimAI ai = SimAI::Best;
    double stepSeconds = 1.0 / 60.0;
    double gameSecondsLimit = 3600;
    bool acceptOffers = false;
    std::vector<std::string> boosters;
    bool useBoosters = false;
    std::vector<SimMove> moves;
    SimRunResult result;  // outcome, stars, score, movesUsed, movesLeft, gameSeconds, picture.

    static SimRecording From(const SimRunSetup& setup, const SimRunResult& result);
    // The setup that plays the recording back (moves taken from the record, not the player) for the
    // given document text.
    SimRunSetup ReplaySetup(const std::string& document) const;

    std::string ToText() const;
    static Engine::Result<SimRecording> Parse(const std::string& text);

    static uint64_t Fingerprint(const std::string& text);
    // The file name of run `run` of level `level` inside a record folder.
    static std::string FileName(int level, int run);

    // Where a replayed result differs from the recorded one; empty when it ends the same.
    std::vector<std::string> Differences(const SimRunResult& replayed) const;
};

}  // namespace Kestrov::App
