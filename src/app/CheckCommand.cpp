/*
 * Loads the prototype catalogue, builds the prototypes in a temporary world, runs CheckLevels over
 * the chosen paths and writes the report. A failure to load the catalogue or expand the paths ends
 * the run with status 2 before any report is printed.
 */
#include "app/CheckCommand.h"

#include "app/CheckLevels.h"
#include "app/CheckReport.h"
#include "app/PrototypeCatalogue.h"
#include "app/SimScene.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "kit/Content.h"

namespace Kestrov::App {

int CheckCommand::Run(std::ostream& out, std::ostream& err) const {
    const Engine::Resources::Found found = Engine::Resources::FindDefaultRoot();
    const std::filesystem::path& content = found.folder;
    if (prototypes.empty() || paths.empty()) err << "kestrov check: content: " << found.Describe() << "\n";
    auto catalogue = prototypes.empty()
                         ? PrototypeCatalogue::LoadFile(content / PrototypeCatalogue::kFileName)
                         : PrototypeCatalogue::LoadFile(prototypes);
    if (!catalogue) {
        err << "kestrov check: " << catalogue.error() << "\n";
        return 2;
    }
    std::vector<std::filesystem::path> targets(paths.begin(), paths.end());
    if (targets.empty()) targets.push_back(content / "levels");

    // The game's prototypes, built as the simulator builds them, tell which names this program can
    // make.
    Engine::World world(1);
    // The world must be current while the scene is built and for as long as `isBuilt` is called,
    // so the scope lasts until the end of Run.
    Engine::WorldScope scope(world);
    SimScene scene;
    CheckLevels checker(catalogue.value());
    // If the build fails, `isBuilt` stays empty and the check goes on without that question.
    if (auto built = scene.Build(catalogue.value()); built) {
        checker.isBuilt = [](std::string_view name) { return Kit::Content::GetPrototype(name) != nullptr; };
    } else {
        err << "kestrov check: the prototypes cannot be built (" << built.error()
            << "); names are checked against the catalogue only\n";
    }
    auto summary = checker.CheckPaths(targets);
    if (!summary) {
        err << "kestrov check: " << summary.error() << "\n";
        return 2;
    }
    // With JSON the summary line goes to `err`, so that `out` holds nothing but the JSON.
    if (json) {
        out << CheckReport::Json(summary.value());
        err << CheckReport::SummaryLine(summary.value());
    } else {
        out << CheckReport::Text(summary.value());
    }
    return summary.value().errors > 0 ? 1 : 0;
}

}  // namespace Kestrov::App
