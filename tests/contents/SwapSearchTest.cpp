// The swap rule's searches on its grid of colours against the same searches walking the slots: on
// random fields with holes, empty cells, stones, bombs, blocks, a shell, universal chips and a mix
// pair, and again after every one of a run of changes (repainted, falling, destroying, exchanged and
// removed chips, new blocks), so the grid's update of the cells that changed is held to a fresh read;
// the moves also go into one list kept over the changes, whose moves were written over in between.
// On the same fields, the goals' and the bombs bonus's scans are held to the same questions asked of
// the slots' copied content lists and of plain casts.

#include <gtest/gtest.h>

#include <sstream>

#include "BlockerTestWorld.h"
#include "contents/IBomb.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/IColored.h"
#include "field/ISlotModifier.h"
#include "session/BombsBonus.h"
#include "session/CollectionGoal.h"

namespace Kestrov::ContentsTests {
namespace {

using Kit::int2;
using Level::ItemColor;

// Everything of a solution the players and the resolution read, with its contents by address.
std::string Describe(const Rules::Solution& s) {
    std::ostringstream out;
    out << "(" << s.x << "," << s.y << ") count " << s.count << " potential " << s.potential << " colour "
        << static_cast<int>(s.color) << (s.horizontal ? " h" : "") << (s.vertical ? " v" : "")
        << (s.square ? " q" : "") << " [";
    for (const auto& content : s.contents) {
        const Field::ISlotContent* c = content.get();
        const Field::Slot* slot = c ? c->slot.get() : nullptr;
        out << " " << static_cast<const void*>(c);
        if (slot) out << "@" << slot->position.ToString();
    }
    out << " ]";
    return out.str();
}

std::string Describe(const std::vector<Rules::Solution>& solutions) {
    std::string text;
    for (const auto& s : solutions) text += Describe(s) + "\n";
    return text;
}

std::string Describe(const std::vector<Rules::Move>& moves) {
    std::string text;
    for (const auto& m : moves)
        text += m.from.ToString() + "->" + m.to.ToString() + " " + std::to_string(m.potencial) + " " +
                Describe(m.solution) + "\n";
    return text;
}

class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    uint32_t operator()(uint32_t bound) {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) % bound;
    }

private:
    uint32_t state_;
};

BlockerLevel RandomBoard(Lcg& next) {
    // Few colours, so that lines, squares and moves are common.
    const std::string kinds = "RRRRGGGGBBBrgSC. ";
    BlockerLevel level;
    const int width = 4 + static_cast<int>(next(6));
    const int height = 4 + static_cast<int>(next(6));
    for (int row = 0; row < height; ++row) {
        std::string line;
        for (int x = 0; x < width; ++x) line += kinds[next(static_cast<uint32_t>(kinds.size()))];
        level.rows.push_back(line);
    }
    // Blocks on some cells: a coloured lock (matches by its own colour), ice and an undead blocker
    // (never match), a sandwich.
    const std::string blocks[] = {Block("LockBlock", 0, 0), Block("LockBlock", 0, 1), Block("Ice"),
                                  Block("UndeadBlocker"), Block("Sandwich", 1)};
    for (int i = 0, n = static_cast<int>(next(4)); i < n; ++i) {
        const int x = static_cast<int>(next(static_cast<uint32_t>(width)));
        const int row = static_cast<int>(next(static_cast<uint32_t>(height)));
        if (level.rows[static_cast<size_t>(row)][static_cast<size_t>(x)] == ' ') continue;
        level.extras[{x, height - 1 - row}] = blocks[next(5)];
    }
    if (next(4) == 0 && width >= 4 && height >= 4) {
        // A shell over the 2 x 2 cells at the lower left; its cells must hold slots.
        for (int row = height - 2; row < height; ++row)
            for (int x = 0; x < 2; ++x) {
                level.rows[static_cast<size_t>(row)][static_cast<size_t>(x)] = '.';
                level.extras.erase({x, height - 1 - row});
            }
        level.bigObjects[{0, 0}] = "Shell";
    }
    return level;
}

// One change of the field, as play makes them: a chip repainted (to the universal colour too), a
// chip starting or ending a fall, a content starting its destruction, two chips exchanged, a chip
// taken away, a block put over a chip.
void Change(BlockerTestWorld& w, Lcg& next) {
    const auto& slots = Field::Slot::allActive().values();
    if (slots.empty()) return;
    Field::Slot* slot = slots[next(static_cast<uint32_t>(slots.size()))];
    Field::IChip* chip = slot->chip();
    switch (next(7)) {
        case 0:
        case 1:
            if (chip && chip->colored()) {
                const ItemColor colours[] = {ItemColor::Red, ItemColor::Green, ItemColor::Blue,
                                             ItemColor::Universal};
                chip->colored()->SetColor(colours[next(4)]);
            }
            break;
        case 2:
            if (chip) chip->falling = !chip->falling;
            break;
        case 3:
            if (Field::ISlotContent* content = slot->GetCurrentContent()) content->_destroying = true;
            break;
        case 4: {
            Field::Slot* near = (*slot)[next(2) ? Kit::Side::Right : Kit::Side::Top];
            if (near && chip && near->chip()) {
                Field::IChip* other = near->chip();
                slot->SetChip(other);
                near->SetChip(chip);
            }
            break;
        }
        case 5:
            if (chip) slot->SetChip(nullptr);
            break;
        case 6:
            if (!slot->GetBlock()) w.field->Add(next(2) ? "Ice" : "LockBlock", slot, ItemColor::Green);
            break;
    }
}

TEST(SwapSearch, TheGridSearchesFindExactlyWhatWalkingTheSlotsFinds) {
    Lcg next(16);
    size_t solutionsSeen = 0;
    size_t movesSeen = 0;
    size_t universalsSeen = 0;
    size_t mixesSeen = 0;
    size_t stuckSeen = 0;
    size_t solutionlessSeen = 0;
    for (int board = 0; board < 24; ++board) {
        BlockerTestWorld w;
        w.BuildLevel(RandomBoard(next));
        w.rule->squares = next(3) != 0;
        w.rule->oneChipsSwaps = next(3) == 0;
        w.rule->bombMixes = {Rules::BombMix{{"SimpleBomb", "ColoredNodeBomb"}, "BigExplosionMix"},
                             Rules::BombMix{{"SimpleBomb", "SimpleBomb"}, "BigExplosionMix"}};
        std::vector<Rules::Move> kept;
        for (int step = 0; step < 16; ++step) {
            const std::string where = "board " + std::to_string(board) + " step " + std::to_string(step) +
                                      (w.rule->squares ? " squares" : "") +
                                      (w.rule->oneChipsSwaps ? " oneChipsSwaps" : "") + "\n" + w.Picture();
            // Asked first, so it reads the changed board itself.
            const bool anyMove = w.rule->IsThereAnyMoves();
            const bool anySolution = w.rule->IsThereAnySolutions();
            const std::string solutions = Describe(w.rule->FindSolutions());
            const auto bySlots = w.rule->FindSolutionsBySlots();
            ASSERT_EQ(solutions, Describe(bySlots)) << where;
            ASSERT_EQ(anySolution, !bySlots.empty()) << where;
            solutionlessSeen += bySlots.empty();
            const auto moves = w.rule->FindMoves();
            const std::string movesBySlots = Describe(w.rule->FindMovesBySlots());
            ASSERT_EQ(Describe(moves), movesBySlots) << where;
            // A list kept from search to search, whose moves a player has written over since.
            w.rule->FindMoves(kept);
            ASSERT_EQ(Describe(kept), movesBySlots) << where;
            for (const Rules::Move& move : kept)
                ASSERT_TRUE(move.solution.bomb.empty() && !move.solution.bombSlot) << where;
            for (Rules::Move& move : kept) {
                move.potencial += 3;
                move.solution.potential += 7;
                move.solution.bomb = "SimpleBomb";
                move.solution.square = !move.solution.square;
            }
            ASSERT_EQ(anyMove, !moves.empty()) << where;
            stuckSeen += !anyMove;
            for (Field::Slot* slot : Field::Slot::allActive()) {
                const auto one = w.rule->MatchAnaliz(slot);
                const auto reference = w.rule->MatchAnalizBySlots(slot);
                ASSERT_EQ(one.has_value(), reference.has_value()) << slot->position.ToString() << " " << where;
                if (one) {
                    ASSERT_EQ(Describe(*one), Describe(*reference)) << where;
                }
                const Field::ISlotContent* content = slot->GetCurrentContent();
                universalsSeen +=
                    content && content->colored() && content->colored()->color() == ItemColor::Universal;
            }
            solutionsSeen += static_cast<size_t>(std::count(solutions.begin(), solutions.end(), '\n'));
            movesSeen += moves.size();
            for (const auto& move : moves) mixesSeen += move.potencial == 1000;
            for (int i = 0, n = 1 + static_cast<int>(next(3)); i < n; ++i) Change(w, next);
        }
    }
    // The boards do exercise what they are meant to.
    EXPECT_GT(solutionsSeen, 300u);
    EXPECT_GT(movesSeen, 1000u);
    EXPECT_GT(universalsSeen, 50u);
    EXPECT_GT(mixesSeen, 5u);
    EXPECT_GT(stuckSeen, 0u);
    EXPECT_GT(solutionlessSeen, 0u);
}

// What a slot holds, listed from its block, chip and modifiers.
std::vector<Field::ISlotContent*> Held(const Field::Slot* slot) {
    std::vector<Field::ISlotContent*> held;
    if (Field::ISlotContent* block = slot->GetBlock()) held.push_back(block);
    if (Field::ISlotContent* chip = slot->chip()) held.push_back(chip);
    for (const auto& modifier : slot->modifiers)
        if (Field::ISlotContent* m = modifier.get()) held.push_back(m);
    return held;
}

// The goal's questions answered from copied content lists and prototype names as copied strings.
struct CollectionReference {
    const Session::CollectionGoal& goal;
    bool Is(const Field::ISlotContent* c) const { return Session::ILevelGoal::PrototypeName(c) == goal.target; }
    int Live() const {
        int live = 0;
        for (Kit::ILiveContent* any : Kit::ILiveContent::all())
            if (auto* c = dynamic_cast<Field::ISlotContent*>(any); c && !c->destroying() && Is(c)) ++live;
        return live;
    }
    int Growing(const std::vector<const Field::Slot*>& broken) const {
        if (goal.toDestroyAllTargets || goal.count <= 0) return 0;
        int taken = 0;
        bool spreads = false;
        for (const Field::Slot* slot : broken)
            for (Field::ISlotContent* c : Held(slot))
                if (!c->destroying() && Is(c)) {
                    ++taken;
                    spreads = spreads || c->SpreadsWhenLeftAlone();
                }
        return spreads ? taken : 0;
    }
    int Assess(const Field::Slot* slot) const {
        int result = 0;
        for (Field::ISlotContent* c : Held(slot))
            if (Is(c)) result += 10;
        return result + Session::ILevelGoal::DestroyReward(slot->GetCurrentContent());
    }
};

TEST(SwapSearch, TheGoalsAndTheBombsBonusCountWhatTheSlotsHold) {
    Lcg next(23);
    size_t growingSeen = 0;
    size_t bombsSeen = 0;
    for (int board = 0; board < 16; ++board) {
        BlockerTestWorld w;
        w.BuildLevel(RandomBoard(next));
        Session::CollectionGoal ice;
        ice.target = "Ice";  // Spreads when left alone.
        Session::CollectionGoal lock;
        lock.target = "LockBlock";
        Session::BombsBonus bonus;
        bonus.bombTypes = {"ColoredNodeBomb"};
        for (int step = 0; step < 12; ++step) {
            const std::string where = "board " + std::to_string(board) + " step " + std::to_string(step) + "\n" +
                                      w.Picture();
            ice.count = static_cast<int>(next(6));
            lock.count = 1 + static_cast<int>(next(3));
            std::vector<const Field::Slot*> broken;
            for (Field::Slot* slot : Field::Slot::allActive())
                if (next(3) == 0) broken.push_back(slot);
            for (const Session::CollectionGoal* goal : {&ice, &lock}) {
                const CollectionReference reference{*goal};
                const int live = reference.Live();
                const int growing = reference.Growing(broken);
                ASSERT_EQ(goal->LiveTargets(), live) << goal->target << " " << where;
                ASSERT_EQ(goal->TakenTooEarly(broken), growing > 0 && live < goal->count ? growing : 0)
                    << goal->target << " " << where;
                ASSERT_EQ(goal->WouldStrand(broken), growing > 0 && growing >= live && growing < goal->count)
                    << goal->target << " " << where;
                for (Field::Slot* slot : Field::Slot::allActive())
                    ASSERT_EQ(goal->GetAssess(slot), reference.Assess(slot)) << slot->position.ToString() << where;
                growingSeen += growing > 0;
            }
            std::vector<Field::ISlotContent*> bombs;
            for (Kit::ILiveContent* any : Kit::ILiveContent::all()) {
                auto* c = dynamic_cast<Field::ISlotContent*>(any);
                if (!c || !c->exists() || !c->isActiveContent()) continue;
                if ((dynamic_cast<Contents::IBomb*>(c) && c->destroyable()) ||
                    Session::ILevelGoal::PrototypeName(c) == "ColoredNodeBomb")
                    bombs.push_back(c);
            }
            ASSERT_EQ(bonus.FindPowerups(), bombs) << where;
            bombsSeen += bombs.size();
            for (int i = 0, n = 1 + static_cast<int>(next(3)); i < n; ++i) Change(w, next);
        }
    }
    EXPECT_GT(growingSeen, 10u);
    EXPECT_GT(bombsSeen, 10u);
}

}  // namespace
}  // namespace Kestrov::ContentsTests
