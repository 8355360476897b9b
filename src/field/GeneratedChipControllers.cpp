/*
 * Decides whether a generator cell may produce its special chip, by a random roll against the
 * cell's chance or by the cell's flag together with the prototype's condition. A cell absent from
 * the mask is refused.
 */
#include <algorithm>

#include "engine/World.h"
#include "field/GeneratedWithCondition.h"
#include "field/GeneratedWithProbability.h"
#include "field/IGeneratedWithCondition.h"

namespace Kestrov::Field {

void GeneratedWithProbability::SetProbabilityMask(Kit::int2 position, float probability) {
    mask[position] = std::clamp(probability, 0.0f, 1.0f);
}

float GeneratedWithProbability::GetMask(Kit::int2 position) const {
    auto it = mask.find(position);
    return it == mask.end() ? 0.0f : it->second;
}

bool GeneratedWithProbability::CanItBeGenerated(Kit::int2 position) {
    // [0, 1): 24 random bits, so a chance of 1 always succeeds and 0 never does.
    const float value =
        static_cast<float>(Engine::World::Current().random().NextU32() >> 8) * (1.0f / 16777216.0f);
    // 24 bits fit a float exactly, so the value cannot round up to 1.
    return value < GetMask(position);
}

bool GeneratedWithCondition::CanItBeGenerated(Kit::int2 position) {
    // The prototype's condition is evaluated only for an enabled cell.
    return GetMask(position) && chip && chip->GenerationCondition();
}

}  // namespace Kestrov::Field
