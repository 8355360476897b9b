#pragma once
// The chain rule: the player presses a chip and drags through straightly touching chips of its
// colour; the cells collect into a stack (the chain), drawn as a line. Stepping back onto the last
// but one cell drops the last. Releasing a chain of two or more spends one move and destroys its
// cells one after the other, from the last to the first. A chain that reaches `maxStackSize` lights
// every other cell of its colour, and its release destroys them all at once (a long line, counted in
// `longLineTrick`, which the session record keeps). A released chain whose pressed cells fit a
// recipe of `combinations` turns a random chip of the field into that recipe's bomb.
//
// Contents
//   Combination            one bomb recipe: size and bounding box in cells, posture
//   tables and state       combinations, maxStackSize, longLineTrick, the chain and its colour
//   the rule stage         SessionModes: the long-line bonus in Wait, the release's end in Matching
//   input                  Control (press, drag with a probe one cell from the chain's end, release)
//   the chain              StartFillingStack, AddSlotToStack, ReleaseStack, ReleaseStackRoutine
//   whole chains           MakeChain (the automatic player's and the replay's way in), FindChains
//   possible moves, colours IsThereAnyMoves, IsThereAnySolutions, ColorGeneration
//   session record         Serialize / Deserialize of "longLineTrick"
//   the line               UpdateStackLine: the chain's cells and, while drawing, the pointer
//   the recipe's bomb      flies from the field's bottom edge (bombEmittionEffect) and lands as the bomb

#include <map>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Life.h"
#include "engine/Result.h"
#include "kit/int2.h"
#include "level/LevelParameter.h"
#include "rules/LevelRule.h"
#include "rules/Line.h"

namespace Kestrov::Engine {
class MeshRenderer;
}  // namespace Kestrov::Engine
namespace Kestrov::Field {
class IEffect;
class Slot;
}  // namespace Kestrov::Field

namespace Kestrov::Rules {

class MatchChainRule : public LevelRule {
    KESTROV_COMPONENT(MatchChainRule)
public:
    static constexpr const char* kPrototypeName = "MatchChainRule";
    // Game seconds between the hits of a normal chain's cells.
    static constexpr float kHitInterval = 0.05f;
    // The push of the chips around a recipe's bomb when it arrives.
    static constexpr float kBombPushRadius = 4.0f;
    static constexpr float kBombPushForce = 20.0f;
    // The long-line bonus names end in 1 .. this.
    static constexpr int kMaxLongLineTrick = 3;
    // The line's object (under the cells' parent) and its drawing order: over the chips.
    static constexpr const char* kLineName = "ChainLine";
    static constexpr int kLineOrder = 5;

    // One bomb recipe, tested on the cells of the pressed slots. Rows and columns count cells (a
    // single row of four has 1 row and 4 columns).
    struct Combination {
        std::string bomb;  // Chip prototype the recipe makes.
        int minCount = 4;
        int minVCount = 1;
        int minHCount = 0;
        bool vert = false;  // With unequal minimums: columns <= rows (true) or columns > rows (false).

        bool IsSuitable(const std::vector<Kit::int2>& cells) const;
        bool IsSuitable(const std::vector<Field::Slot*>& slots) const;
    };

    using Chain = std::vector<Field::Slot*>;

    std::vector<Combination> combinations;  // Priority order: the first suitable row wins.
    int longLineTrick = 0;                  // Long lines in a row.
    int maxStackSize = 7;
    bool filling = false;                   // A chain is being drawn.
    Level::ItemColor stackColor = Level::ItemColor::Unknown;
    int lastStackSize = 0;                  // Length of the last released chain.
    bool releasing = false;                 // A release routine runs.
    int acceptedChains = 0;                 // Chains of this session that spent a move.
    // The backdrop's tint: the screen colour of the chain's colour at this power (0: none).
    float backgroundFill = 0;
    // The line as the prototype sets it: its connection type, smoothing and thickness (scene units).
    ConnectionType lineType = ConnectionType::Chain;
    int lineSmooth = 6;
    float lineSmoothPower = 0.33f;
    float lineThickness = 0.24f;
    // The effect prototype that carries a recipe's bomb to its cell ("" places the bomb at once).
    std::string bombEmittionEffect;
    Engine::WeakRef<Line> line;
    Engine::WeakRef<Engine::MeshRenderer> line_renderer;
    // The recipe's bomb in flight (null when none flies).
    Engine::WeakRef<Field::IEffect> bombFlight;

    MatchChainRule() = default;
    // Copies the prototype's tables only; a copy starts a session of its own.
    MatchChainRule(const MatchChainRule& other);

    void Initialize() override;
    Engine::Task<PlayingMode> SessionModes(PlayingMode currentMode) override;
    void Control(bool isBegan, bool isPress, bool IsOverUI, Engine::Vector2 point) override;
    bool ControlIdleWithoutPress() const override { return !filling; }
    bool IsThereAnyMoves() override;
    bool IsThereAnySolutions() override { return false; }
    std::optional<Colors> ColorGeneration(const Colors& colors, const Nears& nears,
                                          GenerationType type) override;
    void Serialize(pugi::xml_node element) const override;
    void Deserialize(pugi::xml_node element) override;

    // Only while the rule waits and a session plays: a new, empty chain.
    void StartFillingStack();
    // Extends the chain with the slot, or steps back when it is the last but one (see the header).
    void AddSlotToStack(Field::Slot* slot);
    // Raises onReleaseStack and starts the release routine.
    void ReleaseStack();
    Engine::Routine ReleaseStackRoutine();
    // Lights the cells of the chain's colour at full length, releases them below it.
    void OnStackSizeChanged();
    void OnAllTargetsIsReached() { longLineTrick = 0; }
    bool CanIWait() const;
    bool IsFillingStack() const { return filling; }
    Level::ItemColor GetStackColor() const { return stackColor; }
    // The chain in drawing order (slots that left the field are skipped).
    Chain stack() const;
    // The scene points of the chain's cells, in order, and while a chain is being drawn the pointer
    // (no farther than one cell from the chain's end): what the line is drawn through.
    std::vector<Engine::Vector2> LinePoints() const;
    // Draws the line through LinePoints (making its object on first use), in the chain's colour.
    void UpdateStackLine();

    // Draws and releases a whole chain at once, as a finger would. True when every cell joined the
    // chain and its release spent a move (or, for fewer than two cells, was taken as a lone press).
    bool MakeChain(const Chain& cells);
    // For every start cell of the active window with a matchable colour, the longest chain found
    // from it (up to maxStackSize cells; a bounded search), when it has two or more cells. In the
    // active window's order.
    std::vector<Chain> FindChains() const;
    // The slots a chain's release would destroy: the chain, or at full length every active cell
    // of its colour.
    std::vector<Field::Slot*> ReleasedBy(const Chain& chain) const;
    // The first suitable row for the slots, or null.
    const Combination* SuitableCombination(const std::vector<Field::Slot*>& slots) const;

    // The prototype's values from content/prototypes.xml:
    //   "combination"  value = minCount, text "<bomb> <minVCount> <minHCount> upright|lying"
    //   "maxStackSize", "scoreBonus" (value = points, "<name>|<sound>|<caption>"),
    //   "movesOfferPrice", "movesOfferCount", "soundTrack"
    //   "line"         value = thickness, text = Thread, Chain or Brick
    //   "lineSmooth" (steps between two points of a Thread), "lineSmoothPower"
    //   "bombEmittionEffect"  text = the effect prototype carrying a recipe's bomb
    // A problem names the value; the rule is then left as it was.
    Engine::Result<void> ReadPrototypeValues(const std::vector<Level::LevelParameter>& values);

private:
    // The backdrop's tint (ColoredBackground::main(), when the scene has one): the chain colour's
    // screen colour at this power; 0 fades it back to empty.
    void SetTint(float fill);
    void UnpressAllBut(const Chain& keep);
    // Picks the recipe's target and sends the bomb to it (or places it, without an effect).
    void PlaceRecipeBomb(const Combination& combo, Level::ItemColor color);
    void LandRecipeBomb(Field::Slot* target, const std::string& bomb, Level::ItemColor color);
    // Where the recipe's bomb starts: the middle of the field's bottom edge, half a cell below it.
    Engine::Vector3 BottomEdge() const;

    bool pointerKnown_ = false;
    Engine::Vector2 pointer_;  // Where the finger is, while a chain is being drawn.

    std::vector<Engine::WeakRef<Field::Slot>> slot_stack;
    // The colour each chain cell had when it joined the chain (a pearl joins as Universal and then
    // shows the chain's colour).
    std::map<const Field::Slot*, Level::ItemColor> joinedAs_;
    std::vector<Engine::ScopedConnection> listeners_;

    // FindChains' reading of the field and its walk's lists, kept for their room (each search
    // fills them afresh).
    struct ChainSearchCell {
        const Field::Slot* slot = nullptr;
        Level::ItemColor color = Level::ItemColor::Unknown;  // Read when a chain may take the slot.
        bool chainable = false;
    };
    mutable std::vector<ChainSearchCell> chainCells_;
    mutable Chain chainPath_;
    mutable Chain chainBest_;
    mutable std::vector<Level::ItemColor> chainColors_;
};

}  // namespace Kestrov::Rules
