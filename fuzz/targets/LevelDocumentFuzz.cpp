// A level document as the game, the simulator and the checker read it: the start-up preload, the
// full parse, the writer (what it writes reads back and writes the same), and the checker.
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "app/CheckLevels.h"
#include "level/LevelDesign.h"

using namespace Kestrov;

KESTROV_FUZZ_TARGET(LevelDocument) {
    Fuzz::FuzzWorld world;
    const std::string_view text = Fuzz::AsText(data, size);
    (void)Level::LevelDesign::Preload(text);
    if (auto design = Level::LevelDesign::Parse(text)) {
        const std::string written = design.value().ToXml();
        auto again = Level::LevelDesign::Parse(written);
        KESTROV_FUZZ_CHECK(again.ok(), "a written document does not read back: " + again.error());
        KESTROV_FUZZ_CHECK(again.value().ToXml() == written, "a document reads back different from what was written");
    }
    App::CheckLevels checker(Fuzz::ShippedCatalogue());
    (void)checker.CheckText(text, "fuzz.xml");
}
