// Bombs and mixes over blockers: a blast hits blocks directly (ice breaks, a sandwich and glass lose
// a layer, the undead blocker and dirt stay), and the chips a colour bomb destroys, which carry the
// reason Matching, break the ice and sandwiches beside them as a match would.

#include <gtest/gtest.h>

#include "BlockerTestWorld.h"
#include "contents/Dirt.h"
#include "contents/Glass.h"
#include "contents/IBomb.h"
#include "contents/IChipMix.h"
#include "contents/Ice.h"
#include "contents/Sandwich.h"
#include "contents/UndeadBlocker.h"

namespace Kestrov::ContentsTests {
namespace {

using Kit::int2;

// What is left on each blocker cell after the blast: -1 gone, else the layers (0 for a block
// without layers that stays).
struct Remains {
    int2 cell;
    int left;
};

int LeftAt(BlockerTestWorld& w, int2 cell) {
    Field::Slot* slot = w.At(cell.x, cell.y);
    Field::ISlotContent* blocker = slot->GetBlock();
    if (!blocker)
        blocker = slot->GetModifier([](Field::ISlotModifier* m) { return m->layered() != nullptr; });
    if (!blocker || blocker->destroying()) return -1;
    return blocker->layered() ? blocker->layered()->layer() : 0;
}

void ExpectRemains(BlockerTestWorld& w, const std::vector<Remains>& expected) {
    for (const Remains& r : expected)
        EXPECT_EQ(LeftAt(w, r.cell), r.left) << "at " << r.cell << "\n" << w.Picture();
}

BlockerLevel SquareOfBlockers(const std::string& centre) {
    // A 3 x 3 square with the bomb in the middle and a blocker on every other cell of the square.
    return {{"GBG", "Y" + centre + "Y", "..G"},
            {{{0, 2}, Block("Ice")},
             {{1, 2}, Block("Sandwich", 2)},
             {{2, 2}, Block("UndeadBlocker")},
             {{0, 1}, Modifier("Dirt", 1)},
             {{2, 1}, Modifier("Glass", 2)},
             {{0, 0}, Block("LockBlock", 3, 1)}}};
}

TEST(BlockerBombTest, AnAreaBlastHitsEveryBlockerOfItsSquareDirectly) {
    BlockerTestWorld w;
    w.BuildLevel(SquareOfBlockers("S"));
    w.session->matchDate += 1;
    dynamic_cast<Contents::IBomb*>(w.At(1, 1)->chip())->Explode();
    ASSERT_TRUE(w.RunUntilCalm());
    ExpectRemains(w, {{{0, 2}, -1}, {{1, 2}, 1}, {{2, 2}, 0}, {{0, 1}, 1}, {{2, 1}, 1}, {{0, 0}, 2}});
}

TEST(BlockerBombTest, AMixOfTwoAreaBombsHitsTheBlockersAroundIt) {
    BlockerTestWorld w;
    w.BuildLevel({{"GBGBG", "YRGBY", "BGSSB", "YRBGY", "GBGBG"},
                  {{{2, 3}, Block("Ice")}, {{4, 2}, Modifier("Glass", 1)}, {{0, 0}, Block("Sandwich", 3)}}});
    Field::Slot* a = w.At(2, 2);
    Field::Slot* b = w.At(3, 2);
    Field::IChip* chipA = a->chip();
    Field::IChip* chipB = b->chip();
    auto* mix = Kit::Content::Emit<Contents::IChipMix>("BigExplosionMix");
    ASSERT_NE(mix, nullptr);
    mix->gameObject()->SetPosition(chipB->gameObject()->position());
    // As the swap rule starts a mix: a new wave, the mix prepared and set going, the chips gone.
    w.session->matchDate += 1;
    mix->Prepare(chipA, chipB);
    mix->Activate();
    a->DetachContent(chipA);
    b->DetachContent(chipB);
    chipA->Hide();
    chipB->Hide();
    ASSERT_TRUE(w.RunUntilCalm());
    // Rings of distance 1 and 2 around (3, 2): the ice and the glass lie in them, the sandwich in
    // the corner is three cells away.
    ExpectRemains(w, {{{2, 3}, -1}, {{4, 2}, -1}, {{0, 0}, 3}});
}

TEST(BlockerBombTest, ChipsAColourBombDestroysBreakTheIceAndSandwichesBesideThem) {
    BlockerTestWorld w;
    // The red colour bomb at (3, 0) hits every red cell with the reason Matching; the red chips at
    // (0, 1) and (2, 1) are beside the sandwich at (1, 1), the red chip at (0, 1) below the ice.
    w.BuildLevel({{"GBGB", "R.RG", "BGYC"}, {{{1, 1}, Block("Sandwich", 3)}, {{0, 2}, Block("Ice")}}});
    w.session->matchDate += 1;
    dynamic_cast<Contents::IBomb*>(w.At(3, 0)->chip())->Explode();
    ASSERT_TRUE(w.RunUntilCalm());
    ExpectRemains(w, {{{1, 1}, 1}, {{0, 2}, -1}});
}

}  // namespace
}  // namespace Kestrov::ContentsTests
