#pragma once
// The base of the playing rules: it owns one level session on the field. It builds the field,
// hands over to the player and drives the level through the cycle of playing modes until it is
// won or lost. Each mode runs a pipeline of three stages — the common stage before
// (PreSessionModes), the rule's own (SessionModes), the common stage after (PostSessionModes) — and
// the first stage that gives a mode ends the pipeline; the engine then switches to that mode.
//
// Contents
//   fields            offer of extra moves, match-wave dates, mode, reactions and their queue
//   rule operations   SessionModes, Control, IsThereAnyMoves, IsThereAnySolutions, ColorGeneration
//   Run               the session routine and the input pump
//   SetMode ...       mode changes from outside the pipeline (only in Wait)
//   Shuffle           reshuffling a field without moves (100 attempts)
//   NoMoreMoves       the extra-moves offer through the question dialog

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ParkGuarded.h"
#include "engine/Routine.h"
#include "kit/ILiveContent.h"
#include "kit/Side.h"
#include "level/ItemColor.h"
#include "rules/PlayingMode.h"
#include "rules/Reaction.h"
#include "rules/Reactor.h"
#include "rules/ScoreBonus.h"

namespace Kestrov::Rules {

class LevelRule : public Kit::ILiveContent {
public:
    // What the booster manager lends the rules of this world: running a pending booster to its end,
    // and the mode a running booster asks the rule to report (Gravity while the tornado lets chips
    // move). Unset, a pending booster is dropped unused.
    struct BoosterHooks {
        std::function<Engine::Routine(Kit::ILiveContent* prototype)> run;
        std::function<std::optional<PlayingMode>()> mode;
    };
    static BoosterHooks& boosterHooks();

    enum class GenerationType : int { AllUnkonwn = 0, EvenSlots = 1, OddSlots = 2, EvenFinal = 3 };
    // Colours of the neighbouring contents by side.
    using Nears = std::map<Kit::Side, Level::ItemColor>;
    using Colors = std::vector<Level::ItemColor>;

    static constexpr const char* kWrongModeChange =
        "You can change playing mode only when current mode is Wait";
    static constexpr const char* kNoMoves = "There is no any moves";
    static constexpr int kShuffleAttempts = 100;
    // Quiet time before a mode moves on, game seconds.
    static constexpr float kQuietTime = 0.1f;

    int movesOfferPrice = 10;  // Coins for the extra moves.
    int movesOfferCount = 5;   // Moves the offer grants; 0 disables it.
    int startMatchingDate = 0;
    int matchDateMemory = -1;
    bool targetIsReached = false;
    int eachMoveReaction = -1;  // Moves count down to which per-move reactions were queued.
    // Written through `mode.Set`, which the resting chips' park guard sees.
    Engine::ParkGuarded<PlayingMode> mode{PlayingMode::NA};
    std::vector<std::shared_ptr<Reaction>> reactions;
    std::deque<Reactor> reactors;
    std::vector<ScoreBonus> scoreBonus;
    std::string soundTrack = "None";

    LevelRule() = default;
    // Copies the prototype's data only; a copy starts a session of its own.
    LevelRule(const LevelRule& other);

    // The counter of match waves: the swap rule adds 1 for every wave it resolves and every mix;
    // taps, released chains and the glove do too. Kept by the session, where the field reads it.
    int& matchDate();
    int matchDate() const;

    void Initialize() override {}
    virtual std::vector<std::string> RequriedLocalizationKeys() const;
    // The rule's own stage; NA means it gives no mode.
    virtual Engine::Task<PlayingMode> SessionModes(PlayingMode currentMode);
    virtual void Control(bool isBegan, bool isPress, bool IsOverUI, Engine::Vector2 point) = 0;
    // True when Control with no press begun or held would change nothing now.
    virtual bool ControlIdleWithoutPress() const { return false; }
    virtual bool IsThereAnyMoves() = 0;
    virtual bool IsThereAnySolutions() = 0;
    // Colours for new chips that do not make matches; none when the rule has no opinion.
    virtual std::optional<Colors> ColorGeneration(const Colors& colors, const Nears& nears,
                                                  GenerationType type) = 0;
    virtual void Serialize(pugi::xml_node /*element*/) const {}
    virtual void Deserialize(pugi::xml_node /*element*/) {}

    // Starts the session routine and the input pump on the rule.
    void Run();
    // The mode, except that in the Booster mode a running booster may ask for its own. Asked by
    // every moving chip each frame, so the plain case stays inline.
    PlayingMode GetMode() const { return mode == PlayingMode::Booster ? BoosterModeOr(mode) : mode; }
    void SetMode(PlayingMode newMode);
    void Complete();
    void Fail();
    bool Shuffle(bool immediate);
    Engine::Routine NoMoreMoves();

    // The session routine (started by Run).
    Engine::Routine SessionRoutine();
    // Every mode entered, in order, since the session started (for the simulator and tests).
    const std::vector<PlayingMode>& modeHistory() const { return modeHistory_; }

protected:
    Engine::Task<PlayingMode> PreSessionModes(PlayingMode currentMode);
    Engine::Task<PlayingMode> PostSessionModes(PlayingMode currentMode);
    Engine::Task<PlayingMode> Pipeline(PlayingMode currentMode);
    // Waits frame by frame while a screen transition plays.
    static Engine::Task<bool> WaitForInterface();
    // No falling chip and no generator standing on an empty slot.
    static bool IsFieldSettled();

private:
    // The mode a running booster asks for, else `fallback`.
    static PlayingMode BoosterModeOr(PlayingMode fallback);
    Engine::Task<PlayingMode> ReactionStage();
    Engine::Task<PlayingMode> YouWinStage();
    Engine::Task<PlayingMode> YouLoseStage();
    void EnterMode(PlayingMode newMode);

    std::vector<PlayingMode> modeHistory_;
    bool announced_ = false;
    int detachedDate_ = 0;  // The wave counter of a rule without a session (never in play).  // The current
                            // mode was set (and announced) by SetMode.
};

}  // namespace Kestrov::Rules
