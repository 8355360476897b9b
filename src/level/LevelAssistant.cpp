/*
 * Builds the ordered list of levels at start-up and leads from a chosen number to a page or a
 * session. Loading goes through PreloadInto and Finish, and LoadDesign swaps in the full form once
 * a level is selected or tested. The hooks, the selected design and the page switcher belong to
 * the current world, so the static methods need no instance and cope with a missing catalogue.
 */
#include "level/LevelAssistant.h"

#include <algorithm>

#include "engine/World.h"
#include "kit/DelayedAccess.h"
#include "level/PageSwitcher.h"
#include "level/Project.h"

namespace Kestrov::Level {

namespace {
// findUnknownName stays empty here, which is why LoadDesign tests it before calling it.
LevelAssistant::Hooks DefaultHooks() {
    LevelAssistant::Hooks hooks;
    hooks.resumeSession = [] { return false; };
    hooks.startSession = [](std::shared_ptr<LevelDesign> design) {
        LevelDesign::selected() = std::move(design);
    };
    hooks.hasLife = [] { return true; };
    hooks.startAIPlayer = [] { return false; };
    return hooks;
}

struct HooksSlot {
    LevelAssistant::Hooks hooks = DefaultHooks();
};
}  // namespace

LevelAssistant::Hooks& LevelAssistant::hooks() { return Engine::World::Current().State<HooksSlot>().hooks; }

void LevelAssistant::Awake() { StartRoutine(LoadLevels()); }

bool LevelAssistant::PreloadInto(std::vector<std::shared_ptr<LevelDesign>>& list,
                                 Engine::TextAsset& document) const {
    // The text is handed over so that the design can keep it without a copy; the error message
    // below needs just the file name.
    auto design = LevelDesign::Preload(std::move(document.text));
    if (!design) {
        Engine::LogError("Level " + document.file.string() + " is left out: " + design.error());
        return false;
    }
    list.push_back(std::make_shared<LevelDesign>(std::move(design.value())));
    return true;
}

void LevelAssistant::Finish(std::vector<std::shared_ptr<LevelDesign>> list) {
    // Stable, so documents with equal numbers keep the loader's (file name) order.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->number < b->number; });
    designs = std::move(list);
    // Runs after the sort because it overwrites the numbers the sort compares. Documents numbered
    // 3, 7 and 9 become levels 1, 2 and 3.
    UpdateNumbers();
    loaded = true;
}

void LevelAssistant::SetDocuments(std::vector<Engine::TextAsset> documents) {
    std::vector<std::shared_ptr<LevelDesign>> list;
    for (auto& document : documents) PreloadInto(list, document);
    Finish(std::move(list));
}

Engine::Routine LevelAssistant::LoadLevels() {
    co_await Engine::WaitFrame{};
    Engine::World& world = Engine::World::Current();
    std::vector<Engine::TextAsset> documents = world.resources().LoadAllTexts(kFolder);
    Kit::DelayedAccess slice(Kit::DelayedAccess::WorldRealtime(), kLoadingSlice);
    // Filled aside, so designs keeps its old content while the routine waits between documents,
    // and Finish replaces it in one step.
    std::vector<std::shared_ptr<LevelDesign>> list;
    list.reserve(documents.size());
    for (auto& document : documents) {
        PreloadInto(list, document);
        if (slice.GetAccess()) co_await Engine::WaitFrame{};
    }
    Finish(std::move(list));

    // A level editor or test harness asks for a direct start through the one-shot test keys.
    Engine::PreferenceStore& preferences = world.preferences();
    // Connected before TestLevel, which may start a session at once; a later connection could miss
    // that level's start.
    if (preferences.HasKey(kTestLevelAIKey)) RunAI();
    if (preferences.HasKey(kTestLevelKey)) {
        TestLevel(preferences.GetInt(kTestLevelKey));
        // Reached even when the test level could not be loaded, so the launch menu is not shown in
        // that case either.
        co_return;
    }
    if (hooks().resumeSession && hooks().resumeSession()) co_return;
    PageSwitcher::main().ShowPage("LaunchMenu");
}

std::shared_ptr<LevelDesign> LevelAssistant::GetDesign(int number) const {
    // With three designs, 1 to 3 are accepted, while 0 and 4 give null.
    if (number < 1 || number > static_cast<int>(designs.size())) return nullptr;
    return designs[number - 1];
}

void LevelAssistant::UpdateNumbers() {
    for (size_t i = 0; i < designs.size(); ++i) designs[i]->number = static_cast<int>(i) + 1;
}

std::shared_ptr<LevelDesign> LevelAssistant::LoadDesign(int number) {
    std::shared_ptr<LevelDesign> design = GetDesign(number);
    if (!design || design->IsLoaded()) return design;
    auto loadedDesign = design->Load();
    if (!loadedDesign) {
        Engine::LogError("Level " + std::to_string(number) + " cannot be loaded: " + loadedDesign.error());
        return nullptr;
    }
    // Checked before the catalogue is touched: a refused design leaves the preloaded entry in
    // place, and the next request tries again.
    if (hooks().findUnknownName) {
        if (const std::string unknown = hooks().findUnknownName(loadedDesign.value()); !unknown.empty()) {
            Engine::LogError("Level " + std::to_string(number) + " cannot be played: " + unknown);
            return nullptr;
        }
    }
    // The catalogue's number wins over the document's (the documents are renumbered at start-up).
    loadedDesign.value().number = number;
    auto full = std::make_shared<LevelDesign>(std::move(loadedDesign.value()));
    // GetDesign has already proved the number to be in range. Code that still holds the old
    // pointer keeps the preloaded form.
    designs[number - 1] = full;
    return full;
}

void LevelAssistant::SelectDesign(int number) {
    PageSwitcher& pages = PageSwitcher::main();
    // Returns before the seed is drawn or the selection changes, so a request during an animation
    // has no effect.
    if (pages.uiAnimation() > 0) return;
    Project::DrawRandomSeed();
    LevelAssistant* catalogue = main();
    std::shared_ptr<LevelDesign> design = catalogue ? catalogue->GetDesign(number) : nullptr;
    // Assigned even when null, so an earlier selection does not outlive a request for a missing
    // level.
    LevelDesign::selected() = design;
    if (!design) {
        pages.ShowPage("MoreLevels");
        return;
    }
    if (!design->IsLoaded()) {
        design = catalogue->LoadDesign(number);
        // LoadDesign returns a new object, so without this the selection would still point at the
        // preloaded one.
        LevelDesign::selected() = design;
        // A document that does not parse: the error is logged and no popup offers to play it.
        if (!design) return;
    }
    // An empty hasLife hook counts as having a life.
    pages.ShowPage(hooks().hasLife && !hooks().hasLife() ? "NotEnoughLifes" : "LevelSelectedPopup");
}

void LevelAssistant::TestLevel(int number) {
    // Deleted before anything can fail, so a level that does not load is not requested again at
    // the next start.
    Engine::World::Current().preferences().DeleteKey(kTestLevelKey);
    LevelAssistant* catalogue = main();
    std::shared_ptr<LevelDesign> design = catalogue ? catalogue->LoadDesign(number) : nullptr;
    LevelDesign::selected() = design;
    if (!design) {
        Engine::LogError("Test level " + std::to_string(number) + " does not exist");
        return;
    }
    if (hooks().startSession) hooks().startSession(design);
}

void LevelAssistant::RunAI() {
    Engine::World::Current().preferences().DeleteKey(kTestLevelAIKey);
    // Stays connected for the rest of the level; the level's end clears the game events.
    Project::onLevelStart().Connect([] {
        // The hook is looked up when the level starts, so one installed after RunAI is still used.
        if (!hooks().startAIPlayer || !hooks().startAIPlayer())
            Engine::LogMessage("AI player is not implemented for this kind of levels");
    });
}

}  // namespace Kestrov::Level
