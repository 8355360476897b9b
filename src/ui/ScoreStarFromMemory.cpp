/*
 * Counts how many of a level's three star scores the player's best score reaches and shows the
 * matching picture. The level is read at each Refresh, so changing it on an enabled object needs
 * another call.
 */
#include "ui/ScoreStarFromMemory.h"

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

int ScoreStarFromMemory::CountStars() const {
    auto& sources = UISources::current();
    if (!sources.designOfLevel) return 0;
    auto design = sources.designOfLevel(level);
    if (!design) return 0;
    const int best = sources.bestScore ? sources.bestScore(level) : 0;
    int stars = 0;
    // Reaching a threshold exactly earns its star: a best score of 1000 against 500, 1000 and 2000
    // gives 2.
    for (int threshold : {design->firstStarScore, design->secondStarScore, design->thirdStarScore})
        if (threshold <= best) ++stars;
    return stars;
}

void ScoreStarFromMemory::Refresh() {
    auto* picture = GetComponent<Engine::Sprite>();
    if (!picture) return;
    const int stars = CountStars();
    picture->SetEnabled(stars > 0);
    if (stars == 1) picture->image = oneStar;
    if (stars == 2) picture->image = twoStar;
    if (stars == 3) picture->image = threeStar;
}

}  // namespace Kestrov::UI
