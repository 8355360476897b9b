#pragma once
// Registering the session's own effect class, "ScoreEffect" (the score popup), whose prototype the
// prototype file shapes like any effect ("lifetime" in seconds, default 1, plus the pictures of
// Contents::EffectPrototype, usually a text label that shows the points).

#include "contents/RegisterEffectContents.h"

namespace Kestrov::Session {

void RegisterSessionEffects(const Contents::EffectFactorySink& sink);

}  // namespace Kestrov::Session
