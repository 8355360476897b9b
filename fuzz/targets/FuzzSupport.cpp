/*
 * Reads the shipped prototype catalogue on the first call and hands each later caller the same
 * constant object.
 */
#include "BuildPaths.h"
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace Kestrov::Fuzz {

const App::PrototypeCatalogue& ShippedCatalogue() {
    static const App::PrototypeCatalogue catalogue = [] {
        auto loaded = App::PrototypeCatalogue::LoadFile(std::string(KESTROV_CONTENT_DIR) + "/prototypes.xml");
        // A target cannot run without the catalogue, so a failed read ends the process.
        if (!loaded) {
            std::fprintf(stderr, "the shipped prototype catalogue does not read: %s\n", loaded.error().c_str());
            std::abort();
        }
        return std::move(loaded.value());
    }();
    return catalogue;
}

}  // namespace Kestrov::Fuzz
