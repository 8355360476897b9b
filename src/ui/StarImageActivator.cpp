/*
 * Decides whether one star is reached and switches its sprite on or off to match. Refresh asks
 * Reached anew each time and nothing is remembered, so a score that changes while the object stays
 * enabled shows only after another Refresh.
 */
#include "ui/StarImageActivator.h"

#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

bool StarImageActivator::Reached() const {
    auto& sources = UISources::current();
    int score = 0;
    int thresholds[3] = {0, 0, 0};
    if (fromCurrentScore) {
        auto session = sources.Session();
        if (!session) return false;
        score = session->score;
        thresholds[0] = session->firstStarScore;
        thresholds[1] = session->secondStarScore;
        thresholds[2] = session->thirdStarScore;
    } else {
        auto design = sources.Selected();
        // A missing best-score source also counts as not reached, even for a star of None.
        if (!design || !sources.bestScore) return false;
        score = sources.bestScore(design->number);
        thresholds[0] = design->firstStarScore;
        thresholds[1] = design->secondStarScore;
        thresholds[2] = design->thirdStarScore;
    }
    // The star's value minus 1 is the index into the three scores, so None is kept out of that
    // lookup.
    const int threshold = starType == StarType::None ? 0 : thresholds[static_cast<int>(starType) - 1];
    return threshold <= score;
}

void StarImageActivator::Refresh() {
    Engine::Sprite* picture = image ? image.get() : GetComponent<Engine::Sprite>();
    if (picture) picture->SetEnabled(Reached());
}

}  // namespace Kestrov::UI
