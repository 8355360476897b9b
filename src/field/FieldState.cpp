/*
 * Hands out links versions drawn from the engine's unique number source.
 */
#include "field/FieldState.h"

#include "engine/UniqueNumber.h"

namespace Kestrov::Field {

uint64_t FieldState::NextLinksVersion() { return Engine::UniqueNumber::Next(); }

}  // namespace Kestrov::Field
