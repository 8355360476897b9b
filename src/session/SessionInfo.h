#pragma once
// The state of one attempt at a level, as far as the field needs it: the session's own copy of the
// design, the colour mask, the part of the field in play, the falling strategy, whether play runs,
// the playing mode and the score. `current()` is the session being played in this world.
//
// Contents
//   current / SetCurrent     the session of this world
//   design, SetDesign        the private design copy (fixed once baked)
//   SetMask, GetMask         design colour -> colour in play, seeded by level number and colour seed
//   Bake                     the active window, the start colours and the falling strategy
//   GetMode / SetMode        the playing mode; kept here as a plain value until the rule engine owns it
//   moves and score          BurnMove, AddMove, AddScorePoint, GetStarCount

#include <map>
#include <memory>

#include "kit/area.h"
#include "level/ItemColor.h"
#include "level/LevelDesign.h"
#include "rules/PlayingMode.h"

namespace Kestrov::Field {
class IChipPhysic;
}

namespace Kestrov::Session {

class SessionInfo {
public:
    struct Settings {
        bool mBoostersEnable = true;  // Boosters usable during play.
        bool sBoostersEnable = true;  // The pre-level booster menu is offered.
        bool allowsToSave = true;     // Unforced checkpoints write the resume record.
        bool showHints = true;        // Move hints are shown.
    };
    using ColorMask = std::map<Level::ItemColor, Level::ItemColor>;

    static constexpr const char* sessionSaveKey = "lastSession";
    static constexpr const char* sessionCheckSumKey = "lastSession@";

    Settings settings;
    // The strategy in force; one shared instance per world (see IChipPhysic::physics).
    Field::IChipPhysic* chipPhysic = nullptr;
    int deepIndex = 0;      // Row offset of the visible window inside a deep level.
    bool isPlaying = false;  // True while the rule's session routine runs.
    int score = 0;
    int starCount = 0;  // The star count last reported through onReachedTheStar.
    ColorMask colorMask;
    // The rule's match-wave counter: a player action that starts a wave adds 1 before hitting.
    // Kept here as a plain value until the rule engine owns it.
    int matchDate = 0;

    // An empty session: no design, empty mask, fresh settings.
    SessionInfo();
    // A session for a level: a full copy of the design, its mask, then baked with colour generation.
    explicit SessionInfo(const Level::LevelDesign& design);

    // The session of this world, or null.
    static SessionInfo* current();
    static void SetCurrent(std::shared_ptr<SessionInfo> session);

    bool hasDesign() const { return design_ != nullptr; }
    Level::LevelDesign& design() { return *design_; }
    const Level::LevelDesign& design() const { return *design_; }
    // Ignored once baked.
    void SetDesign(const Level::LevelDesign& design);

    // colorMask = GetMask(design), only when not baked and a design is set.
    void SetMask();
    void SetMask(ColorMask mask);  // Ignored once baked.
    // Keys: the first colorCount physical colours. Values: the colours they stand for this session,
    // from a generator seeded with number x Project::randomSeed.
    static ColorMask GetMask(const Level::LevelDesign& design);

    // Sets the active window (the design's whole area), gives every pre-placed content with an
    // unknown colour one of the design colours when `colorGeneration` is true and maps the colours
    // through the mask, and picks the falling strategy named by the design.
    enum class ColorGeneration { Off, On };
    void Bake(ColorGeneration colorGeneration);
    bool IsBaked() const { return baked_; }

    Kit::area activeArea() const { return activeArea_; }
    // Moves the window of a deep level; the field recomputes its active slots.
    void SetActiveArea(Kit::area area) { activeArea_ = area; }

    // The rule's playing mode. Changing it raises Project::onPlayingModeChanged.
    Rules::PlayingMode GetMode() const { return mode_; }
    void SetMode(Rules::PlayingMode mode);

    int level() const { return design_ ? design_->number : 0; }
    int GetMovesCount() const { return design_ ? design_->movesCount : 0; }
    bool OutOfLimit() const { return GetMovesCount() < 1; }
    bool BurnMove();
    void AddMove();

    int GetScore() const { return score; }
    // Adds points, raises onScoreChanged, and onReachedTheStar when the star count changed.
    void AddScorePoint(int count);
    int GetStarCount() const;

private:
    std::shared_ptr<Level::LevelDesign> design_;
    Kit::area activeArea_;
    Rules::PlayingMode mode_ = Rules::PlayingMode::NA;
    bool baked_ = false;
};

}  // namespace Kestrov::Session
