#pragma once
// The score popup: a short-lived effect that shows points where they were earned. It only displays;
// the points are added elsewhere. The prototype carries the text label; `mainReference` is the
// first ScoreEffect prototype of the registry, found on first use.

#include <string>

#include "engine/Math.h"
#include "kit/ILiveContent.h"
#include "level/ItemColor.h"

namespace Kestrov::Session {

class ScoreEffect : public Kit::ILiveContent {
    KESTROV_COMPONENT(ScoreEffect)
public:
    std::string label;  // The text shown.
    Level::ItemColor color = Level::ItemColor::Uncolored;
    float lifetime = 1;  // Seconds until the effect removes itself.

    static ScoreEffect*& mainReference();
    // Nothing when score <= 0; otherwise the decimal text of the score.
    static ScoreEffect* ShowScore(Engine::Vector3 position, int score, Level::ItemColor color, float scale,
                                  ScoreEffect* reference = nullptr);
    static ScoreEffect* Emit(Engine::Vector3 position, const std::string& text, Level::ItemColor color,
                             float scale, ScoreEffect* reference = nullptr);

protected:
    void Start() override;
};

}  // namespace Kestrov::Session
