#pragma once
// Registering the booster classes with the prototype file's factories: "ExtraMovesBooster"
// (movesCount, effect), "PaintBooster" (chipsCount, rocektEffect), "PearlBooster",
// "SurpriseBooster" (boostersInside: names joined by ","), "FireworkBooster" (rocketEffect,
// strikeEffect), "GloveBooster", "TornadoBooster". Every booster also reads "icon", and "title" and
// "description" (which make it unlocalized; otherwise its texts come from the language tables).

#include <string>

#include "contents/RegisterEffectContents.h"

namespace Kestrov::Boosters {

void RegisterBoosterContents(const Contents::EffectFactorySink& sink);
// The problems of the registered boosters that only show once every prototype is made (a surprise
// booster naming a booster that is not registered); empty when there is none.
std::string CheckBoosterContents();

}  // namespace Kestrov::Boosters
