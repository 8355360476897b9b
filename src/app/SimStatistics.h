#pragma once
// The figures of one level over its runs, and the small statistics they are made with.
//
// Runs that ended in an error count for nothing but the error; every other run (won, lost or stuck)
// counts as a run, and only a won run counts as a win.

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/SimRunResult.h"

namespace Kestrov::App {

struct SimLevelStatistics {
    int level = 0;
    std::string file;
    std::string name;  // What the table calls the level (the file or the number given); "": `level`.
    std::string rule;
    std::string error;  // The first run's error, in run order; the level then failed.
    int runs = 0;       // Runs that were played (not errors).
    int wins = 0;
    int losses = 0;
    int stuck = 0;
    double winLow = 0;  // 95% Wilson interval of the win rate.
    double winHigh = 0;
    std::array<int, 4> stars{};  // Runs with 0, 1, 2 and 3 stars.
    double meanScore = 0;
    double meanMovesUsed = 0;
    int best5MovesLeft = 0;   // The best 5% of runs had at least this many moves left.
    int best15MovesLeft = 0;  // The same for the best 15%.
    double meanGameSeconds = 0;
    double totalGameSeconds = 0;
    // Open goal (its prototype name, with the colour for colour goals) -> lost or stuck runs that left it
    // unfinished.
    std::map<std::string, int> unfinishedGoals;
    // Booster (prototype name) -> runs that used it.
    std::map<std::string, int> boostersUsed;

    double WinRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0; }
    // The goal left unfinished most often (ties: the first by name) with its count; ("", 0) for none.
    std::pair<std::string, int> MostUnfinishedGoal() const;
    bool Failed() const { return !error.empty(); }
};

class SimStatistics {
public:
    // Wilson score interval for `successes` of `trials` at the normal quantile `z` (1.96 for 95%);
    // [0, 1] for no trials. Unlike the normal approximation it stays inside [0, 1] and is not empty
    // at 0 or n successes.
    static std::pair<double, double> Wilson(int successes, int trials, double z = 1.959963984540054);

    // The value that the best `fraction` of `values` reach (greater is better): sorted from the
    // greatest, the value at rank ceil(fraction * n), at least rank 1 (nearest rank). 0 when empty.
    static int BestFractionValue(std::vector<int> values, double fraction);

    static SimLevelStatistics ForLevel(int level, const std::string& file,
                                       const std::vector<SimRunResult>& runs);
};

}  // namespace Kestrov::App
