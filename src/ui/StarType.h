#pragma once
// Stars a score earns on a level.

namespace Kestrov::UI {

enum class StarType { None = 0, First = 1, Second = 2, Third = 3 };

}  // namespace Kestrov::UI
