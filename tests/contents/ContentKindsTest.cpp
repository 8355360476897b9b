/*
 * Compares the quick ways of asking a slot content what it is with plain `dynamic_cast`, which
 * serves as the reference. Each prototype in the world is put to the same questions as two copies
 * emitted from it, and the answers must be the same pointers, null included. Counters at the end
 * make sure that the special kinds really occurred among the prototypes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExtraChipsWorld.h"
#include "contents/IBomb.h"
#include "contents/LavaChip.h"
#include "contents/RocketChip.h"
#include "field/IBlock.h"
#include "field/IChip.h"
#include "field/IColorTinted.h"
#include "field/IColored.h"
#include "field/IDestroyable.h"
#include "field/ILayered.h"
#include "field/ISlotContent.h"
#include "kit/Content.h"

using namespace Kestrov;

namespace {

// Every content prototype and two copies of each answer the kind and interface questions of the
// field (the remembered casts, `As`, the components of its object) exactly as `dynamic_cast` does.
TEST(ContentKinds, EveryContentAndItsCopiesAnswerKindQuestionsAsDynamicCastDoes) {
    ContentsTests::ExtraChipsWorld t;
    const std::vector<Field::ISlotContent*> prototypes =
        Kit::Content::GetPrototypeList<Field::ISlotContent>();
    // An empty or short list would let the loops below pass while checking next to nothing.
    ASSERT_GT(prototypes.size(), 20u);
    int rockets = 0, lavas = 0, bombs = 0, layered = 0;
    for (Field::ISlotContent* prototype : prototypes) {
        std::vector<Field::ISlotContent*> contents{prototype};
        // A copy must answer with pointers into itself; one still remembering its prototype's
        // address would fail the comparisons.
        for (int copy = 0; copy < 2; ++copy)
            contents.push_back(Kit::Content::Emit<Field::ISlotContent>(prototype));
        for (Field::ISlotContent* content : contents) {
            ASSERT_NE(content, nullptr) << prototype->gameObject()->name();
            const std::string& name = content->gameObject()->name();
            EXPECT_EQ(content->layered(), dynamic_cast<Field::ILayered*>(content)) << name;
            EXPECT_EQ(content->destroyable(), dynamic_cast<Field::IDestroyable*>(content)) << name;
            EXPECT_EQ(content->colored(), dynamic_cast<Field::IColored*>(content)) << name;
            EXPECT_EQ(content->As<Field::IChip>(), dynamic_cast<Field::IChip*>(content)) << name;
            EXPECT_EQ(content->As<Field::IBlock>(), dynamic_cast<Field::IBlock*>(content)) << name;
            EXPECT_EQ(content->As<Contents::IBomb>(), dynamic_cast<Contents::IBomb*>(content)) << name;
            EXPECT_EQ(content->As<Contents::LavaChip>(), dynamic_cast<Contents::LavaChip*>(content)) << name;
            EXPECT_EQ(content->As<Contents::RocketChip>(), dynamic_cast<Contents::RocketChip*>(content))
                << name;
            Engine::GameObject* object = content->gameObject();
            // Asks the object instead of the content, so for an uncolored content no other
            // component there may answer as `IColored`.
            EXPECT_EQ(object->GetComponent<Field::IColored>(), dynamic_cast<Field::IColored*>(content))
                << name;
            EXPECT_EQ(object->GetComponent<Field::ISlotContent>(), content) << name;
            std::vector<Field::IColorTinted*> expected;
            // Depth-first walk with an explicit stack, listing an object's own components before
            // those of its children.
            std::vector<Engine::GameObject*> stack{object};
            while (!stack.empty()) {
                Engine::GameObject* o = stack.back();
                stack.pop_back();
                for (const auto& c : o->components())
                    if (auto* tinted = dynamic_cast<Field::IColorTinted*>(c.get()))
                        expected.push_back(tinted);
                // Pushed last to first, so that child 0 is popped first: children 0, 1, 2 go on as
                // 2, 1, 0. The test before the decrement keeps the unsigned index valid and skips
                // childless objects.
                for (size_t i = o->childCount(); i-- > 0;) stack.push_back(o->GetChild(i));
            }
            // The search must give the same order as the walk, not just the same components.
            EXPECT_EQ(object->GetComponentsInChildren<Field::IColorTinted>(true), expected) << name;
        }
        // Counted on the prototype alone, so copies do not inflate the totals.
        rockets += prototype->As<Contents::RocketChip>() != nullptr;
        lavas += prototype->As<Contents::LavaChip>() != nullptr;
        bombs += prototype->As<Contents::IBomb>() != nullptr;
        layered += prototype->layered() != nullptr;
    }
    // If a kind were absent, both sides would answer null everywhere and the comparisons would
    // prove nothing about it.
    EXPECT_GT(rockets, 0);
    EXPECT_GT(lavas, 0);
    EXPECT_GT(bombs, 3);
    EXPECT_GT(layered, 0);
}

}  // namespace
