#pragma once
// The base of every player record: per-level statistics, the social id and the display name.

#include <functional>
#include <map>
#include <string>

namespace Kestrov::Profile {

class User {
public:
    // Counters of one level, all 0 when made. The session flow books them through
    // `CurrentUser::UpdateLevelStatistic`.
    struct LevelStatistic {
        int bestScore = 0;       // Best score of a won session; above 0 means the level is complete.
        int totalCount = 0;      // Sessions played: won, failed or abandoned.
        int successedCount = 0;  // Sessions won.
        int failedCount = 0;     // Sessions lost.
        int escapedCount = 0;    // Sessions abandoned by leaving the level.

        bool complete() const { return bestScore > 0; }
        bool operator==(const LevelStatistic&) const = default;
    };

    virtual ~User() = default;

    std::map<int, LevelStatistic> sessions;  // By level number; levels count from 1.
    std::string facebookID;
    std::string name;

    // The level the player is on: one more than the highest level with a best score above 0, and 1
    // when no level has a score.
    int level() const;
    // The best score of a level, 0 when it has no statistic.
    int GetScore(int levelNumber) const;
};

}  // namespace Kestrov::Profile
