#include "ui/ScoreStar.h"

#include "engine/AnimationPlayer.h"
#include "engine/GameObject.h"
#include "ui/UISources.h"

namespace Kestrov::UI {

void ScoreStar::RemapReferences(const Engine::CloneMap& map) {
    star1 = map.Map(star1.get());
    star2 = map.Map(star2.get());
    star3 = map.Map(star3.get());
}

void ScoreStar::Refresh() {
    auto& sources = UISources::current();
    int score = 0;
    int thresholds[3] = {0, 0, 0};
    bool known = false;
    if (fromCurrentScore) {
        if (auto session = sources.Session()) {
            score = session->score;
            thresholds[0] = session->firstStarScore;
            thresholds[1] = session->secondStarScore;
            thresholds[2] = session->thirdStarScore;
            known = true;
        }
    } else if (auto design = sources.Selected(); design && sources.bestScore) {
        // Without the profile there is no best score to show: no star is lit.
        score = sources.bestScore(design->number);
        thresholds[0] = design->firstStarScore;
        thresholds[1] = design->secondStarScore;
        thresholds[2] = design->thirdStarScore;
        known = true;
    }
    Engine::WeakRef<Engine::GameObject>* stars[3] = {&star1, &star2, &star3};
    filled = false;
    for (int i = 0; i < 3; ++i) {
        filled = known && thresholds[i] <= score;
        if (*stars[i]) (*stars[i])->SetActive(filled);
    }
    // The animation runs only while the last star tested (the third) is reached.
    if (auto* player = GetComponent<Engine::AnimationPlayer>()) player->SetEnabled(filled);
}

}  // namespace Kestrov::UI
