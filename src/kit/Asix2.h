#pragma once
// The plane a grid coordinate is laid on when it becomes a scene position.

namespace Kestrov::Kit {

enum class Asix2 : int { XY = 0, XZ = 1, YZ = 2 };

}  // namespace Kestrov::Kit
