// Chip mixes: the square of two area bombs, the lines of line bombs, colour bombs and rockets
// handing over to their own mixing, priorities, and the gravity lock while a mix runs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "BombTestWorld.h"
#include "contents/BigExplosionMix.h"
#include "contents/CrossBomb.h"
#include "contents/IMixableChipMix.h"
#include "contents/NodeBomb.h"
#include "contents/RocketChip.h"
#include "contents/SimpleBomb.h"
#include "engine/Log.h"

namespace Kestrov::ContentsTests {
namespace {

using Field::HitReason;
using Kit::int2;
using Level::ItemColor;

int Distance(int2 a, int2 b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

const std::vector<std::string> kSevenBySeven{"RGBYRGB", "GBYRGBY", "BYRGBYR", "YRGSSRG",
                                             "RGBYRGB", "GBYRGBY", "BYRGBYR"};

TEST(BigExplosionMixTest, TwoAreaBombsHitTheFiveByFiveSquareInTwoRingsATenthApart) {
    BombTestWorld w;
    w.Draw(kSevenBySeven);
    // The player drags (4, 3) onto (3, 3): the mix stands at the second chip's cell.
    auto mix = w.Mix("BigExplosionMix", {4, 3}, {3, 3});
    ASSERT_TRUE(mix.get());
    ASSERT_TRUE(w.RunUntilCalm());
    EXPECT_FALSE(mix.get()) << "the mix removes itself";

    std::map<int, std::set<std::pair<int, int>>> rings;
    std::map<int, double> ringTime;
    for (const HitRecord& h : *w.hits) {
        if (h.reason != HitReason::BombExplosion) continue;
        const int d = Distance(h.cell, {3, 3});
        rings[d].insert({h.cell.x, h.cell.y});
        auto [it, fresh] = ringTime.emplace(d, h.time);
        if (!fresh) {
            EXPECT_NEAR(h.time, it->second, 1e-9);
        }
    }
    ASSERT_EQ(rings.size(), 2u) << "rings 1 and 2 only, nothing at distance 3 or at the centre";
    EXPECT_EQ(rings[1].size(), 8u);
    EXPECT_EQ(rings[2].size(), 16u);
    EXPECT_GE(ringTime[2] - ringTime[1], 0.1 - 1e-9);
    EXPECT_LE(ringTime[2] - ringTime[1], 0.1 + 1.0 / 60 + 1e-9);
    // The two swapped cells also took the swap's own Matching hit (after the first ring, which
    // lands as the mix is activated).
    EXPECT_EQ(w.hits->front().reason, HitReason::BombExplosion);
    int swapHits = 0;
    for (const HitRecord& h : *w.hits) swapHits += h.reason == HitReason::Matching;
    EXPECT_EQ(swapHits, 2);
    // The total of the two bombs (3 + 3) shown at the centre at scale 2, in the first chip's colour.
    ASSERT_FALSE(w.popups.empty());
    const Popup& total = w.popups.back();
    EXPECT_EQ(total.cell, int2(3, 3));
    EXPECT_EQ(total.score, 6);
    EXPECT_EQ(total.scale, 2);
    EXPECT_EQ(total.color, ItemColor::Red);
    // 23 plain chips destroyed, one point each (the first chip's cell in ring 1 is empty by then).
    EXPECT_EQ(w.session->score, 23);
}

struct LineMixCase {
    const char* name;
    const char* mix;
    char first, second;
    // Cells hit by BombExplosion, relative to the mix cell (3, 3) of a 7 x 7 field.
    int expectedHits;
    int width;  // Lines of this width (1 + 2 x offset).
};

class CrossExplosionMixTest : public ::testing::TestWithParam<LineMixCase> {};

TEST_P(CrossExplosionMixTest, LinesFromTheSecondChipAcrossTheWholeWindow) {
    const LineMixCase& c = GetParam();
    BombTestWorld w;
    auto picture = kSevenBySeven;
    picture[3][3] = c.second;  // Row 3 from the top is y = 3.
    picture[3][4] = c.first;
    w.Draw(picture);
    w.Mix(c.mix, {4, 3}, {3, 3});
    ASSERT_TRUE(w.RunUntilCalm());
    std::set<std::pair<int, int>> cells;
    for (const HitRecord& h : *w.hits) {
        if (h.reason != HitReason::BombExplosion) continue;
        EXPECT_TRUE(cells.insert({h.cell.x, h.cell.y}).second) << "each cell once: " << h.cell;
        const int half = c.width / 2;
        EXPECT_TRUE(std::abs(h.cell.x - 3) <= half || std::abs(h.cell.y - 3) <= half) << h.cell;
    }
    EXPECT_EQ(static_cast<int>(cells.size()), c.expectedHits);
}

INSTANTIATE_TEST_SUITE_P(Mixes, CrossExplosionMixTest,
                         ::testing::Values(
                             // A plus of single lines: 6 cells in the row and 6 in the column.
                             LineMixCase{"HorizontalWithVertical", "CrossExplosionMix", 'H', 'V', 12, 1},
                             // Four strips three cells wide and three long, sharing the corners of the centre
                             // square; the centre's own step (k = 0) is not struck.
                             LineMixCase{"AreaWithLine", "WideCrossExplosionMix", 'S', 'H', 4 * 9 - 4, 3}),
                         [](const ::testing::TestParamInfo<LineMixCase>& info) { return info.param.name; });

TEST(IMixableChipMixTest, AColourBombWithALineBombTurnsTheColourIntoLineBombsThatGoOff) {
    BombTestWorld w;
    // Red plain chips at (0, 4), (2, 2), (4, 0); the line bomb is red.
    w.Draw({"RGBYG", "GBYGB", "BYRHN", "YGBGY", "GBYGR"});
    int converted = 0;
    std::vector<int2> convertedAt;
    Engine::ScopedConnection watch =
        Level::Project::onSlotContentPrepareToDestroy().Connect([&](Field::ISlotContent* c) {
            // A plain chip replaced by a spread bomb is hidden through the field's add.
            if (dynamic_cast<Contents::SimpleChip*>(c) && c->slot.get() && !c->destroying()) {
                ++converted;
                convertedAt.push_back(c->slot->position);
            }
        });
    w.Mix("IMixableChipMix", {3, 2}, {4, 2});
    w.world.RunUntil([&] { return converted == 3; }, 3);
    ASSERT_EQ(converted, 3) << w.Picture();
    for (int2 cell : convertedAt) {
        auto* bomb = dynamic_cast<Contents::CrossBomb*>(w.At(cell.x, cell.y)->chip());
        ASSERT_NE(bomb, nullptr) << cell;
        EXPECT_EQ(bomb->color(), ItemColor::Red);
        EXPECT_EQ(bomb->gameObject()->name(), "HorizontalBomb");
    }
    ASSERT_TRUE(w.RunUntilCalm());
    // Each converted bomb cleared its row: rows 0, 2 and 4 are struck across.
    for (int y : {0, 2, 4})
        for (int x = 0; x < 5; ++x) EXPECT_GE(w.HitsAt({x, y}), 1) << "(" << x << ", " << y << ")";
    for (int y : {1, 3})
        for (int x = 0; x < 5; ++x) EXPECT_EQ(w.HitsAt({x, y}), 0) << "(" << x << ", " << y << ")";
}

TEST(IMixableChipMixTest, TheSpreadBombsGoOffAThirdOfASecondAfterTheyAppear) {
    BombTestWorld w;
    w.Draw({"GGG", "GRG", "GHN"});
    double appeared = -1;
    Engine::ScopedConnection watch =
        Level::Project::onSlotContentPrepareToDestroy().Connect([&](Field::ISlotContent* c) {
            if (dynamic_cast<Contents::SimpleChip*>(c) && appeared < 0)
                appeared = w.world.clock().time() - *w.probeStart;
        });
    w.Mix("IMixableChipMix", {1, 0}, {2, 0});
    ASSERT_TRUE(w.RunUntilCalm());
    ASSERT_GE(appeared, 0);
    double blast = -1;
    for (const HitRecord& h : *w.hits)
        if (h.reason == HitReason::BombExplosion) {
            blast = h.time;
            break;
        }
    // 0.3 s, then the destruction's first frame and 0.05 s before the line starts.
    EXPECT_GE(blast - appeared, 0.3 + 0.05 - 1e-9);
    EXPECT_LE(blast - appeared, 0.3 + 0.05 + 4.0 / 60);
}

TEST(IMixableChipMixTest, TwoColourBombsStrikeEveryDestroyableContent) {
    BombTestWorld w;
    w.Draw({"RGB#", "GNNY", "BYRG"});
    w.Mix("IMixableChipMix", {1, 1}, {2, 1});
    ASSERT_TRUE(w.RunUntilCalm());
    std::set<std::pair<int, int>> struck;
    for (const HitRecord& h : *w.hits)
        if (h.reason == HitReason::Matching && h.wave != w.hits->front().wave)
            struck.insert({h.cell.x, h.cell.y});
    // Everything but the two bomb cells and the block (not destroyable; its probe is not reached).
    EXPECT_EQ(struck.size(), 12u - 2 - 1);
    EXPECT_EQ(w.session->score, 9);
}

TEST(IMixableChipMixTest, TwoRocketsSendFourStrikesToTheFourBestCells) {
    BombTestWorld w;
    w.Draw({"RGBYR", "GBYRG", "BYKKB", "YRGBY", "RGBYR"});
    const std::set<std::pair<int, int>> best{{0, 0}, {4, 4}, {0, 4}, {2, 0}};
    Contents::RocketChip::SetAssessor([&](Field::Slot* s) { return best.count({s->x(), s->y()}) ? 10 : 1; });
    w.Mix("IMixableChipMix", {2, 2}, {3, 2});
    EXPECT_EQ(Contents::RocketChip::stack().size(), 4u);
    ASSERT_TRUE(w.RunUntilCalm());
    std::set<std::pair<int, int>> struck;
    for (const HitRecord& h : *w.hits)
        if (h.reason == HitReason::Matching && h.wave != w.hits->front().wave)
            struck.insert({h.cell.x, h.cell.y});
    EXPECT_EQ(struck, best);
    EXPECT_TRUE(Contents::RocketChip::stack().empty());
    EXPECT_EQ(w.session->score, 4);
}

TEST(IMixableChipMixTest, ARocketWithAnAreaBombTurnsItsOneTargetIntoAnAreaBomb) {
    BombTestWorld w;
    w.Draw({"RGBYR", "GBYRG", "BYKSB", "YRGBY", "RGBYR"});
    Contents::RocketChip::SetAssessor([](Field::Slot* s) { return s->position == int2{0, 0} ? 10 : 1; });
    w.Mix("IMixableChipMix", {2, 2}, {3, 2});
    ASSERT_TRUE(w.RunUntilCalm());
    // The area bomb made at (0, 0) went off: its corner square was hit by BombExplosion.
    for (int2 cell : {int2{1, 0}, int2{1, 1}, int2{0, 1}}) {
        const HitRecord* h = w.FirstHitAt(cell);
        ASSERT_NE(h, nullptr) << cell;
        EXPECT_EQ(h->reason, HitReason::BombExplosion);
    }
}

TEST(IMixableChipMixTest, TheHigherPriorityRunsAndOnEqualPriorityTheSecondChip) {
    BombTestWorld w;
    w.Draw({"NKS"});
    auto* node = dynamic_cast<Contents::NodeBomb*>(w.At(0, 0)->chip());
    auto* rocket = dynamic_cast<Contents::RocketChip*>(w.At(1, 0)->chip());
    Field::IChip* area = w.At(2, 0)->chip();
    ASSERT_TRUE(node && rocket && area);
    using Contents::IMixableChipMix;
    using Choice = std::pair<Field::IChip*, Field::IChip*>;  // Runner, partner.
    node->mixingPriority = 2;
    rocket->mixingPriority = 5;
    EXPECT_EQ(IMixableChipMix::Choose(node, rocket), Choice(rocket, node));
    EXPECT_EQ(IMixableChipMix::Choose(rocket, node), Choice(rocket, node));
    rocket->mixingPriority = 2;
    EXPECT_EQ(IMixableChipMix::Choose(node, rocket), Choice(rocket, node));
    EXPECT_EQ(IMixableChipMix::Choose(rocket, node), Choice(node, rocket));
    // Only one of the two has its own logic: it runs, whichever place it has.
    EXPECT_EQ(IMixableChipMix::Choose(area, node), Choice(node, area));
    EXPECT_EQ(IMixableChipMix::Choose(node, area), Choice(node, area));
}

TEST(IMixableChipMixTest, TwoChipsWithoutMixingLogicAreABrokenTableAndTheMixDoesNothing) {
    BombTestWorld w;
    w.Draw({"SSR"});
    std::vector<std::string> errors;
    auto* mix = Kit::Content::Emit<Contents::IMixableChipMix>("IMixableChipMix");
    ASSERT_NE(mix, nullptr);
    mix->Prepare(w.At(0, 0)->chip(), w.At(1, 0)->chip());
    EXPECT_EQ(mix->error, Contents::IMixableChipMix::kNoMixable);
    Engine::WeakRef<Contents::IMixableChipMix> live(mix);
    mix->Activate();
    w.world.RunFrames(2);
    EXPECT_FALSE(live.get()) << "the mix ends at once";
    EXPECT_FALSE(Field::ISlotContent::IsGravityLocked());
    EXPECT_NE(w.At(0, 0)->chip(), nullptr);
}

}  // namespace
}  // namespace Kestrov::ContentsTests
