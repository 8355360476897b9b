/*
 * Offers the two general effect classes to a sink as factories that add the component and then
 * shape it from the prototype's values through one shared, error-logging helper.
 */
#include "contents/RegisterEffectContents.h"

#include "contents/EffectPrototype.h"
#include "engine/Log.h"
#include "field/AnimationEffect.h"
#include "field/ParticleEffect.h"

namespace Kestrov::Contents {

void ShapeEffect(Field::IEffect& effect, Engine::GameObject& prototype,
                 const std::vector<Level::LevelParameter>& values) {
    // Configure's result converts to false on failure. The error goes no further than the log: the
    // caller gets nothing back and carries on with the prototype.
    if (auto shaped = EffectPrototype::Configure(effect, values); !shaped)
        Engine::LogError("The effect prototype \"" + prototype.name() + "\": " + shaped.error());
}

void RegisterEffectContents(const EffectFactorySink& sink) {
    sink("ParticleEffect",
         [](Engine::GameObject& prototype, const std::vector<Level::LevelParameter>& values) {
             ShapeEffect(*prototype.AddComponent<Field::ParticleEffect>(), prototype, values);
         });
    sink("AnimationEffect",
         [](Engine::GameObject& prototype, const std::vector<Level::LevelParameter>& values) {
             ShapeEffect(*prototype.AddComponent<Field::AnimationEffect>(), prototype, values);
         });
}

}  // namespace Kestrov::Contents
