// The resume record of an interrupted level, read in a scene with every prototype of the game and the
// first shipped level as the record's level.
#include "BuildPaths.h"
#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "app/SimScene.h"
#include "engine/Resources.h"
#include "level/LevelDesign.h"
#include "session/SessionInfo.h"

using namespace Kestrov;

namespace {
const Level::LevelDesign& FirstLevel() {
    static const Level::LevelDesign design = [] {
        auto text = Engine::Resources::ReadFile(std::string(KESTROV_CONTENT_DIR) + "/levels/001.xml");
        if (!text) Fuzz::Fail("content/levels/001.xml does not read");
        auto parsed = Level::LevelDesign::Parse(text.value_or(""));
        if (!parsed) Fuzz::Fail("content/levels/001.xml does not parse: " + parsed.error());
        return parsed.value();
    }();
    return design;
}
}  // namespace

KESTROV_FUZZ_TARGET(SessionRecord) {
    const Level::LevelDesign& design = FirstLevel();
    Fuzz::FuzzWorld world;
    App::SimScene scene;
    if (auto built = scene.Build(Fuzz::ShippedCatalogue()); !built) Fuzz::Fail("the scene does not build: " + built.error());
    Session::SessionInfo::designSource() = [&](int) { return std::optional<Level::LevelDesign>(design); };
    auto session = Session::SessionInfo::FromXml(std::string(Fuzz::AsText(data, size)));
    if (session) {
        // A record that read writes a record that reads too.
        auto again = Session::SessionInfo::FromXml(session.value()->ToXml());
        KESTROV_FUZZ_CHECK(again.ok(), "a written session record does not read back: " + again.error());
    }
    Session::SessionInfo::designSource() = nullptr;
}
