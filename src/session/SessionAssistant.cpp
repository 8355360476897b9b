/*
 * Controls level attempts from outside the rule. StartSession ends any other running attempt,
 * makes the new session current and runs its rule; the catalogue reaches it through hooks
 * installed in Awake. Next and restart do not start a session themselves: they go back to the
 * level list, wait for the panels and select a design there. Quit closes the current attempt and
 * books it as escaped. The object keeps little state of its own, as the attempt lives in
 * SessionInfo::current().
 */
#include "session/SessionAssistant.h"

#include "contents/IBomb.h"
#include "contents/RocketChip.h"
#include "engine/Log.h"
#include "field/FieldAssistant.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/ISlotModifier.h"
#include "kit/Content.h"
#include "kit/Utils.h"
#include "level/LevelAssistant.h"
#include "level/PageSwitcher.h"
#include "level/Project.h"
#include "profile/CurrentUser.h"
#include "profile/LifeSystemTask.h"
#include "rules/LevelRule.h"
#include "session/CompleteBonus.h"
#include "session/ILevelGoal.h"
#include "session/IMusicPlayer.h"
#include "session/SessionInfo.h"

namespace Kestrov::Session {

using Level::PageSwitcher;
using Rules::PlayingMode;

// The prototype lists and the page listener are not copied: the listener's callback holds the
// address of the object that made it, so each copy has to connect its own in Awake.
SessionAssistant::SessionAssistant(const SessionAssistant& other)
    : Kit::ComponentAssistant<SessionAssistant>(other), save_sessions(other.save_sessions) {}

void SessionAssistant::Awake() {
    FillPrototypeLists();
    SessionInfo::saveSessions() = save_sessions;
    pageListener_ =
        PageSwitcher::main().onShowPage.Connect([this](const std::string& page) { OnShowPage(page); });
    // The catalogue starts and resumes sessions through its hooks.
    auto& hooks = Level::LevelAssistant::hooks();
    // The hooks capture nothing and ask for main() when they are called, so they hold no pointer
    // to an assistant that may since have been destroyed.
    hooks.startSession = [](std::shared_ptr<Level::LevelDesign> design) {
        if (auto* flow = SessionAssistant::main(); flow && design) flow->StartSession(*design);
    };
    hooks.resumeSession = [] {
        auto* flow = SessionAssistant::main();
        if (!flow) return false;
        // The switch may have been set on the scene object after creation.
        SessionInfo::saveSessions() = flow->save_sessions;
        std::shared_ptr<SessionInfo> session = SessionInfo::Load();
        // False tells the caller that nothing was resumed: saving is off, there is no record, or
        // the record was rejected.
        if (!session) return false;
        flow->StartSession(session);
        return true;
    };
}

// The callback uses this object, so it must not stay connected after the object goes.
void SessionAssistant::OnDestroy() { pageListener_.Disconnect(); }

// Clearing first makes the call repeatable; without it a second call would list each prototype
// twice.
void SessionAssistant::FillPrototypeLists() {
    chips.clear();
    blocks.clear();
    slotModifiers.clear();
    rules.clear();
    for (auto* p : Kit::Content::GetPrototypeList<Field::IChip>()) chips.emplace_back(p);
    for (auto* p : Kit::Content::GetPrototypeList<Field::IBlock>()) blocks.emplace_back(p);
    for (auto* p : Kit::Content::GetPrototypeList<Field::ISlotModifier>()) slotModifiers.emplace_back(p);
    for (auto* p : Kit::Content::GetPrototypeList<Rules::LevelRule>()) rules.emplace_back(p);
}

// Goals that are gone or already complete add nothing. With two open goals that assess the cell at
// 3 and 2 and one complete goal, the result is 5.
int SessionAssistant::AssessForOpenGoals(const Field::Slot* slot) {
    SessionInfo* session = SessionInfo::current();
    if (!session || !slot) return 0;
    int weight = 0;
    for (const auto& reference : session->GetGoals())
        if (ILevelGoal* goal = reference.get(); goal && goal->exists() && !goal->IsComplete())
            weight += goal->GetAssess(slot);
    return weight;
}

bool SessionAssistant::PanelsAnimate() { return PageSwitcher::main().uiAnimation() > 0; }

void SessionAssistant::StartSession(const Level::LevelDesign& design) {
    StartSession(std::make_shared<SessionInfo>(design));
}

void SessionAssistant::StartSession(std::shared_ptr<SessionInfo> session) {
    // A navigation routine that still waits for the panels would otherwise go on and select a
    // level after this attempt has begun.
    StopAllRoutines();
    SessionInfo::saveSessions() = save_sessions;
    if (!session) {
        std::shared_ptr<Level::LevelDesign> selected = Level::LevelDesign::selected();
        if (!selected) {
            Engine::LogError("No level is selected: the session cannot start");
            return;
        }
        session = std::make_shared<SessionInfo>(*selected);
    }
    // An attempt still running is ended first: its rule's routines hold on to their session, and
    // its goals would go on counting (and its timer on changing modes) for the new one.
    if (std::shared_ptr<SessionInfo> previous = SessionInfo::currentShared();
        previous && previous != session) {
        for (const auto& goal : previous->GetGoals())
            if (ILevelGoal* g = goal.get(); g && g->IsLive()) g->Kill();
        if (Rules::LevelRule* old = previous->rule(); old && old->IsLive()) old->Kill();
        previous->isPlaying.Set(false);
    }
    // A new attempt has a bonus of its own.
    CompleteBonus::current() = nullptr;
    // The session becomes current before its rule runs, because code reached from the rule, such
    // as the rocket assessor below, asks for SessionInfo::current().
    SessionInfo::SetCurrent(session);
    // Rockets fly to the cells the open goals of the running attempt want most.
    Contents::RocketChip::SetAssessor([](Field::Slot* slot) { return AssessForOpenGoals(slot); });
    Rules::LevelRule* rule = session->rule();
    if (!rule) {
        Engine::LogError("The level's rule \"" +
                         (session->hasDesign() ? session->design().type : std::string()) +
                         "\" is not registered: the session cannot start");
        return;
    }
    rule->Run();
}

// The level is selected only once the panels have come to rest. The level number is passed by
// value, so it stays valid even if the session it came from goes while the routine waits.
Engine::Routine SessionAssistant::PlayLevelRoutine(int level) {
    PageSwitcher::main().ShowPage("LevelList");
    co_await Engine::WaitWhile([] { return PanelsAnimate(); });
    Level::LevelAssistant::SelectDesign(level);
}

void SessionAssistant::PlayNextLevel() {
    if (PanelsAnimate()) return;
    std::shared_ptr<Level::LevelDesign> selected = Level::LevelDesign::selected();
    // The selected design comes first, then the current session, then 0. With level 12 selected
    // the routine gets 13; with neither it gets 1.
    const int number =
        selected ? selected->number : (SessionInfo::current() ? SessionInfo::current()->level() : 0);
    StartRoutine(PlayLevelRoutine(number + 1));
}

void SessionAssistant::RestartLevel() {
    if (PanelsAnimate()) return;
    SessionInfo* session = SessionInfo::current();
    if (!session) return;
    StartRoutine(PlayLevelRoutine(session->level()));
}

void SessionAssistant::Continue() { PageSwitcher::main().ShowPage("Field"); }

// The order matters here: the close and end events go out before the delegates are cleared, or
// nobody would hear them, and the statistics are updated before the analytics event, whose keys
// are read from them.
void SessionAssistant::Quit() {
    // The shared pointer keeps the session alive to the end of the method, whatever the listeners
    // do to the current one.
    std::shared_ptr<SessionInfo> session = SessionInfo::currentShared();
    if (!session) {
        Engine::LogWarning("There is no session to quit");
        return;
    }
    StopAllRoutines();
    Level::Project::onLevelClose().Invoke();
    Level::Project::onLevelEnd().Invoke();
    if (auto* field = Field::FieldAssistant::main()) field->RemoveField();
    Level::Project::ClearDelegates();
    // An attempt that was given up must not be offered for resuming.
    SessionInfo::RemoveSavedSession();
    Profile::CurrentUser* user = Profile::CurrentUser::main();
    if (user) {
        // This reads isPlaying, so the flag may be cleared only further down; an attempt that is
        // no longer being played costs no life here.
        if (session->isPlaying && user->lifeSystem) user->lifeSystem->BurnLife();
        ++user->sessionCount;
        user->UpdateLevelStatistic(session->level(), [](auto& statistic) {
            ++statistic.totalCount;
            ++statistic.escapedCount;
        });
    }
    session->SendSessionEvent(kEscapedEvent);
    if (user) (void)user->Save();  // A failure is logged by the profile.
    session->isPlaying.Set(false);
    PageSwitcher::main().ShowPage("LevelList");
}

// The argument is ignored, so a call for either direction leads to the pause page while a level is
// played.
void SessionAssistant::OnApplicationPause(bool) {
    SessionInfo* session = SessionInfo::current();
    if (session && session->isPlaying) PageSwitcher::main().ShowPage("Pause");
}

void SessionAssistant::OnShowPage(const std::string& page) {
    SessionInfo* session = SessionInfo::current();
    if (!session || !PageSwitcher::main().PageHasTag(page, kSoundtrackTag)) return;
    if (Rules::LevelRule* rule = session->rule()) IMusicPlayer::main().PlayMusic(rule->soundTrack, true);
}

// Works only while the rule waits for the player. The score is raised first, so GetStarCount
// already gives 3 when the win is set.
void SessionAssistant::CompleteTheLevel() {
    SessionInfo* session = SessionInfo::current();
    if (!session || !session->isPlaying || session->GetMode() != PlayingMode::Wait) return;
    session->ReachTheThiedStar();
    if (session->GetMode() == PlayingMode::Wait) session->SetMode(PlayingMode::YouWin);
}

void SessionAssistant::FailTheLevel() {
    SessionInfo* session = SessionInfo::current();
    if (!session || !session->isPlaying || session->GetMode() != PlayingMode::Wait) return;
    session->SetMode(PlayingMode::YouLose);
}

Field::ISlotContent* SessionAssistant::AddABomb() {
    SessionInfo* session = SessionInfo::current();
    auto* field = Field::FieldAssistant::main();
    if (!session || !session->isPlaying || !field) return nullptr;
    std::vector<Field::IChip*> bombs;
    // Chips and bombs are separate interfaces, so a cross cast finds the prototypes that are both.
    // References whose prototype is gone are skipped.
    for (const auto& chip : chips)
        if (chip && dynamic_cast<const Contents::IBomb*>(chip.get())) bombs.push_back(chip.get());
    if (bombs.empty()) return nullptr;
    auto bomb = Kit::Utils::GetRandom(bombs);
    return bomb ? field->Add(*bomb, nullptr, Level::ItemColor::Unknown) : nullptr;
}

}  // namespace Kestrov::Session
