/*
 * Loads one prototype catalogue, then opens and renders the listed documents in turn, views to one
 * stream and errors to the other. Only the catalogue is indispensable: an unreadable document is
 * skipped and the rest still print.
 */
#include "editor/ShowCommand.h"

#include "app/PrototypeCatalogue.h"
#include "app/SimScene.h"
#include "editor/DesignView.h"
#include "editor/LevelDocument.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace Kestrov::Editor {

int ShowCommand::Run(std::ostream& out, std::ostream& err, bool outputIsTerminal) const {
    const Engine::Resources::Found found = Engine::Resources::FindDefaultRoot();
    auto catalogue =
        prototypes.empty()
            ? App::PrototypeCatalogue::LoadFile(found.folder / App::PrototypeCatalogue::kFileName)
            : App::PrototypeCatalogue::LoadFile(prototypes);
    if (!catalogue) {
        err << "kestrov show: " << catalogue.error() << "\n";
        return 2;
    }
    // The built prototypes give the short names their classes declare.
    Engine::World world(1);
    // Declared before the scene, so the scene is destroyed while the scope and world still exist.
    Engine::WorldScope scope(world);
    App::SimScene scene;
    // A failed build only warns; the exit status is not affected.
    if (auto built = scene.Build(catalogue.value()); !built)
        err << "kestrov show: the prototypes cannot be built (" << built.error()
            << "); short names are made from the prototype names\n";
    // Any word besides these two gives plain output, as "never" does.
    const bool ansi = color == "always" || (color == "auto" && outputIsTerminal);
    int status = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        auto document = LevelDocument::Open(files[i]);
        if (!document) {
            err << "kestrov show: " << document.error() << "\n";
            // Kept through later successes: one bad file, then a good one, still returns 1.
            status = 1;
            continue;
        }
        if (files.size() > 1) out << (i > 0 ? "\n" : "") << files[i] << "\n";
        out << DesignView::Render(document.value().design, catalogue.value(), ansi);
    }
    return status;
}

}  // namespace Kestrov::Editor
