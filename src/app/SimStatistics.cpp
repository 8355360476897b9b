/*
 * Turns the runs of one level into the figures a report shows. ForLevel walks the runs once,
 * tallying outcomes, stars, goals and boosters and collecting the moves left, then derives the
 * means and calls Wilson for the win interval and BestFractionValue for the two moves-left
 * figures. Nothing is kept between calls, so the same runs in the same order give the same result.
 * MostUnfinishedGoal later reads the goal tally that ForLevel filled.
 */
#include "app/SimStatistics.h"

#include <set>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Kestrov::App {

std::pair<std::string, int> SimLevelStatistics::MostUnfinishedGoal() const {
    std::pair<std::string, int> most{"", 0};
    // The map iterates in name order and only a strictly greater count replaces the leader, so
    // ties keep the first name: a=3, b=5, c=5 gives (b, 5).
    for (const auto& [name, count] : unfinishedGoals)
        if (count > most.second) most = {name, count};
    return most;
}

std::pair<double, double> SimStatistics::Wilson(int successes, int trials, double z) {
    // Without trials the division by n below would be undefined, so the answer is the whole range.
    if (trials <= 0) return {0.0, 1.0};
    const double n = trials;
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double denominator = 1 + z2 / n;
    const double centre = (p + z2 / (2 * n)) / denominator;
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / denominator;
    // The clamps absorb rounding at the ends. With 0 of 10, centre and half are both about 0.139,
    // giving roughly [0, 0.277].
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

int SimStatistics::BestFractionValue(std::vector<int> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end(), std::greater<>());
    // Nearest rank; the small epsilon keeps 0.05 * 100 at rank 5 despite binary rounding.
    const double exact = fraction * static_cast<double>(values.size());
    size_t rank = static_cast<size_t>(std::ceil(exact - 1e-9));
    // The clamp keeps rank - 1 a valid index for fractions outside 0 to 1. For 30 values at 0.05,
    // exact is 1.5 and the rank is 2.
    rank = std::clamp<size_t>(rank, 1, values.size());
    return values[rank - 1];
}

SimLevelStatistics SimStatistics::ForLevel(int level, const std::string& file,
                                           const std::vector<SimRunResult>& runs) {
    SimLevelStatistics s;
    s.level = level;
    s.file = file;
    double score = 0;
    double movesUsed = 0;
    std::vector<int> movesLeft;
    for (const SimRunResult& run : runs) {
        // Taken before the error check, so even a run that failed can supply the rule.
        if (s.rule.empty()) s.rule = run.rule;
        if (run.outcome == SimOutcome::Error) {
            if (s.error.empty()) s.error = run.error.empty() ? "the run could not be played" : run.error;
            continue;
        }
        ++s.runs;
        switch (run.outcome) {
            case SimOutcome::Win:
                ++s.wins;
                break;
            case SimOutcome::Lose:
                ++s.losses;
                break;
            case SimOutcome::Stuck:
                ++s.stuck;
                break;
            case SimOutcome::Error:
                break;
        }
        // Runs that were not won land in bucket 0, and the clamp keeps the index inside the array
        // of four, so the buckets add up to the played runs.
        ++s.stars[static_cast<size_t>(std::clamp(run.outcome == SimOutcome::Win ? run.stars : 0, 0, 3))];
        score += run.score;
        movesUsed += run.movesUsed;
        s.totalGameSeconds += run.gameSeconds;
        // A run that was not won enters as 0 instead of being left out, so the fractions are of
        // all played runs: with 3 wins in 100, the best 5% figure is rank 5, which is 0.
        movesLeft.push_back(run.outcome == SimOutcome::Win ? run.movesLeft : 0);
        if (run.outcome != SimOutcome::Win)
            for (const std::string& goal : run.unfinishedGoals) ++s.unfinishedGoals[goal];
        // The set drops repeats, so a booster used three times in one run still counts as one run.
        std::set<std::string> used(run.boosters.begin(), run.boosters.end());
        for (const std::string& booster : used) ++s.boostersUsed[booster];
    }
    if (s.runs > 0) {
        s.meanScore = score / s.runs;
        s.meanMovesUsed = movesUsed / s.runs;
        s.meanGameSeconds = s.totalGameSeconds / s.runs;
    }
    std::tie(s.winLow, s.winHigh) = Wilson(s.wins, s.runs);
    s.best5MovesLeft = BestFractionValue(movesLeft, 0.05);
    s.best15MovesLeft = BestFractionValue(movesLeft, 0.15);
    return s;
}

}  // namespace Kestrov::App
