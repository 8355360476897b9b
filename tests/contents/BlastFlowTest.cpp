// Blasts in play: one bomb setting off another, nothing falling while a blast or a mix runs, the
// field settling afterwards, and the bombs' colours and saved form.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "BombTestWorld.h"
#include "contents/BombBlast.h"
#include "contents/CrossBomb.h"
#include "contents/NodeGrayBomb.h"
#include "contents/RocketChip.h"
#include "contents/SimpleBomb.h"

namespace Kestrov::ContentsTests {
namespace {

using Field::HitReason;
using Kit::int2;
using Level::ItemColor;

// The picture lists its top row first, so with six rows the S is at (1, 1) and the V at (2, 2).
// The square around (1, 1) covers x 0 to 2 and y 0 to 2, which puts the vertical bomb in its
// corner. Cells 3 to 5 of column 2 lie above that square, so a hit there proves the second bomb
// went off.
TEST(BlastCascadeTest, AnAreaBombSetsOffAVerticalBombWhoseLineGoesOnInALaterWave) {
    BombTestWorld w;
    w.Draw({"RGBYR", "GBYRG", "BYRGB", "YRVBY", "RSGRG", "GBYRB"});
    // (1, 1) is the area bomb; the vertical bomb at (2, 2) is in its square.
    w.SetOff(1, 1);
    ASSERT_TRUE(w.RunUntilCalm());
    const HitRecord* square = w.FirstHitAt({2, 2});
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->reason, HitReason::BombExplosion);
    // The column above the square is reached only by the vertical bomb's own wave, later.
    for (int y : {3, 4, 5}) {
        const HitRecord* line = w.FirstHitAt({2, y});
        ASSERT_NE(line, nullptr) << y;
        EXPECT_EQ(line->reason, HitReason::BombExplosion);
        EXPECT_NE(line->wave, square->wave);
        EXPECT_GT(line->time, square->time);
    }
    // The line also goes down through the square's cells, which were already struck once.
    EXPECT_EQ(w.HitsAt({2, 0}), 2);
    EXPECT_EQ(w.HitsAt({3, 4}), 0) << "outside both blasts";
    // Two waves of BombExplosion in all.
    std::set<const Field::HitContext*> waves;
    // Waves are told apart by the address of their context, so one wave counts once however many
    // cells it hits. Hits with the reason Unknown are left out, as those come without a context.
    for (const HitRecord& h : *w.hits)
        if (h.reason == HitReason::BombExplosion) waves.insert(h.wave);
    EXPECT_EQ(waves.size(), 2u);
}

// Which slot each chip is in.
std::map<const Field::IChip*, const Field::Slot*> Places() {
    std::map<const Field::IChip*, const Field::Slot*> places;
    // A slot without a chip gets no entry, so a chip destroyed between two snapshots is simply
    // absent from the later one.
    for (Field::Slot* s : Field::Slot::all())
        if (Field::IChip* chip = s->chip()) places[chip] = s;
    return places;
}

struct LockCase {
    const char* name;
    std::vector<std::string> picture;
    int2 a, b;  // A mix of the chips at a and b, or (when b equals a) the bomb at a set off.
    const char* mix;
};

class GravityLockTest : public ::testing::TestWithParam<LockCase> {};

// Steps the world frame by frame and compares the chips' slots before and after each frame that
// starts locked. Gravity mode is set right after the blast starts, so the lock alone can hold the
// chips back.
TEST_P(GravityLockTest, NothingFallsWhileTheBlastRunsAndTheFieldSettlesAfterwards) {
    const LockCase& c = GetParam();
    BombTestWorld w;
    w.Draw(c.picture, true);
    // Taken before the first frame runs. The pictures have no holes, so the 6 x 6 field gives 36,
    // the number of chips that must be back at the end.
    const int cells = static_cast<int>(Field::Slot::all().size());
    Contents::RocketChip::SetAssessor({});
    if (c.a == c.b) {
        w.SetOff(c.a.x, c.a.y);
    } else {
        w.Mix(c.mix, c.a, c.b);
    }
    // The rule lets the chips fall at once; they must still wait for the blast.
    w.session->SetMode(Rules::PlayingMode::Gravity);
    // One frame runs before the loop first reads its condition, which gives the blast time to take
    // the lock or start destroying chips.
    w.world.Frame();
    int lockedFrames = 0;
    while (Field::ISlotContent::IsGravityLocked() || BombTestWorld::AnyDestroying()) {
        const auto before = Places();
        // Read before the frame runs, so the frame in which the lock ends is still checked. Frames
        // that start unlocked, while chips are still being destroyed, may move chips freely.
        const bool locked = Field::ISlotContent::IsGravityLocked();
        w.world.Frame();
        if (locked) {
            ++lockedFrames;
            // No chip changes its slot under the lock (chips pushed by a blast spring back to their
            // own centres; bombs spread into a cell replace what was there).
            for (const auto& [chip, slot] : Places()) {
                // Only a chip present in both snapshots can have hopped; one that first appears in
                // this frame has no earlier slot to compare.
                auto it = before.find(chip);
                if (it != before.end()) {
                    EXPECT_EQ(it->second, slot) << "a chip hopped under the lock";
                }
            }
        }
        ASSERT_LT(lockedFrames, 600) << "the lock never ended";
    }
    // Keeps the test from passing emptily: if the lock were never taken, no frame would have been
    // compared and no hop could be found.
    EXPECT_GT(lockedFrames, 3);
    EXPECT_GE(w.RunToRest(20), 0) << w.Picture();
    EXPECT_EQ(w.CountChips(), cells) << "every cell refilled\n" << w.Picture();
    EXPECT_FALSE(Field::ISlotContent::IsGravityLocked());
}

// Each row is the one above it shifted by one colour, so no two side neighbours, across or down,
// are alike and the field holds no ready match that could blur the result.
const std::vector<std::string> kField{"RGBYRG", "GBYRGB", "BYRGBY", "YRGBYR", "RGBYRG", "GBYRGB"};

// Works on its own copy, so kField stays as it is for the next case. The row is flipped because y
// counts from the bottom: in six rows, cell (2, 2) is picture[3][2].
std::vector<std::string> With(std::vector<std::string> picture,
                              std::initializer_list<std::pair<int2, char>> codes) {
    const int height = static_cast<int>(picture.size());
    for (auto [cell, code] : codes)
        picture[static_cast<size_t>(height - 1 - cell.y)][static_cast<size_t>(cell.x)] = code;
    return picture;
}

INSTANTIATE_TEST_SUITE_P(
    Blasts, GravityLockTest,
    ::testing::Values(
        LockCase{"AreaBomb", With(kField, {{{2, 2}, 'S'}}), {2, 2}, {2, 2}, ""},
        LockCase{"LineBomb", With(kField, {{{2, 2}, 'H'}}), {2, 2}, {2, 2}, ""},
        LockCase{"ColourBomb", With(kField, {{{2, 2}, 'C'}}), {2, 2}, {2, 2}, ""},
        LockCase{"Rocket", With(kField, {{{2, 2}, 'K'}}), {2, 2}, {2, 2}, ""},
        LockCase{"BigMix", With(kField, {{{2, 2}, 'S'}, {{3, 2}, 'S'}}), {3, 2}, {2, 2}, "BigExplosionMix"},
        LockCase{"ColourWithLine",
                 With(kField, {{{2, 2}, 'N'}, {{3, 2}, 'V'}}),
                 {3, 2},
                 {2, 2},
                 "IMixableChipMix"},
        LockCase{
            "TwoRockets", With(kField, {{{2, 2}, 'K'}, {{3, 2}, 'K'}}), {3, 2}, {2, 2}, "IMixableChipMix"}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return info.param.name; });

// Purple is not among the three session colours, so a bomb that comes out purple kept what it was
// given. Universal is no physical colour, so each bomb added with it must draw one.
TEST(BombColourTest, APhysicalColourIsKeptOtherwiseOneOfTheSessionColoursIsDrawn) {
    BombTestWorld w;
    w.Draw({"RGB", "GBY"}, false, ItemColor::Red, 3);
    auto* kept =
        dynamic_cast<Contents::SimpleBomb*>(w.field->Add("SimpleBomb", w.At(0, 0), ItemColor::Purple));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->color(), ItemColor::Purple);
    std::set<ItemColor> drawn;
    // With three equally likely colours, 30 draws miss one of them about once in 60,000 runs, so
    // the exact set can be expected.
    for (int i = 0; i < 30; ++i) {
        auto* bomb = dynamic_cast<Contents::CrossBomb*>(
            w.field->Add("HorizontalBomb", w.At(1, 0), ItemColor::Universal));
        ASSERT_NE(bomb, nullptr);
        drawn.insert(bomb->color());
    }
    EXPECT_EQ(drawn, (std::set<ItemColor>{ItemColor::Red, ItemColor::Green, ItemColor::Blue}));
}

// The colour passed to Draw goes into the level entries of the bombs. For the gray colour bomb it
// becomes the target colour, and its slot reports the same colour.
TEST(BombColourTest, TheLevelEntrysColourIsTakenAndTheGrayColourBombTargetsIt) {
    BombTestWorld w;
    w.Draw({"SnR"}, false, ItemColor::Blue);
    EXPECT_EQ(dynamic_cast<Field::IColored*>(w.At(0, 0)->chip())->color(), ItemColor::Blue);
    auto* gray = dynamic_cast<Contents::NodeGrayBomb*>(w.At(1, 0)->chip());
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->targetColor, ItemColor::Blue);
    EXPECT_EQ(w.At(1, 0)->color(), ItemColor::Blue);
}

// When read is false, expected is not looked at; those cases carry Unknown only to fill the field.
struct SavedCase {
    const char* name;
    const char* attribute;  // Null: no attribute.
    bool read;
    ItemColor expected;
};

class BombSavedFormTest : public ::testing::TestWithParam<SavedCase> {};

TEST_P(BombSavedFormTest, ReadsOnlyAColourTheGameKnows) {
    const SavedCase& c = GetParam();
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("SimpleBomb");
    if (c.attribute) element.append_attribute("color") = c.attribute;
    Level::SlotContent entry("SimpleBomb", Level::SlotContent::Type::Chip);
    // The parameter is added only for a usable colour, so its absence from the entry is how a
    // rejected value shows. The cases cover text that is no number, a number with a tail, a number
    // no colour has and one too large for a 32-bit int.
    Contents::BombBlast::DeserializeColor(element, entry);
    EXPECT_EQ(entry.HasParameter("color"), c.read);
    if (c.read) {
        EXPECT_EQ(entry.FindParameter("color")->ItemColor, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, BombSavedFormTest,
                         ::testing::Values(SavedCase{"Red", "0", true, ItemColor::Red},
                                           SavedCase{"Orange", "5", true, ItemColor::Orange},
                                           SavedCase{"Universal", "102", true, ItemColor::Universal},
                                           SavedCase{"Missing", nullptr, false, ItemColor::Unknown},
                                           SavedCase{"Empty", "", false, ItemColor::Unknown},
                                           SavedCase{"NotANumber", "red", false, ItemColor::Unknown},
                                           SavedCase{"Trailing", "3x", false, ItemColor::Unknown},
                                           SavedCase{"UndefinedNumber", "7", false, ItemColor::Unknown},
                                           SavedCase{"Huge", "99999999999999", false, ItemColor::Unknown}),
                         [](const ::testing::TestParamInfo<SavedCase>& info) { return info.param.name; });

// The parameterised tests are registered as Colours/BombSavedFormTest, so this plain test can use
// the same name without clashing with their fixture.
TEST(BombSavedFormTest, ColouredBombsWriteTheirColourNumberAndUncolouredOnesNothing) {
    BombTestWorld w;
    w.Draw({"SgKC"}, false, ItemColor::Yellow);
    pugi::xml_document document;
    for (int x = 0; x < 4; ++x) {
        pugi::xml_node element = document.append_child("c");
        w.At(x, 0)->chip()->Serialize(element);
    }
    std::vector<std::string> written;
    // pugixml returns an empty string for an attribute that does not exist, which is how the gray
    // bomb's missing colour reads here. The elements come in the order of x, so the list follows
    // the picture.
    for (pugi::xml_node element : document.children()) written.push_back(element.attribute("color").value());
    EXPECT_EQ(written, (std::vector<std::string>{"3", "", "3", "3"}));
}

}  // namespace
}  // namespace Kestrov::ContentsTests

namespace Kestrov::ContentsTests {
namespace {

struct PushCase {
    const char* name;
    char bomb;
    int direction;  // +1: chips are pushed away from the bomb; -1: pulled towards it.
};

class BlastPushTest : public ::testing::TestWithParam<PushCase> {};

// Projects the chip's impulse on the line from the bomb to the chip: positive means pushed away,
// negative pulled in. Only the sign is compared, so the strength of the push can change without
// touching this test.
TEST_P(BlastPushTest, ChipsBeyondTheBlastArePushedTheRightWay) {
    const PushCase& c = GetParam();
    BombTestWorld w;
    std::vector<std::string> picture{"RGBYRGB", "GBYRGBY", "BYRGBYR"};
    picture[1][1] = c.bomb;  // The bomb at (1, 1); the chip at (3, 1) lies outside its square.
    w.Draw(picture);
    Field::IChip* chip = w.At(3, 1)->chip();
    const Engine::Vector3 away = chip->gameObject()->position() - w.At(1, 1)->CenterPosition();
    w.SetOff(1, 1);
    float along = 0;
    // Stops at the first impulse that is not zero, before the chip springs back and the sign can
    // turn. If nothing pushes it in ten frames, along stays 0, which matches neither direction,
    // and the test fails.
    for (int frame = 0; frame < 10 && along == 0; ++frame) {
        w.world.Frame();
        along = chip->impuls.x * away.x + chip->impuls.y * away.y;
    }
    EXPECT_EQ(along > 0 ? 1 : (along < 0 ? -1 : 0), c.direction);
}

INSTANTIATE_TEST_SUITE_P(Blasts, BlastPushTest,
                         ::testing::Values(PushCase{"AreaBomb", 'S', +1}, PushCase{"GrayBomb", 'g', +1},
                                           PushCase{"RocketTakeOff", 'K', -1}),
                         [](const ::testing::TestParamInfo<PushCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Kestrov::ContentsTests
