#pragma once
// The swap rule: the player drags a chip onto one of its four straight neighbours; when either chip
// then stands in a line of three or more of one colour (or a 2 x 2 square), the swap stands, a move
// is spent and the matches are resolved, else the chips glide back. Large matches leave the bomb
// the `combinations` table names; two chips listed together in `bombMixes` merge into a mix.
//
// Contents
//   tables and switches     combinations, bombMixes, squares, oneChipsSwaps, timings
//   the rule stage          SessionModes: Mix bonus in Gravity, matches in Matching, hints in Wait
//   matches                 MatchAnaliz, FindSolutions, MatchSolutions (availability grid, bombs)
//   moves                   FindMoves, AnalizSwap
//   input and swapping      Control, SwapByPlayer, SwapByPlayerRoutine
//   colours for new chips   ColorGeneration

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "level/LevelParameter.h"
#include "rules/BombMix.h"
#include "rules/Combination.h"
#include "rules/LevelRule.h"
#include "rules/MatchGrid.h"
#include "rules/Solution.h"

namespace Kestrov::Field {
class Slot;
class ISlotContent;
class IChip;
class IColored;
}  // namespace Kestrov::Field

namespace Kestrov::Rules {

class MatchThreeSwapRule : public LevelRule {
    KESTROV_COMPONENT(MatchThreeSwapRule)
public:
    static constexpr const char* kPrototypeName = "MatchThreeSwapRule";

    std::vector<Combination> combinations;
    bool oneChipsSwaps = false;
    std::vector<BombMix> bombMixes;
    bool squares = true;
    bool swapOnlyInWaitMode = false;
    float swap_duration = 0.2f;  // Seconds, one direction.
    float hint_delay = 10;       // Idle seconds in Wait before a move flashes; 0 or less: no hints.
    int matchTrick = 0;
    bool mixTrick = false;
    Engine::Vector2 startPoint;
    Engine::WeakRef<Field::Slot> pressedSlot;
    bool swaping = false;

    MatchThreeSwapRule() = default;
    MatchThreeSwapRule(const MatchThreeSwapRule& other);

    // The two slots of the last accepted swap, the dragged chip's slot first (shared by every rule
    // of the world).
    static std::vector<Engine::WeakRef<Field::Slot>>& lastSwaped();

    Engine::Task<PlayingMode> SessionModes(PlayingMode currentMode) override;
    void Control(bool isBegan, bool isPress, bool IsOverUI, Engine::Vector2 point) override;
    bool ControlIdleWithoutPress() const override { return true; }
    // Whether FindMoves would list a move, without making the moves' solutions.
    bool IsThereAnyMoves() override;
    // Whether FindSolutions would find a match, without making the solutions.
    bool IsThereAnySolutions() override;
    std::optional<Colors> ColorGeneration(const Colors& colors, const Nears& nears,
                                          GenerationType type) override;
    std::vector<std::string> GetSoundNames() const { return {"SwapBegin", "SwapFailed"}; }

    void SwapByPlayer(Field::Slot* slot, Kit::Side side);
    Engine::Routine SwapByPlayerRoutine(Field::Slot* a, Field::Slot* b);
    std::vector<Move> FindMoves();
    // The same moves into `moves`. Its elements are reused in order, each keeping the room of its
    // solution's contents, so a caller that keeps its list allocates nothing once it has grown.
    void FindMoves(std::vector<Move>& moves);
    void AnalizSwap(const Move& move);
    std::vector<Solution> FindSolutions();
    std::optional<Solution> MatchAnaliz(Field::Slot* slot);
    Engine::Routine MatchSolutions(std::vector<Solution> solutions);
    // The same three searches by walking the slots themselves, step by step as the rule reads, with a
    // move tried by looking at the two chips exchanged rather than on the grid: what the searches
    // above must equal. Slow; for tests.
    std::vector<Move> FindMovesBySlots() const;
    std::vector<Solution> FindSolutionsBySlots() const;
    std::optional<Solution> MatchAnalizBySlots(Field::Slot* slot) const;
    static bool IsInteractableChip(const Field::ISlotContent* content);
    static bool IsInteractableContent(const Field::ISlotContent* content);
    Engine::Routine ShowHint();

    // The prototype's tables and switches from its values in content/prototypes.xml:
    //   "combination"  value = minCount, text "<Type> <bomb prototype>" (Type: Horizontal, Vertical,
    //                  Cross, Square, Lined, Any), one per row, in order
    //   "mix"          text "<chip prototype> <chip prototype> <mix prototype>"
    //   "scoreBonus"   value = points, text "<name>|<sound>|<caption>"
    //   "squares", "oneChipsSwaps", "swapOnlyInWaitMode" (0 or 1), "swap_duration", "hint_delay"
    //   (seconds), "movesOfferPrice", "movesOfferCount"
    // A problem names the value; the rule is then left as it was.
    Engine::Result<void> ReadPrototypeValues(const std::vector<Level::LevelParameter>& values);

private:
    // Brings the grid up to date with the active window: one cell per active slot. While the cells
    // and their links stay those of the last search, only what each slot holds is read again.
    void Snapshot();
    // Fills `solution` (a new one) with a match found in the last snapshot; with an exchange given,
    // the contents of those two cells count as exchanged.
    void ToSolution(const MatchGrid::Match& match, Solution& solution, const Kit::int2* exchangeA = nullptr,
                    const Kit::int2* exchangeB = nullptr) const;
    // The current content of a cell's slot as of the last snapshot.
    Field::ISlotContent* SnapshotContent(Kit::int2 cell) const;
    // MatchAnalizBySlots with the chips of `exchangeA` and `exchangeB` counted as exchanged.
    std::optional<Solution> AnalizeBySlots(Field::Slot* slot, const Field::Slot* exchangeA,
                                           const Field::Slot* exchangeB) const;
    int MixIndex(const Field::ISlotContent* first, const Field::ISlotContent* second) const;
    // The rows of the mix table a prototype's kind stands in, as its first and its second kind.
    struct MixKind {
        const Kit::ILiveContent* prototype = nullptr;
        uint64_t first = 0;
        uint64_t second = 0;
    };
    // The kind of a content made from a prototype (no prototype for others), found once per table.
    MixKind MixKindOf(const Field::ISlotContent* content);
    // MixIndex by the kinds of the contents' prototypes: no names compared once both are known.
    int MixIndexByKinds(const Field::ISlotContent* first, const Field::ISlotContent* second);

    // What a content is, found once per content: the casts cost more than the whole search.
    struct KindCache {
        Engine::WeakRef<Field::ISlotContent> content;  // Holds the content's life, so no address is reused.
        const Field::IChip* chip = nullptr;
        const Field::IColored* colored = nullptr;
    };

    // A slot's straight links as of `linksVersion_` (Slot::linksVersion).
    struct LinkCache {
        const Field::Slot* slot = nullptr;
        uint8_t links = 0;
    };

    // One active slot of the last snapshot, in the window's order. `held` is what its cell of the
    // grid holds, packed (the snapshot is the grid's only writer, so the two stay equal): a slot
    // read again as holding the same leaves the grid alone.
    struct SnapshotSlot {
        Field::Slot* slot = nullptr;
        Kit::int2 cell;
        size_t index = 0;  // The cell's place in the window.
        uint64_t held = 0;
        KindCache kind;
    };
    static constexpr uint64_t kHoldsChip = 1, kHoldsBlock = 2, kHoldsOrigin = 4, kHoldsMember = 8,
                              kHoldsColored = 16;  // The colour in the upper 32 bits.
    // What a slot holds, packed as `held`; also notes its content in `contents_`.
    uint64_t ReadHolding(SnapshotSlot& at);
    // The grid's record of a packed holding (without links).
    static MatchGrid::Cell CellOf(uint64_t held);
    std::vector<SnapshotSlot> snapshotSlots_;

    MatchGrid grid_;
    std::vector<LinkCache> links_;   // Per cell of the grid.
    std::vector<BombMix> mixTable_;  // The table `mixKinds_` was worked out for.
    std::vector<MixKind> mixKinds_;
    // Snapshot and the swaps FindMoves weighs, in its order, into `swaps_` and `swapMatches_`.
    void ListSwapsNow();
    // Whether a listed swap is a move: a mix of two chips, or one that makes a match.
    bool SwapIsMove(const MatchGrid::Swap& swap, bool& isMix);
    uint64_t linksVersion_ = 0;
    std::vector<Kit::int2> orderCells_;  // The cells of `snapshotSlots_`.
    // The move search's lists, kept for their room.
    std::vector<MatchGrid::Swap> swaps_;
    std::vector<MatchGrid::Match> swapMatches_;
    std::vector<Field::ISlotContent*> contents_;  // Per cell of the grid: its slot's current content.
    mutable std::vector<Field::ISlotContent*> heldScratch_;  // ToSolution's contents, kept for its room.
    std::vector<Field::Slot*> active_; // The active slots the grid was laid out for.
    bool snapshotKept_ = false;        // The grid was laid out (a copy of the rule starts afresh).
    Kit::area window_;
};

}  // namespace Kestrov::Rules
