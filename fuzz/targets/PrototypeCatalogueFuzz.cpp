// The prototype catalogue file.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "app/PrototypeCatalogue.h"

using namespace Kestrov;

// The result is dropped, so an input fails only by crashing the parse.
KESTROV_FUZZ_TARGET(PrototypeCatalogue) {
    Fuzz::FuzzWorld world;
    (void)App::PrototypeCatalogue::Parse(Fuzz::AsText(data, size), "fuzz.xml");
}
