#include "field/FieldState.h"

#include <atomic>

#include "engine/World.h"

namespace Kestrov::Field {

uint64_t FieldState::NextLinksVersion() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

FieldState& FieldState::Of() { return Engine::World::Current().State<FieldState>(); }

}  // namespace Kestrov::Field
