#pragma once
// What several targets share: a fresh world per input, the shipped prototype catalogue.

#include <memory>

#include "app/PrototypeCatalogue.h"
#include "engine/World.h"

namespace Kestrov::Fuzz {

// A world made current for one input and gone with it, so inputs share nothing.
class FuzzWorld {
public:
    FuzzWorld() : scope_(world_) {}

private:
    Engine::World world_;
    Engine::WorldScope scope_;
};

// The shipped catalogue (content/prototypes.xml), read once.
const App::PrototypeCatalogue& ShippedCatalogue();

}  // namespace Kestrov::Fuzz
