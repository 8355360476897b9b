#pragma once
// The playing modes the rule engine cycles through. The numbers are written into the resume record
// and travel through the game event `onPlayingModeChanged`, so they never change.

namespace Kestrov::Rules {

enum class PlayingMode : int {
    NA = 0,
    Wait = 1,              // Waiting for the player's move.
    Matching = 2,          // Finding and resolving matches.
    Gravity = 3,           // Chips fall and generators refill.
    Reaction = 4,          // Between-move reactions.
    TargetChecking = 5,    // Asking the goals.
    Shuffle = 6,           // Reshuffling a field without moves.
    ResourceChecking = 7,  // Checking the moves left.
    Bonus = 8,             // Completion bonus after a win.
    YouWin = 9,
    YouLose = 10,
    Booster = 11,  // A booster waits to be used.
};

}  // namespace Kestrov::Rules
