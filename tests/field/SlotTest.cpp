/*
 * Checks the links between slots and the chips and blocks in them, and the lookups that slots
 * offer: neighbours, interactive cells and the text picture of the field. Each test builds its own
 * world and loads a level before touching a slot. Moving a chip has to update both slots, both
 * chips and the scene parent together, and a chip left without a slot goes away within the next
 * frames.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "field/BigObjectHelper.h"
#include "field/FieldTestWorld.h"
#include "field/IBigBlock.h"

using namespace Kestrov;
using Field::Slot;
using FieldTests::FieldTestWorld;

namespace {

// A 2 x 2 block, or a shape that leaves out its origin.
class TestShell : public Field::IBigBlock {
    KESTROV_COMPONENT(TestShell)
public:
    // When false, the shape leaves out (0, 0), which Setup must refuse.
    bool centered = true;
    std::vector<Kit::int2> Shape() const override {
        if (centered) return Field::BigObjectHelper::DefaultShape();
        return {{1, 0}, {0, 1}, {1, 1}};
    }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

std::string EmptyField(int width, int height) {
    std::string slots;
    // The cells are written column by column and hold no content, so a block can be placed without
    // displacing chips.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\"/>";
    return FieldTests::LevelDocument(width, height, slots);
}

TEST(SlotTest, MovingAChipClearsItsOldSlotAndUnlinksTheDisplacedChip) {
    FieldTestWorld t;
    t.Load(FieldTests::FullFieldDocument(2, 2));
    Slot* from = t.At(0, 1);
    Slot* to = t.At(1, 1);
    Field::IChip* moving = from->chip();
    Field::IChip* displaced = to->chip();
    to->SetChip(moving);
    EXPECT_EQ(from->chip(), nullptr);
    EXPECT_EQ(to->chip(), moving);
    EXPECT_EQ(moving->slot.get(), to);
    EXPECT_EQ(displaced->slot.get(), nullptr);
    EXPECT_EQ(moving->gameObject()->parent(), to->gameObject());
    // The chip is now a child of the slot to its right, so staying put in the scene means an
    // offset of minus one cell, 0.7.
    EXPECT_NEAR(moving->Offset().x, -0.7f, 1e-5) << "it keeps its scene position, one cell to the left";
}

TEST(SlotTest, AChipLeftWithoutASlotRemovesItself) {
    FieldTestWorld t;
    t.Load(FieldTests::FullFieldDocument(2, 2));
    Field::IChip* displaced = t.At(1, 1)->chip();
    t.At(1, 1)->SetChip(t.At(0, 1)->chip());
    // The weak reference can still be asked once the chip is gone, when the plain pointer would
    // dangle.
    Engine::WeakRef<Field::IChip> ref(displaced);
    t.world.RunFrames(2);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST(SlotTest, ABigObjectCoversItsShapeAndNeedsItsOrigin) {
    FieldTestWorld t;
    t.content->CreatePrototype("TestShell")->AddComponent<TestShell>();
    Kit::Content::Initialize();
    t.Load(EmptyField(6, 6));
    auto* shell = Kit::Content::Emit<TestShell>("TestShell");
    shell->BigSetup(t.At(3, 4));
    std::vector<Kit::int2> cells;
    for (Slot* s : shell->GetSlots()) cells.push_back(s->position);
    // The shape's offsets are added to the cell (3, 4): (1, 1), for example, gives (4, 5).
    EXPECT_EQ(cells, (std::vector<Kit::int2>{{3, 4}, {4, 4}, {3, 5}, {4, 5}}));
    for (Kit::int2 cell : cells) EXPECT_EQ(Slot::HasSlot(cell)->GetBlock(), shell);

    auto* offCentre = Kit::Content::Emit<TestShell>("TestShell");
    offCentre->centered = false;
    std::vector<Slot*> slots;
    // The three cells of this shape exist around (0, 0), so the missing origin is the one reason
    // left to refuse it.
    auto result = Field::BigObjectHelper::Setup(t.At(0, 0), slots, offCentre);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), Field::BigObjectHelper::kNotCentered);

    auto* outside = Kit::Content::Emit<TestShell>("TestShell");
    slots.clear();
    // From the corner (5, 5) of a 6 x 6 field the shape reaches (6, 5), (5, 6) and (6, 6), which
    // have no slots.
    result = Field::BigObjectHelper::Setup(t.At(5, 5), slots, outside);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), Field::BigObjectHelper::kNoSlot);
}

TEST(SlotTest, InteractiveCellsAreEveryCellUnlessAListIsGiven) {
    FieldTestWorld t;
    t.Load(EmptyField(3, 3));
    EXPECT_TRUE(t.At(2, 2)->IsInteractive());
    // An empty list differs from no list: without a value every cell is interactive, with an empty
    // one none is.
    Slot::interactive() = std::vector<Kit::int2>{};
    EXPECT_FALSE(t.At(2, 2)->IsInteractive()) << "an empty list closes every cell";
    Slot::interactive() = std::vector<Kit::int2>{{1, 1}};
    EXPECT_TRUE(t.At(1, 1)->IsInteractive());
    EXPECT_FALSE(t.At(2, 2)->IsInteractive());
    Slot::InitializeAll();
    EXPECT_FALSE(Slot::interactive().has_value()) << "initialising the field resets the list";
}

TEST(SlotTest, NeighboursFollowTheEightSides) {
    FieldTestWorld t;
    t.Load(EmptyField(3, 3));
    Slot* centre = t.At(1, 1);
    EXPECT_EQ((*centre)[Kit::Side::TopRight], t.At(2, 2));
    EXPECT_EQ((*centre)[Kit::Side::BottomLeft], t.At(0, 0));
    EXPECT_EQ((*centre)[Kit::Side::Null], nullptr);
    EXPECT_EQ((*t.At(0, 0))[Kit::Side::Left], nullptr);
}

TEST(SlotTest, APictureShowsChipsHolesAndGenerators) {
    FieldTestWorld t;
    t.LoadFixture("column_hole.xml");
    std::string picture = t.Picture();
    // Rows top first: chips at (1, 5), (2, 5) and (1, 4); holes at (1, 2), (1, 3), (2, 0), (2, 1).
    for (size_t at : {1u, 2u, 5u}) {
        // A row takes four characters, three cells and a line break, so (1, 4) in the second row
        // is at 4 + 1 = 5. The letter may vary from chip to chip, so each is replaced by C before
        // the comparison.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(picture[at]))) << picture;
        picture[at] = 'C';
    }
    EXPECT_EQ(picture, ".CC\n.C.\n. .\n. .\n.. \n.. \n");
}

}  // namespace
