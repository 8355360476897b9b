#pragma once
// The pictures of an effect prototype, read from its values in the prototype file, so a designer
// shapes a burst or an explosion without recompiling. Each value makes or animates one child object
// of the prototype:
//
//   <param name="sprite" value="1.2">Explosion tinted</param>
//       a child "Explosion" with the sprite content/sprites/Explosion.svg, 1.2 scene units square;
//       words after the image: "name N" (the child's name, default the image; "." puts the part on
//       the effect's own object, which is cheaper to copy), "size W H", "at X Y"
//       (its place), "order N", "tinted" (takes the colour of the content that emitted the effect)
//   <param name="particles" value="10">Circle life 0.3 0.55 speed 1.2 2.6 size 0.1 0.2 tinted</param>
//       a child with a particle system of 10 particles of that image; words: "name N", "life A B"
//       (seconds), "speed A B" (units/s), "size A B" (units), "end E" (share of the size at death),
//       "gravity G" (units/s^2), "spread DEG", "direction DEG", "spin DEG/S", "duration S", "order N",
//       "tinted"
//   <param name="text" value="0.45">Points bold tinted</param>
//       a child "Points" with a text label of that line height (its text is the effect's to set);
//       words: "at X Y", "order N", "bold", "tinted"
//   <param name="scale">Explosion 0:0.2 0.15:1.1 0.4:1.3</param>   (also "alpha", "rotation", "position")
//       a track of the clip "Effect" on that child: time:value keys in seconds, a scale or position
//       as "x,y" (or one number for both); "." as the child stands for the effect's own object
//   <param name="order" value="5"/>        the drawing order of sprites and particles that name none
//   <param name="killAfterLifetime" value="0"/>   the effect stays after it completes (default 1)
//
// Only these names are read; others (a strike's speeds) belong to the effect's class.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Result.h"
#include "level/LevelParameter.h"

namespace Kestrov::Field {
class IEffect;
}

namespace Kestrov::Contents {

class EffectPrototype {
public:
    static constexpr int kDefaultOrder =
        5;  // Above the slots (0), modifiers (1), chips (2), blocks (3), hints (4).

    // Whether the prototypes made in this world get their pictures. A world that never draws (the
    // headless simulator) leaves them out: its effects are still emitted, played and removed by
    // the same code, but complete at once and cost no copying or animating of pictures.
    enum class Pictures { Shown, LeftOut };
    static Pictures& pictures();

    // Adds the pictures, particle systems and clip to the prototype of `effect` (unless this world
    // leaves pictures out; the values are then still checked). An error names the value and what is
    // wrong with it; the parts read before it stay.
    static Engine::Result<void> Configure(Field::IEffect& effect,
                                          const std::vector<Level::LevelParameter>& values);
};

}  // namespace Kestrov::Contents
