#pragma once
// The state of one attempt at one level: the session's own copy of the design, the live rule and
// goals, the colour mask, score and stars, the moves left, the deep window, pending reaction
// providers and the per-session switches. `current()` is the session being played in this world.
//
// Contents
//   current / SetCurrent     the session of this world
//   design, SetDesign        the private design copy (fixed once baked); its movesCount is the moves left
//   SetMask, GetMask         design colour -> colour in play, seeded by level number x colour seed
//   Bake                     rule, fair start colours, goals, deep window, falling strategy
//   moves, score and stars   BurnMove, AddScorePoint (onScoreChanged, onReachedTheStar), GetStarCount
//   goals                    IsCompleteTarget (latches), IsFaildedTarget
//   SessionEventKeys         the eight analytics keys of the session events
//   resume record            ToXml, FromXml, Save, Load, RemoveSavedSession

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Life.h"
#include "engine/ParkGuarded.h"
#include "engine/Result.h"
#include "engine/World.h"
#include "kit/area.h"
#include "level/ItemColor.h"
#include "level/LevelDesign.h"
#include "rules/PlayingMode.h"

namespace Kestrov::Field {
class IChipPhysic;
class IReactionProvider;
}  // namespace Kestrov::Field
namespace Kestrov::Rules {
class LevelRule;
}
namespace Kestrov::Kit {
class ILiveContent;
}

namespace Kestrov::Session {

class ILevelGoal;
class IDeepLevelGoal;

class SessionInfo {
public:
    struct Settings {
        bool mBoostersEnable = true;  // Boosters usable during play.
        bool sBoostersEnable = true;  // The pre-level booster menu is offered.
        bool allowsToSave = true;     // Unforced checkpoints write the resume record.
        bool showHints = true;        // Move hints are shown.
    };
    using ColorMask = std::map<Level::ItemColor, Level::ItemColor>;
    enum class StarType : int { None = 0, First = 1, Second = 2, Third = 3 };
    enum class ColorGeneration { Off, On };
    enum class SaveMode { Checkpoint, Forced };

    static constexpr const char* sessionSaveKey = "lastSession";
    static constexpr const char* sessionCheckSumKey = "lastSession@";
    // Where a record that failed its checksum is kept, so a damaged record is never silently lost.
    static constexpr const char* sessionRejectedKey = "lastSession.rejected";

    Settings settings;
    // The resting chips' park guard reads `chipPhysic`, `isPlaying`, the mode and the current session:
    // each is written through a setter that the guard sees (ParkGuarded::Set, SetMode, SetCurrent).
    Engine::ParkGuarded<Field::IChipPhysic*> chipPhysic{nullptr};  // One shared instance per world.
    int deepIndex = 0;                           // Row offset of the visible window inside a deep level.
    Engine::ParkGuarded<bool> isPlaying{false};   // True while the rule's session routine runs.
    int score = 0;
    int movesUsed = 0;       // Moves the player spent in this attempt, for the end events.
    bool countMoves = true;  // Off once the completion bonus spends the moves left.
    int starCount = 0;       // The star count last reported through onReachedTheStar.
    ColorMask colorMask;
    bool boosterSelected = false;  // The pre-level booster choice has been made.
    // The booster (its prototype) waiting to be used: the rule runs it in the Booster mode as soon
    // as it waits for a move, then clears it.
    Engine::WeakRef<Kit::ILiveContent> mBooster;
    // The single-use boosters (prototypes) chosen on the pre-level menu, in the order chosen; each
    // becomes `mBooster` in turn when play begins.
    std::vector<Engine::WeakRef<Kit::ILiveContent>> selectedBoosters;
    // Takes the next booster to run: `mBooster`, else the first of `selectedBoosters`; none when
    // nothing waits. The booster taken is cleared from where it waited.
    Kit::ILiveContent* TakePendingBooster();
    bool HasPendingBooster() const;
    bool isCompleteTarget = false;
    int swapEvent = 0;  // Accepted swaps of this session.
    // The match-wave counter of the session's rule: player actions that start a wave add 1 before
    // hitting, and contents born in the current wave are not hit by it. It lives here so the field
    // reads it without knowing the rule.
    int matchDate = 0;

    SessionInfo();
    // A session for a level: a full copy of the design, its mask, then baked with colour generation.
    explicit SessionInfo(const Level::LevelDesign& design);
    ~SessionInfo();
    SessionInfo(const SessionInfo&) = delete;
    SessionInfo& operator=(const SessionInfo&) = delete;

    // The session of this world; null without a world or a session. Asked many times a frame, so
    // it is the world's `session` pointer, which always equals the session state's own: SetCurrent
    // is its only writer, and the state clears it before the session it holds goes.
    static SessionInfo* current() {
        Engine::World* world = Engine::World::CurrentOrNull();
        return world ? static_cast<SessionInfo*>(world->session) : nullptr;
    }
    static std::shared_ptr<SessionInfo> currentShared();
    static void SetCurrent(std::shared_ptr<SessionInfo> session);

    // Where a resumed session takes its level design by number; when unset, the level catalogue.
    using DesignSource = std::function<std::optional<Level::LevelDesign>(int number)>;
    static DesignSource& designSource();
    // Sends a session event ("Level Session Started", "Level Session Complete" ...) with the session's
    // keys, then `extraKeys`, to the analytics service of the world.
    void SendSessionEvent(const std::string& name, const std::vector<std::string>& extraKeys = {}) const;
    // Whether sessions are saved at all (the session flow's save_sessions switch); default on.
    static bool& saveSessions();

    bool hasDesign() const { return design_ != nullptr; }
    Level::LevelDesign& design() { return *design_; }
    const Level::LevelDesign& design() const { return *design_; }
    std::shared_ptr<Level::LevelDesign> designShared() const { return design_; }
    void SetDesign(const Level::LevelDesign& design);  // Ignored once baked.

    void SetMask();
    void SetMask(ColorMask mask);  // Ignored once baked.
    static ColorMask GetMask(const Level::LevelDesign& design);

    void Bake(ColorGeneration colorGeneration);
    bool IsBaked() const { return baked_; }

    // Moves the visible window of a deep level; false for a level without a deep-level goal.
    // Moves the visible window of a deep level as its first deep-level goal asks (clamped to the deep
    // field), recomputes the active slots and lets the camera follow; true when it moved. `force`
    // applies the start position even when it does not move (the camera is then placed by the rule).
    bool DeepIndexUpdate(bool force);
    static constexpr float kDeepWindowSeconds = 3.0f;

    Kit::area activeArea() const { return activeArea_; }
    void SetActiveArea(Kit::area area) { activeArea_ = area; }

    Rules::LevelRule* rule() const { return rule_.get(); }
    // The rule's mode; SetMode goes through the rule's own checks. Without a rule (the field's own
    // tests) the session keeps the mode itself and SetMode raises onPlayingModeChanged on a change.
    Rules::PlayingMode GetMode() const;
    void SetMode(Rules::PlayingMode mode);

    int level() const { return design_ ? design_->number : 0; }
    int GetMovesCount() const { return design_ ? design_->movesCount : 0; }
    bool OutOfLimit() const { return GetMovesCount() < 1; }
    bool BurnMove();
    void AddMove();

    int GetScore() const { return score; }
    void AddScorePoint(int count);
    int GetStarCount() const;
    StarType GetStar() const { return static_cast<StarType>(GetStarCount()); }
    void ReachTheThiedStar();

    const std::vector<Engine::WeakRef<ILevelGoal>>& GetGoals() const { return goals_; }
    template <class T>
    bool IsLevelGoal() const {
        for (auto& goal : goals_)
            if (dynamic_cast<T*>(goal.get())) return true;
        return false;
    }
    void AddReaction(std::shared_ptr<Field::IReactionProvider> provider) {
        reactions_.push_back(std::move(provider));
    }
    std::vector<std::shared_ptr<Field::IReactionProvider>>& GetReactions() { return reactions_; }
    bool IsCompleteTarget();
    bool IsFaildedTarget() const;

    std::vector<std::string> SessionEventKeys() const;

    std::string ToXml() const;
    static Engine::Result<std::shared_ptr<SessionInfo>> FromXml(const std::string& text);
    void Save(SaveMode mode = SaveMode::Checkpoint) const;
    // The stored session, or none: when saving is off, nothing is stored, the checksum does not
    // match or the record cannot be rebuilt (in both cases the record is copied under
    // sessionRejectedKey, left in place, and a warning is logged).
    static std::shared_ptr<SessionInfo> Load();
    static void RemoveSavedSession();

private:
    void BakeColors();
    const IDeepLevelGoal* DeepGoal() const;

    std::shared_ptr<Level::LevelDesign> design_;
    Kit::area activeArea_;
    Engine::WeakRef<Rules::LevelRule> rule_;
    std::vector<Engine::WeakRef<ILevelGoal>> goals_;
    std::vector<std::shared_ptr<Field::IReactionProvider>> reactions_;
    Rules::PlayingMode mode_ = Rules::PlayingMode::NA;
    bool baked_ = false;
};

}  // namespace Kestrov::Session
