/*
 * Drives one level from building the field to its win or loss as a state machine of playing modes.
 * SessionRoutine prepares the field and the pages, then feeds the current mode to Pipeline, whose
 * answer becomes the next mode; NA ends the session. Unless the rule's own stage decides
 * otherwise, a move runs from Wait through Gravity, Matching, Reaction, Shuffle, TargetChecking
 * and ResourceChecking back to Wait. The stages talk through shared state: the wave counter
 * matchDate with its two remembered values, the reactor queue, and the `mode` field, which outside
 * callers may change during Wait.
 */
#include "rules/LevelRule.h"

#include "session/CompleteBonus.h"

// Contents: copying / session routine / pipeline and the common stages / reactions / mode changes /
// reshuffle / extra-moves offer.

#include <algorithm>

#include "engine/Log.h"
#include "engine/World.h"
#include "field/FieldAssistant.h"
#include "field/IChip.h"
#include "field/IChipPhysic.h"
#include "field/IColored.h"
#include "field/IShuffled.h"
#include "field/ISlotContent.h"
#include "field/Slot.h"
#include "field/SlotGenerator.h"
#include "level/ItemColorUtils.h"
#include "level/PageSwitcher.h"
#include "level/Project.h"
#include "meta/Question.h"
#include "profile/CurrentUser.h"
#include "profile/LifeSystemTask.h"
#include "rules/ControlAssistant.h"
#include "rules/RulePresentation.h"
#include "session/SessionInfo.h"

namespace Kestrov::Rules {

using Level::PageSwitcher;
using Level::Project;
using Session::SessionInfo;

namespace {

float FrameTime() { return Engine::World::Current().clock().deltaTime(); }

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that contains `what` is not
    // replaced again. `what` must not be empty: an empty text is found at every position and the
    // loop would not end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// Members not listed here start from their in-class defaults, such as mode NA, an empty history
// and matchDateMemory -1. A new design value has to be added to this list, or copies lose it.
LevelRule::LevelRule(const LevelRule& other)
    : Kit::ILiveContent(other),
      movesOfferPrice(other.movesOfferPrice),
      movesOfferCount(other.movesOfferCount),
      scoreBonus(other.scoreBonus),
      soundTrack(other.soundTrack) {}

// Gives a reference so that callers can raise the session's own counter in place. It is looked up
// on each call and should not be kept beyond the session.
int& LevelRule::matchDate() {
    Session::SessionInfo* session = Session::SessionInfo::current();
    return session ? session->matchDate : detachedDate_;
}

int LevelRule::matchDate() const {
    const Session::SessionInfo* session = Session::SessionInfo::current();
    return session ? session->matchDate : 0;
}

std::vector<std::string> LevelRule::RequriedLocalizationKeys() const {
    return {"no-more-moves/title", "no-more-moves/description", "no-more-moves/continue",
            "no-more-moves/break"};
}

Engine::Task<PlayingMode> LevelRule::SessionModes(PlayingMode) { co_return PlayingMode::NA; }

// Session routine.

void LevelRule::Run() {
    StartRoutine(SessionRoutine());
    // Without an assistant the level still runs, only without pointer input from here.
    if (ControlAssistant* control = ControlAssistant::main()) StartRoutine(control->ControlRoutine(this));
}

// The result is true in every case, so callers need not look at it.
Engine::Task<bool> LevelRule::WaitForInterface() {
    co_await Engine::WaitWhile([] { return PageSwitcher::main().uiAnimation() > 0; });
    co_return true;
}

bool LevelRule::IsFieldSettled() {
    for (Field::Slot* slot : Field::Slot::all()) {
        if (Field::IChip* chip = slot->chip(); chip && chip->falling) return false;
        // An empty slot holds up the field only if it is unblocked and has a generator, since a
        // chip is still due there. Other empty slots count as settled.
        if (!slot->chip() && !slot->GetBlock() && slot->GetModifier<Field::SlotGenerator>()) return false;
    }
    return true;
}

Engine::Routine LevelRule::SessionRoutine() {
    SessionInfo* session = SessionInfo::current();
    if (!session) co_return;
    auto& pages = PageSwitcher::main();
    auto& presentation = RulePresentation::main();

    reactions = Reaction::CreateSuitable();
    // Starting from the full count means that only moves spent from now on queue Move reactions.
    eachMoveReaction = session->GetMovesCount();
    pages.SetPanelVisible("Loading", true, true);
    pages.FreezPanel("Loading", true);

    co_await WaitForInterface();
    Field::FieldAssistant* field = Field::FieldAssistant::main();
    if (!field) {
        Engine::LogError("The level cannot start: there is no field builder");
        co_return;
    }
    co_await field->CreateField();
    // A failed build is reported through buildError, so it is read before anything uses the field.
    // No level event has been sent at this point.
    if (!field->buildError.empty()) {
        Engine::LogError("The level cannot start: " + field->buildError);
        pages.FreezPanel("Loading", false);
        co_return;
    }
    // The result is not checked here. A field that still has no moves meets the same test in the
    // Shuffle mode, where a failed reshuffle loses the level.
    if (!IsThereAnyMoves()) {
        Engine::LogMessage(kNoMoves);
        Shuffle(true);
    }
    pages.ShowPage("Field");

    co_await WaitForInterface();
    // Off the field, below it, so the camera can glide in.
    presentation.PlaceCamera({static_cast<float>(session->activeArea().width() / 2), -5.0f}, 5.0f);
    pages.FreezPanel("Loading", false);
    pages.SetPanelVisible("Loading", false, false);

    co_await WaitForInterface();
    Project::onLevelCreate().Invoke();
    // Set directly and not through EnterMode, so no mode change is announced; the history gets
    // this first mode just before the loop starts.
    mode.Set(PlayingMode::Gravity);

    // A session whose choice is already made skips the menu. With boosters disabled the choice is
    // marked as made, so both paths leave the flag set.
    if (session->boosterSelected) {
        pages.ShowPage("Field");
    } else if (session->settings.sBoostersEnable) {
        pages.ShowPage("BoostersMenu");
        co_await Engine::WaitUntil([session] { return session->boosterSelected; });
        co_await Engine::WaitSeconds(0.2);
        pages.ShowPage("Field");
    } else {
        session->boosterSelected = true;
        pages.ShowPage("Field");
    }

    co_await Engine::WaitFrame{};
    session->DeepIndexUpdate(true);
    Project::onLevelStart().Invoke();
    co_await Engine::WaitFrame{};

    presentation.ShowField(20);
    co_await Engine::WaitWhile([&presentation] { return presentation.IsCameraMoving(); });

    // This opens the input: IsControlPossible needs isPlaying, so the pump starts counting its
    // settling time only now, after the camera has come to rest.
    session->isPlaying.Set(true);
    session->Save(SessionInfo::SaveMode::Forced);
    modeHistory_.push_back(mode);
    PlayingMode current = mode;
    // The stages get the mode as a parameter, while chips and outside callers read the field.
    // EnterMode therefore sets the field before the next pipeline starts.
    for (;;) {
        const PlayingMode next = co_await Pipeline(current);
        if (next == PlayingMode::NA) break;
        EnterMode(next);
        current = next;
    }
    session->isPlaying.Set(false);
    mode.Set(PlayingMode::NA);
    // Removing the field ends every live object of the session, this rule included.
    if (Field::FieldAssistant* builder = Field::FieldAssistant::main()) builder->RemoveField();
}

// The history is written for each switch, but the event must go out once. After SetMode(Gravity)
// in Wait, the Wait stage returns Gravity and this method records it, clears the flag and skips
// the event; the next ordinary switch is announced again.
void LevelRule::EnterMode(PlayingMode newMode) {
    mode.Set(newMode);
    modeHistory_.push_back(newMode);
    // A change made through SetMode was announced already.
    if (announced_) {
        announced_ = false;
        return;
    }
    Project::onPlayingModeChanged().Invoke(newMode);
}

// Pipeline.

Engine::Task<PlayingMode> LevelRule::Pipeline(PlayingMode currentMode) {
    // Matching shows how the stages work together: the first notes startMatchingDate, the rule's
    // own stage may raise matchDate, and the last compares the two. A rule stage that returns a
    // mode itself skips that comparison.
    PlayingMode next = co_await PreSessionModes(currentMode);
    if (next != PlayingMode::NA) co_return next;
    next = co_await SessionModes(currentMode);
    if (next != PlayingMode::NA) co_return next;
    co_return co_await PostSessionModes(currentMode);
}

Engine::Task<PlayingMode> LevelRule::PreSessionModes(PlayingMode currentMode) {
    SessionInfo* session = SessionInfo::current();
    if (!session) co_return PlayingMode::NA;
    switch (currentMode) {
        case PlayingMode::Matching:
            startMatchingDate = matchDate();
            break;
        case PlayingMode::Reaction:
            co_return co_await ReactionStage();
        case PlayingMode::Shuffle:
            // A completed target needs no further moves, so the reshuffle is skipped and
            // TargetChecking can go on to the win.
            if (!IsThereAnyMoves() && !session->IsCompleteTarget()) {
                if (!Shuffle(false)) co_return PlayingMode::YouLose;
                co_await Engine::WaitSeconds(kQuietTime);
            }
            session->Save();
            co_return PlayingMode::TargetChecking;
        case PlayingMode::TargetChecking:
            // Failure is tested first, so a level that is both failed and complete counts as lost.
            if (session->IsFaildedTarget()) co_return PlayingMode::YouLose;
            if (session->IsCompleteTarget()) {
                Project::onAllTargetsIsReached().Invoke();
                session->Save(SessionInfo::SaveMode::Forced);
                // Leaving the switch gives NA, which hands over to the rule's stage and then to
                // the last stage, where the notice is shown and Bonus follows.
                break;
            }
            co_return session->DeepIndexUpdate(false) ? PlayingMode::Matching : PlayingMode::ResourceChecking;
        case PlayingMode::ResourceChecking:
            // NoMoreMoves returns no answer, so the move count tells the outcome. With 0 moves and
            // an offer of 5, accepting leaves 5 and leads to Wait; refusing leaves 0 and loses.
            if (session->GetMovesCount() >= 1) co_return PlayingMode::Wait;
            if (movesOfferCount >= 1) {
                co_await NoMoreMoves();
                co_return session->GetMovesCount() >= 1 ? PlayingMode::Wait : PlayingMode::YouLose;
            }
            co_return PlayingMode::YouLose;
        case PlayingMode::Wait:
            // A last look before the player gets the turn: a chip that could still fall to a slot
            // other than its own sends the level back to Gravity.
            if (session->chipPhysic)
                for (Field::Slot* slot : Field::Slot::all()) {
                    if (!slot->chip() || slot->GetBlock()) continue;
                    Field::Slot* target = session->chipPhysic->GetFallingSlot(slot);
                    if (target && target != slot) co_return PlayingMode::Gravity;
                }
            // Match reactions are queued before the move and played by ReactionStage after it.
            // Clearing first keeps repeated visits to Wait from queueing them twice.
            reactors.clear();
            Reactor::QueueReactions(*this, ReactionType::Match, reactors);
            Project::onStartWaitingNextMove().Invoke();
            break;
        case PlayingMode::Booster: {
            // Every booster waiting, one after another (the pre-level choices come together).
            for (Kit::ILiveContent* booster = session->TakePendingBooster(); booster;
                 booster = session->TakePendingBooster()) {
                session->mBooster = booster;
                if (const auto& run = boosterHooks().run) {
                    Engine::Routine running = run(booster);
                    co_await std::move(running);
                }
                // The session may end while the booster runs, so this test must come before
                // `session` is touched again.
                if (!SessionInfo::current()) co_return PlayingMode::NA;
                session->mBooster = nullptr;
            }
            co_return PlayingMode::Matching;
        }
        case PlayingMode::Bonus:
            session->countMoves = false;  // What the bonus spends is not the player's.
            session->Save();
            // The design's completion bonus turns the moves left into destruction, one pass per
            // visit, until it reports itself complete; then the level is won.
            co_return co_await Session::CompleteBonus::BonusStage();
        case PlayingMode::YouWin:
            co_return co_await YouWinStage();
        case PlayingMode::YouLose:
            co_return co_await YouLoseStage();
        default:
            break;
    }
    co_return PlayingMode::NA;
}

Engine::Task<PlayingMode> LevelRule::PostSessionModes(PlayingMode currentMode) {
    switch (currentMode) {
        case PlayingMode::Gravity: {
            co_await Engine::WaitFrame{};
            // Settled for kQuietTime of game time, counted frame by frame from this one.
            float quiet = IsFieldSettled() ? FrameTime() : 0;
            // One settled frame of 0.12 s is already enough and skips the wait.
            if (quiet < kQuietTime)
                co_await Engine::WaitSettled{[](const void*) { return IsFieldSettled(); }, nullptr, &quiet,
                                             kQuietTime};
            // Wait compares the counter with this value. If the settled field stands at 7 and a
            // swap raises it to 8, Wait returns Gravity, and this line then remembers 8. Without
            // the update Wait would keep seeing a new wave.
            matchDateMemory = matchDate();
            co_return PlayingMode::Matching;
        }
        case PlayingMode::Matching: {
            // Unlocked for more than kQuietTime of game time, counted frame by frame from this one;
            // `destroyed` once it was locked on one of them.
            bool destroyed = Field::ISlotContent::IsGravityLocked();
            float quiet = destroyed ? 0 : FrameTime();
            if (!(quiet > kQuietTime)) {
                Engine::WaitSettled settled{
                    [](const void*) { return !Field::ISlotContent::IsGravityLocked(); }, nullptr, &quiet,
                    kQuietTime};
                // Asks for more than the limit, not just the limit, to match the strict comparison
                // above. `quiet` and `destroyed` are locals of this coroutine and outlive the wait
                // that writes to them.
                settled.pastLimit = true;
                settled.unsettled = &destroyed;
                co_await settled;
            }
            // Either sign is enough. A date that went from 7 to 8 leads to Gravity even if no lock
            // was seen on the counted frames.
            co_return destroyed || matchDate() != startMatchingDate ? PlayingMode::Gravity
                                                                    : PlayingMode::Reaction;
        }
        case PlayingMode::TargetChecking: {
            // The notice plays once per rule; later visits go straight to Bonus.
            if (!targetIsReached) {
                targetIsReached = true;
                co_await Engine::WaitSeconds(kQuietTime);
                auto& pages = PageSwitcher::main();
                pages.ShowPage("TargetIsReached");
                RulePresentation::main().PlaySound("TargetIsReached");
                // Calm for kQuietTime of real time, counted frame by frame from the next one.
                float calm = 0;
                Engine::World& world = Engine::World::Current();
                if (world.skipQuietFrames() && world.clock().timeScale() == 1) {
                    // A simulated run keeps the time scale at 1 here, so the game frame time a settled
                    // wait counts is the real one: the frames between pass without resuming this.
                    co_await Engine::WaitSettled{
                        [](const void*) { return PageSwitcher::main().uiAnimation() <= 0; }, nullptr, &calm,
                        kQuietTime};
                }
                // In an ordinary run this loop does the whole wait, and a frame with a running
                // transition sets `calm` back to 0.
                while (calm < kQuietTime) {
                    co_await Engine::WaitFrame{};
                    calm = pages.uiAnimation() > 0
                               ? 0
                               : calm + Engine::World::Current().clock().unscaledDeltaTime();
                }
                pages.ShowPage("Field");
            }
            co_return PlayingMode::Bonus;
        }
        case PlayingMode::Wait:
            for (;;) {
                // Here a change made by SetMode, Complete or Fail reaches the engine. It is tested
                // first, so it wins over a waiting booster or a new wave.
                if (mode != PlayingMode::Wait) co_return mode;
                if (SessionInfo* waiting = SessionInfo::current(); waiting && waiting->HasPendingBooster())
                    co_return PlayingMode::Booster;
                if (matchDate() != matchDateMemory) co_return PlayingMode::Gravity;
                // The frames on which none of the three changes pass without resuming this routine.
                co_await Engine::WaitFrameUntil(
                    [](const void* waiting) {
                        // These must stay the same three tests as in the loop above. One missing
                        // here would leave the routine asleep; an extra one would wake it for
                        // nothing.
                        const auto* rule = static_cast<const LevelRule*>(waiting);
                        const SessionInfo* session = SessionInfo::current();
                        return rule->mode != PlayingMode::Wait || (session && session->HasPendingBooster()) ||
                               rule->matchDate() != rule->matchDateMemory;
                    },
                    this);
            }
        default:
            co_return PlayingMode::NA;
    }
}

// Reactions.

Engine::Task<PlayingMode> LevelRule::ReactionStage() {
    SessionInfo* session = SessionInfo::current();
    // One round per move spent: with the mark at 20 and 18 moves left, two rounds are queued and
    // the mark ends at 18.
    while (eachMoveReaction > session->GetMovesCount()) {
        --eachMoveReaction;
        Reactor::QueueReactions(*this, ReactionType::Move, reactors);
    }
    if (reactors.empty())
        co_return eachMoveReaction > session->GetMovesCount() ? PlayingMode::Reaction : PlayingMode::Shuffle;
    // One reactor is played per visit. Its logic is moved out and awaited while the reactor stays
    // at the front, so the result can decide whether it is dropped or kept.
    const ReactionResult result = co_await std::move(reactors.front().logic);
    switch (result) {
        case ReactionResult::Gravity:
            reactors.pop_front();
            co_return PlayingMode::Gravity;
        case ReactionResult::GravityAndRepeate:
            // The logic was moved from above, so the reactor has to be reset before its next turn.
            // It stays at the front and goes again once the level returns to Reaction.
            reactors.front().Reset();
            co_return PlayingMode::Gravity;
        case ReactionResult::Complete:
        default:
            reactors.pop_front();
            co_return PlayingMode::Reaction;
    }
}

// Results.

Engine::Task<PlayingMode> LevelRule::YouWinStage() {
    SessionInfo* session = SessionInfo::current();
    if (Profile::CurrentUser* user = Profile::CurrentUser::main()) {
        ++user->sessionCount;
        const int score = session->GetScore();
        user->UpdateLevelStatistic(session->level(), [score](Profile::User::LevelStatistic& statistic) {
            statistic.bestScore = std::max(statistic.bestScore, score);
            ++statistic.successedCount;
            ++statistic.totalCount;
        });
        (void)user->Save();  // A failure is logged by the profile.
    }
    session->SendSessionEvent("Level Session Complete", {"Moves Used:" + std::to_string(session->movesUsed)});
    // The end events must go out before ClearDelegates below, or their listeners would miss them.
    Project::onLevelComplete().Invoke();
    Project::onLevelEnd().Invoke();
    auto& presentation = RulePresentation::main();
    presentation.HideField();
    co_await Engine::WaitWhile([&presentation] { return presentation.IsCameraMoving(); });
    Project::ClearDelegates();
    SessionInfo::RemoveSavedSession();
    presentation.PlaySound("YouWin");
    auto& store = Engine::World::Current().preferences();
    store.SetInt("FirstPass", 1);
    co_await Engine::WaitFrame{};
    co_await WaitForInterface();
    PageSwitcher::main().ShowPage("YouWin");
    // NA does not stop the pipeline at once: the rule's own stage still sees YouWin, and if it
    // gives no mode either, the session loop ends.
    co_return PlayingMode::NA;
}

Engine::Task<PlayingMode> LevelRule::YouLoseStage() {
    SessionInfo* session = SessionInfo::current();
    if (Profile::CurrentUser* user = Profile::CurrentUser::main()) {
        ++user->sessionCount;
        user->UpdateLevelStatistic(session->level(), [](Profile::User::LevelStatistic& statistic) {
            ++statistic.failedCount;
            ++statistic.totalCount;
        });
        (void)user->Save();  // A failure is logged by the profile.
    }
    session->SendSessionEvent("Level Session Failed", {"Moves Used:" + std::to_string(session->movesUsed)});
    Project::onLevelFailed().Invoke();
    Project::onLevelEnd().Invoke();
    auto& presentation = RulePresentation::main();
    presentation.HideField();
    co_await Engine::WaitWhile([&presentation] { return presentation.IsCameraMoving(); });
    Project::ClearDelegates();
    SessionInfo::RemoveSavedSession();
    // The user is looked up again because the routine has waited since the first lookup.
    if (Profile::CurrentUser* lifeOwner = Profile::CurrentUser::main(); lifeOwner && lifeOwner->lifeSystem)
        lifeOwner->lifeSystem->BurnLife();
    presentation.PlaySound("YouLose");
    co_await Engine::WaitFrame{};
    co_await WaitForInterface();
    PageSwitcher::main().ShowPage("YouLose");
    co_return PlayingMode::NA;
}

// Mode changes from outside.

LevelRule::BoosterHooks& LevelRule::boosterHooks() { return Engine::World::Current().State<BoosterHooks>(); }

// Lets chips see another mode, such as Gravity, while the `mode` field stays at Booster and the
// pipeline is undisturbed.
PlayingMode LevelRule::BoosterModeOr(PlayingMode fallback) {
    if (const auto& asked = boosterHooks().mode)
        if (std::optional<PlayingMode> booster = asked()) return *booster;
    return fallback;
}

void LevelRule::SetMode(PlayingMode newMode) {
    // Wait is the stage that watches `mode` for outside changes. Set during another mode, the
    // value would be overwritten by the next EnterMode.
    if (GetMode() != PlayingMode::Wait) {
        Engine::LogError(kWrongModeChange);
        return;
    }
    mode.Set(newMode);
    announced_ = true;
    Project::onPlayingModeChanged().Invoke(newMode);
}

// Goes straight to YouWin, without TargetChecking or Bonus. It leaves announced_ alone, so the
// event is sent by EnterMode when Wait passes the mode on; Fail works the same way.
void LevelRule::Complete() {
    if (mode == PlayingMode::Wait) mode.Set(PlayingMode::YouWin);
}

void LevelRule::Fail() {
    if (mode == PlayingMode::Wait) mode.Set(PlayingMode::YouLose);
}

// Reshuffle.

bool LevelRule::Shuffle(bool immediate) {
    // Slots and chips are collected as parallel lists, and only the chips are permuted. An
    // arrangement is accepted when it has a move but no ready solution. When all attempts fail,
    // the chips stay as the last attempt placed them.
    std::vector<Field::Slot*> slots;
    std::vector<Field::IChip*> chips;
    for (Field::Slot* slot : Field::Slot::allActive()) {
        if (slot->GetBlock()) continue;
        Field::IChip* chip = slot->chip();
        if (!chip || !dynamic_cast<Field::IShuffled*>(chip)) continue;
        const Field::IColored* colored = chip->colored();
        // Chips without a physical colour keep their slots, as do blocked slots and chips that are
        // not IShuffled.
        if (!colored || !Level::ItemColorUtils::IsPhysicalColor(colored->color())) continue;
        slots.push_back(slot);
        chips.push_back(chip);
    }
    auto& random = Engine::World::Current().random();
    for (int attempt = 0; attempt < kShuffleAttempts; ++attempt) {
        // Walks down from the end: with 5 chips the first step fills index 4 from 0 to 4, the last
        // fills index 1 from 0 to 1. Range must leave out its upper bound, or the first step could
        // index past the end.
        for (size_t i = chips.size(); i > 1; --i)
            std::swap(chips[i - 1], chips[static_cast<size_t>(random.Range(0, static_cast<int>(i)))]);
        // The two checks take no arrangement as an argument, so the chips must sit in their slots
        // before the checks are asked.
        for (size_t i = 0; i < slots.size(); ++i) slots[i]->SetChip(chips[i]);
        if (IsThereAnySolutions() || !IsThereAnyMoves()) continue;
        // Otherwise only the slots' chips are reassigned here, and this method does not place the
        // objects itself.
        if (immediate)
            for (size_t i = 0; i < slots.size(); ++i)
                chips[i]->gameObject()->SetPosition(slots[i]->CenterPosition());
        return true;
    }
    return false;
}

// Extra-moves offer.

Engine::Routine LevelRule::NoMoreMoves() {
    auto& presentation = RulePresentation::main();
    const std::string price = std::to_string(movesOfferPrice) + " <sprite name=\"IL_Gem\">";
    const std::string count = std::to_string(movesOfferCount);
    auto fill = [&](const std::string& key) {
        return ReplaceAll(ReplaceAll(presentation.Localize(key), "{price}", price), "{count}", count);
    };
    // Asks again after each trip to the store, until the offer is paid, refused or the dialog is
    // gone.
    for (;;) {
        Meta::Question* question = Meta::Question::main();
        if (!question) {
            Engine::LogError("The extra-moves offer needs the question dialog");
            co_return;
        }
        question->Ask(presentation.Localize("no-more-moves/title"), fill("no-more-moves/description"),
                      {fill("no-more-moves/continue"), presentation.Localize("no-more-moves/break")});
        Engine::WeakRef<Meta::Question> asked(question);
        // A named awaitable: the compiler must not destroy the reference-holding condition twice,
        // which it may do with a temporary in a co_await expression.
        auto answered = Engine::WaitWhile([asked] { return asked.get() && asked->Wait(); });
        co_await answered;
        // Answer 0 is the first in the list passed to Ask, the one that continues. A vanished
        // dialog counts as a refusal.
        if (!asked.get() || asked->GetResult() != 0) co_return;

        SessionInfo* session = SessionInfo::current();
        Profile::CurrentUser* user = Profile::CurrentUser::main();
        // With the default price of 10 and count of 5, a player with 12 coins keeps 2 and gets 5
        // moves; one with 8 is sent to the store.
        if (session && user && user->GetItem(Profile::ItemID::coin) >= movesOfferPrice) {
            (*user)[Profile::ItemID::coin] -= movesOfferPrice;
            for (int i = 0; i < movesOfferCount; ++i) session->AddMove();
            // Moves the mark up with the count. Left at 0, it would not exceed the count while the
            // 5 new moves are spent, and they would queue no Move reactions.
            eachMoveReaction = session->GetMovesCount();
            (void)user->Save();  // A failure is logged by the profile.
            co_return;
        }
        auto& pages = PageSwitcher::main();
        co_await WaitForInterface();
        pages.ShowPage("Store");
        co_await WaitForInterface();
        // The question returns only when the Field page is current again; the coins are then
        // counted afresh.
        co_await Engine::WaitUntil([&pages] { return pages.GetCurrentPage() == "Field"; });
    }
}

}  // namespace Kestrov::Rules
