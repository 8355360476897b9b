/*
 * Derives progress from `sessions`; gaps don't matter, so best scores above 0 on levels 1 and 5
 * give level 6.
 */
#include "profile/User.h"

namespace Kestrov::Profile {

int User::level() const {
    int highest = 0;
    for (const auto& [number, statistic] : sessions)
        if (statistic.bestScore > 0 && number > highest) highest = number;
    return highest + 1;
}

int User::GetScore(int levelNumber) const {
    auto it = sessions.find(levelNumber);
    return it == sessions.end() ? 0 : it->second.bestScore;
}

}  // namespace Kestrov::Profile
