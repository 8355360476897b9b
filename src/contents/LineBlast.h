#pragma once
// The line blast shared by the cross bombs and the cross mix: lines from one cell in the chosen
// directions (with `offset` parallel lines on each side), reaching one ring further every 0.06 s,
// bounded only by the session's window in play (lines pass over holes and through blocks). Each
// cell is hit at most once per blast.

#include <array>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "field/HitContext.h"
#include "kit/Side.h"
#include "kit/int2.h"
#include "level/LevelParameter.h"

namespace Kestrov::Field {
class Slot;
}

namespace Kestrov::Contents {

class LineBlast {
public:
    // Seconds between two rings.
    static constexpr double kStepDelay = 0.06;

    // The eight direction flags of a line bomb, in the order the directions are listed.
    struct Directions {
        bool top = false;
        bool topRight = false;
        bool right = false;
        bool bottomRight = false;
        bool bottom = false;
        bool bottomLeft = false;
        bool left = false;
        bool topLeft = false;

        // The sides of the set flags in the order top, topRight, right, bottomRight, bottom,
        // bottomLeft, left, topLeft.
        std::vector<Kit::Side> Sides() const;
        // Reads the eight flags by their names (a missing value leaves the flag as it is).
        void Read(const std::vector<Level::LevelParameter>& values);
    };

    // The planned group: the own slot (when given), then ring by ring every slot the lines reach.
    // Duplicates and missing slots are left out.
    static std::vector<Field::Slot*> PlanGroup(Kit::int2 origin, Field::Slot* ownSlot,
                                               const std::vector<Kit::Side>& sides, int offset);
    // The strike: ring k = 1, 2, ... until every line has left the window, waiting kStepDelay
    // between rings; each reached line cell with an active slot gets a push of (radius, force).
    static Engine::Routine Strike(Kit::int2 origin, std::vector<Kit::Side> sides, int offset,
                                  Field::HitContextPtr context, float impulseRadius, float impulseForce);
    // Turns a line effect to the first direction (side x 45 degrees) and adds a turned copy for
    // every further direction. Does nothing unless the effect carries a LineExplosionEffect.
    static void OrientEffect(Engine::GameObject* effect, const std::vector<Kit::Side>& sides);
};

}  // namespace Kestrov::Contents
