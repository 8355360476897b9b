#pragma once
// What one simulated run of one level gives: how it ended, its stars, score, moves and game time,
// which goals were left open when it was lost, and (for recording) the moves the player made and
// the final picture of the field.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/int2.h"

namespace Kestrov::App {

enum class SimOutcome {
    Win,    // The level reached YouWin.
    Lose,   // The level reached YouLose.
    Stuck,  // Neither within the game-time limit (default 3,600 game seconds).
    Error,  // The run could not be played (the document does not load, no player suits the rule).
};

const char* SimOutcomeName(SimOutcome outcome);

// One move the automatic player made: the two cells of a swap (`from` = `to` for a tap), or the
// cells of a chain in drawing order (`chain` not empty; `from` and `to` are then its ends), and the
// game time in seconds at which it was started.
struct SimMove {
    Kit::int2 from;
    Kit::int2 to;
    double gameTime = 0;
    std::vector<Kit::int2> chain;
    // An in-play booster used (its prototype name) on the cell `from` (= `to`); `gameTime` is when
    // it was taken up, as the rule began to wait for a move.
    std::string booster;
};

struct SimRunResult {
    SimOutcome outcome = SimOutcome::Error;
    std::string rule;  // The rule's prototype name, e.g. "MatchThreeSwapRule".
    int stars = 0;     // 0 .. 3; 0 for a run that was not won.
    int score = 0;
    int movesUsed = 0;
    int movesLeft = 0;
    double gameSeconds = 0;
    // The open parts of the goals not complete when the run was lost or got stuck, in goal order, by
    // prototype name ("CollectIce", "ColorCollectionGoal Red").
    std::vector<std::string> unfinishedGoals;
    std::string error;  // Why an Error run could not be played.
    std::vector<std::string> boosters;  // The boosters used (prototype names), in order of use.

    std::vector<SimMove> moves;
    std::string picture;  // The field at the end, as text.
};

}  // namespace Kestrov::App
