#include "field/FieldState.h"

#include "engine/World.h"

namespace Kestrov::Field {

FieldState& FieldState::Of() { return Engine::World::Current().State<FieldState>(); }

}  // namespace Kestrov::Field
