#pragma once
// Registering the general effect classes, "ParticleEffect" (bursts) and "AnimationEffect" (one
// clip), whose prototypes the prototype file shapes (see EffectPrototype for the values). A value
// the file gets wrong is logged with the prototype's name, and the prototype keeps what was read
// before it.

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "level/LevelParameter.h"

namespace Kestrov::Field {
class IEffect;
}

namespace Kestrov::Contents {

using EffectFactory =
    std::function<void(Engine::GameObject& prototype, const std::vector<Level::LevelParameter>& values)>;
using EffectFactorySink = std::function<void(const std::string& className, EffectFactory factory)>;

void RegisterEffectContents(const EffectFactorySink& sink);

// Shapes an effect already added to its prototype from the values, logging what is wrong (the
// bombs' own effect classes use it too).
void ShapeEffect(Field::IEffect& effect, Engine::GameObject& prototype,
                 const std::vector<Level::LevelParameter>& values);

}  // namespace Kestrov::Contents
