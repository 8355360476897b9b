#pragma once
// The click rule: the player taps a chip and the whole group of chips of matching colour that touch
// it through straight sides is destroyed, provided the group has at least two members. A big enough
// group of a suitable shape leaves the bomb its `combinations` row names at the group's centre. A
// tap on a bomb mixes it with a touching chip listed with it in `bombMixes`, or sets it off alone.
// Every accepted tap spends one move; a tap that changes nothing spends none.
//
// Contents
//   Combination            one bomb recipe: size, extents, shape, hint picture
//   tables and flags       combinations, bombMixes, mixTrick, matching
//   the rule stage         SessionModes: hints in Wait, the tap's end in Matching, Mix bonus in Gravity
//   groups                 Matcher, FindMoves
//   input and taps         Control (press and release on one cell), Match, the bomb tap
//   hints                  ShowHelpers, HideHelpers, ShowHelper, HelperOf (what the view draws)
//   possible moves, colours IsThereAnyMoves, IsThereAnySolutions, ColorGeneration

#include <array>
#include <string>
#include <vector>

#include "engine/Life.h"
#include "engine/Result.h"
#include "kit/int2.h"
#include "level/LevelParameter.h"
#include "rules/BombMix.h"
#include "rules/LevelRule.h"

namespace Kestrov::Field {
class Slot;
class ISlotContent;
}  // namespace Kestrov::Field

namespace Kestrov::Rules {

class MatchClickRule : public LevelRule {
    KESTROV_COMPONENT(MatchClickRule)
public:
    static constexpr const char* kPrototypeName = "MatchClickRule";
    // The gather of a tapped group: the chips travel to the centre at 7 times the frame time per
    // frame, so the gather lasts about 1/7 s.
    static constexpr float kGatherSpeed = 7;
    // The pull of the chips around the centre when a group is taken: radius in scene units, force
    // per destroyed chip (negative pulls inwards).
    static constexpr float kPullRadius = 3.0f;
    static constexpr float kPullForcePerChip = -20.0f;
    // Seconds the partner of a mix slides onto the tapped bomb.
    static constexpr float kMixSlide = 0.2f;

    // One bomb recipe. A group qualifies when it has at least `minCount` members and its vertical
    // and horizontal extents (max - min of the cells' y and x; a single row has vertical extent 0)
    // reach `minVCount` and `minHCount`; when the two minimums differ the group must also be
    // upright (`vert`: horizontal extent <= vertical extent) or lying (not `vert`).
    struct Combination {
        std::string bomb;  // Chip prototype created at the group's centre.
        int minCount = 4;
        int minVCount = 1;
        int minHCount = 1;
        std::string helper;  // Hint picture shown on a group that would make this bomb; "" for none.
        bool vert = false;

        bool IsSuitable(const std::vector<Field::ISlotContent*>& contents) const;
        // The same test on cells (one per member).
        bool IsSuitable(const std::vector<Kit::int2>& cells) const;
    };

    // A hint picture on one content (see ShowHelpers).
    struct Helper {
        Engine::WeakRef<Field::ISlotContent> content;
        std::string texture;
    };

    using Group = std::vector<Field::Slot*>;

    std::vector<Combination> combinations;  // Priority order: the first suitable row wins.
    std::vector<BombMix> bombMixes;         // A tapped bomb beside a listed chip; first row wins.
    bool mixTrick = false;                  // The last tap made a mix; the "Mix" bonus is still due.
    bool matching = false;                  // A tap's routine (or the blast of a tapped bomb) runs.
    int acceptedTaps = 0;                   // Taps of this session that spent a move.

    MatchClickRule() = default;
    // Copies the prototype's tables only; a copy starts a session of its own.
    MatchClickRule(const MatchClickRule& other);

    Engine::Task<PlayingMode> SessionModes(PlayingMode currentMode) override;
    void Control(bool isBegan, bool isPress, bool IsOverUI, Engine::Vector2 point) override;
    bool ControlIdleWithoutPress() const override { return !pressedSlot_.get(); }
    bool IsThereAnyMoves() override;
    // A field never holds a ready-made match under taps, so a reshuffle only looks for a move.
    bool IsThereAnySolutions() override { return false; }
    std::optional<Colors> ColorGeneration(const Colors& colors, const Nears& nears,
                                          GenerationType type) override;

    // Resolves one tap on a slot (a routine; refused outside Wait and on a slot that is not
    // interactive).
    Engine::Routine Match(Field::Slot* slot);
    // The group search: appends the slot and, recursively, every active straight neighbour whose
    // current content's colour matches the colour of the slot it was reached from. A slot whose
    // current content has no colour adds nothing. Returns `list`.
    static Group& Matcher(Group& list, Field::Slot* slot);
    // Every group of two or more slots on the active window, in the order found.
    std::vector<Group> FindMoves() const;
    // The same, by Matcher on the slots themselves (what FindMoves must equal).
    std::vector<Group> FindMovesBySlots() const;

    // The hint pictures of the groups that would make a bomb (while the rule waits).
    void ShowHelpers();
    void HideHelpers();
    void ShowHelper(Field::ISlotContent* content, const std::string& texture);
    // The hint picture shown on a content now, "" for none. This is what the field view draws.
    std::string HelperOf(const Field::ISlotContent* content) const;
    const std::vector<Helper>& helpers() const { return helpers_; }

    // Whether a content is a bomb: bombs carry the "Bomb" tag on their object.
    static bool IsBomb(const Field::ISlotContent* content);
    // The first row of `combinations` that suits the contents, or null.
    const Combination* SuitableCombination(const std::vector<Field::ISlotContent*>& contents) const;

    // The prototype's tables from its values in content/prototypes.xml:
    //   "combination"  value = minCount, text "<bomb> <minVCount> <minHCount> upright|lying [helper]"
    //   "mix"          text "<bomb> <chip> <mix prototype>" (either order)
    //   "scoreBonus"   value = points, text "<name>|<sound>|<caption>"
    //   "movesOfferPrice", "movesOfferCount"
    // A problem names the value; the rule is then left as it was.
    Engine::Result<void> ReadPrototypeValues(const std::vector<Level::LevelParameter>& values);

private:
    Engine::Routine GroupTap(Field::Slot* tapped);
    Engine::Routine BombTap(Field::Slot* tapped);

    // FindMoves' picture of the field and its marks, kept for their room.
    struct GroupSearch {
        struct Cell {
            bool colored = false;
            Level::ItemColor color = Level::ItemColor::Uncolored;
            std::array<int, 4> near{-1, -1, -1, -1};  // In straightSides order; -1: none.
        };
        std::vector<int> at;
        std::vector<Cell> cells;
        std::vector<char> taken;
        std::vector<int> inGroup;
        Group group;
    };
    mutable GroupSearch groupSearch_;

    std::vector<Helper> helpers_;
    Engine::WeakRef<Field::Slot> pressedSlot_;  // The slot under the current press; none after a drag.
    Engine::Vector2 pressPoint_;
};

}  // namespace Kestrov::Rules
