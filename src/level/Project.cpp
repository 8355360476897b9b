/*
 * Keeps the seed, the per-frame event and the game events in a ProjectState held by the current
 * World; the static accessors return references into it. Awake draws a first seed, and Update
 * raises the per-frame event. ClearDelegates empties the game events but leaves the seed and the
 * per-frame event as they are. The link functions choose an address pattern by platform and fill
 * in an identifier.
 */
#include "level/Project.h"

#include "engine/World.h"

namespace Kestrov::Level {

namespace {
// A game event added here also needs an accessor line below and a Clear call in ClearDelegates;
// without that call its listeners would live on into the next level.
struct ProjectState {
    int randomSeed = 0;
    Engine::Event<> update;
    Engine::Event<const std::vector<Field::Slot*>&> onReleaseStack;
    Engine::Event<> onStartFillingStack;
    Engine::Event<Field::ISlotContent*> onSlotContentDestroyed;
    Engine::Event<> onSomeContentDestroyed;
    Engine::Event<Field::ISlotContent*> onSlotContentPrepareToDestroy;
    Engine::Event<> onChipCrush;
    Engine::Event<> onStartWaitingNextMove;
    Engine::Event<> onLevelCreate;
    Engine::Event<> onLevelStart;
    Engine::Event<> onLevelComplete;
    Engine::Event<> onLevelEnd;
    Engine::Event<> onLevelFailed;
    Engine::Event<> onLevelClose;
    Engine::Event<> onAllTargetsIsReached;
    Engine::Event<> onScoreChanged;
    Engine::Event<> onReachedTheStar;
    Engine::Event<> onSuperMatch;
    Engine::Event<> onStackCountChanged;
    Engine::Event<> onSwapSuccess;
    Engine::Event<Field::HitContext*> onHitSolution;
    Engine::Event<Rules::PlayingMode> onPlayingModeChanged;
};

// Asks for the current World on each call, so a reference obtained earlier does not follow a later
// change of World.
ProjectState& State() { return Engine::World::Current().State<ProjectState>(); }

// Fills in the first "{0}" only and returns a pattern without one unchanged. The 3 is the
// placeholder's length: "id={0}" with "42" becomes "id=42".
std::string Format(const char* format, const std::string& value) {
    std::string text(format);
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}
}  // namespace

int& Project::randomSeed() { return State().randomSeed; }

int Project::DrawRandomSeed() {
    // Range's upper end is exclusive: 9..998 inclusive.
    randomSeed() = Engine::World::Current().random().Range(9, 999);
    return randomSeed();
}

Engine::Event<>& Project::update() { return State().update; }

// Name is both the accessor and the ProjectState member, so the two must be spelled alike, and
// Type must be the member's exact type because a reference to it is returned. A Type with a comma
// between template arguments would be split into two macro arguments.
#define KESTROV_PROJECT_EVENT(Name, Type) \
    Type& Project::Name() { return State().Name; }
KESTROV_PROJECT_EVENT(onReleaseStack, Engine::Event<const std::vector<Field::Slot*>&>)
KESTROV_PROJECT_EVENT(onStartFillingStack, Engine::Event<>)
KESTROV_PROJECT_EVENT(onSlotContentDestroyed, Engine::Event<Field::ISlotContent*>)
KESTROV_PROJECT_EVENT(onSomeContentDestroyed, Engine::Event<>)
KESTROV_PROJECT_EVENT(onSlotContentPrepareToDestroy, Engine::Event<Field::ISlotContent*>)
KESTROV_PROJECT_EVENT(onChipCrush, Engine::Event<>)
KESTROV_PROJECT_EVENT(onStartWaitingNextMove, Engine::Event<>)
KESTROV_PROJECT_EVENT(onLevelCreate, Engine::Event<>)
KESTROV_PROJECT_EVENT(onLevelStart, Engine::Event<>)
KESTROV_PROJECT_EVENT(onLevelComplete, Engine::Event<>)
KESTROV_PROJECT_EVENT(onLevelEnd, Engine::Event<>)
KESTROV_PROJECT_EVENT(onLevelFailed, Engine::Event<>)
KESTROV_PROJECT_EVENT(onLevelClose, Engine::Event<>)
KESTROV_PROJECT_EVENT(onAllTargetsIsReached, Engine::Event<>)
KESTROV_PROJECT_EVENT(onScoreChanged, Engine::Event<>)
KESTROV_PROJECT_EVENT(onReachedTheStar, Engine::Event<>)
KESTROV_PROJECT_EVENT(onSuperMatch, Engine::Event<>)
KESTROV_PROJECT_EVENT(onStackCountChanged, Engine::Event<>)
KESTROV_PROJECT_EVENT(onSwapSuccess, Engine::Event<>)
KESTROV_PROJECT_EVENT(onHitSolution, Engine::Event<Field::HitContext*>)
KESTROV_PROJECT_EVENT(onPlayingModeChanged, Engine::Event<Rules::PlayingMode>)
#undef KESTROV_PROJECT_EVENT

void Project::ClearDelegates() {
    // Looked up once, so all the calls below act on the same World's events.
    ProjectState& s = State();
    s.onReleaseStack.Clear();
    s.onStartFillingStack.Clear();
    s.onSlotContentDestroyed.Clear();
    s.onSomeContentDestroyed.Clear();
    s.onSlotContentPrepareToDestroy.Clear();
    s.onChipCrush.Clear();
    s.onStartWaitingNextMove.Clear();
    s.onLevelCreate.Clear();
    s.onLevelStart.Clear();
    s.onLevelComplete.Clear();
    s.onLevelEnd.Clear();
    s.onLevelFailed.Clear();
    s.onLevelClose.Clear();
    s.onAllTargetsIsReached.Clear();
    s.onScoreChanged.Clear();
    s.onReachedTheStar.Clear();
    s.onSuperMatch.Clear();
    s.onStackCountChanged.Clear();
    s.onSwapSuccess.Clear();
    s.onHitSolution.Clear();
    s.onPlayingModeChanged.Clear();
}

// Only Android has a web page here; IPhone and Desktop both get the placeholder, while
// internalAppLink has a link for each phone platform.
std::string Project::storeAppLink(Platform platform) const {
    if (platform == Platform::Android)
        return Format("https://play.google.com/store/apps/details?id={0}", kPackageIdentifier);
    return kPlaceholderPage;
}

std::string Project::internalAppLink(Platform platform) const {
    switch (platform) {
        case Platform::IPhone:
            // Follows the instance's iosAppID setting, whereas the Android link is built from a
            // compile-time constant.
            return Format("itms-apps://itunes.apple.com/app/id{0}", iosAppID);
        case Platform::Android:
            return Format("market://details?id={0}", kPackageIdentifier);
        // Leaves the switch for the return below it, which also serves a value outside the
        // enumeration.
        case Platform::Desktop:
            break;
    }
    return kPlaceholderPage;
}

// Gives the World a seed in range before any level selection draws one.
void Project::Awake() { DrawRandomSeed(); }

void Project::Update() { update().Invoke(); }

}  // namespace Kestrov::Level
