/*
 * Hands out the UISources kept in the current engine world.
 */
#include "ui/UISources.h"

#include "engine/World.h"

namespace Kestrov::UI {

UISources& UISources::current() { return Engine::World::Current().State<UISources>(); }

}  // namespace Kestrov::UI
