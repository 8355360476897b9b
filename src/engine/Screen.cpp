#include "engine/Screen.h"

#include "engine/World.h"

namespace Kestrov::Engine {

Screen& Screen::current() { return World::Current().State<Screen>(); }

}  // namespace Kestrov::Engine
