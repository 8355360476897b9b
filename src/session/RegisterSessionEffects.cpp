/*
 * Hands the sink a function that adds the score popup to a prototype, sets its lifetime if one is
 * given, and leaves the rest to Contents::ShapeEffect.
 */
#include "session/RegisterSessionEffects.h"

#include "session/ScoreEffect.h"

namespace Kestrov::Session {

void RegisterSessionEffects(const Contents::EffectFactorySink& sink) {
    sink("ScoreEffect", [](Engine::GameObject& prototype, const std::vector<Level::LevelParameter>& values) {
        auto* popup = prototype.AddComponent<ScoreEffect>();
        if (const auto* value = Level::LevelParameter::Find(values, "lifetime"))
            popup->lifetime = value->Float;
        Contents::ShapeEffect(*popup, prototype, values);
    });
}

}  // namespace Kestrov::Session
