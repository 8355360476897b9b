#pragma once
// The score popup: a short-lived effect that shows points where they were earned. It only displays;
// the points are added elsewhere. The prototype carries the text label; `mainReference` is the
// first ScoreEffect prototype of the registry, found on first use. It is complete `lifetime`
// seconds after it was played (and then removes itself), or when its clip "Effect" ends, whichever
// is later. Playing it writes the points into the text labels of its object.

#include <string>

#include "engine/Clock.h"
#include "engine/Math.h"
#include "field/IEffect.h"
#include "level/ItemColor.h"

namespace Kestrov::Session {

class ScoreEffect : public Field::IEffect {
    KESTROV_COMPONENT(ScoreEffect)
public:
    std::string label;  // The text shown.
    Level::ItemColor color = Level::ItemColor::Uncolored;
    float lifetime = 1;  // Seconds until the effect is complete.
    double launchTime = 0;  // Game seconds when it was played.

    bool IsComplete() const override;
    // Not before its lifetime is over (within the clock's tolerance, with a margin of its size).
    std::optional<double> CompleteNotBefore() const override {
        return launchTime + lifetime - 2 * Engine::Clock::kDeadlineTolerance;
    }
    void Launch() override;

    static ScoreEffect*& mainReference();
    // Nothing when score <= 0; otherwise the decimal text of the score.
    static ScoreEffect* ShowScore(Engine::Vector3 position, int score, Level::ItemColor color, float scale,
                                  ScoreEffect* reference = nullptr);
    static ScoreEffect* Emit(Engine::Vector3 position, const std::string& text, Level::ItemColor color,
                             float scale, ScoreEffect* reference = nullptr);
};

}  // namespace Kestrov::Session
