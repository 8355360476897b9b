#pragma once
// A headless field world with the goal prototypes and stand-in contents for kinds the goals count
// (stones, life buoys, ingredients, gummy bears), and level documents with goals.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/FieldTestWorld.h"
#include "field/IColored.h"
#include "field/ISlotModifier.h"
#include "kit/ILiveContent.h"
#include "session/ILevelGoal.h"
#include "session/RegisterGoalContents.h"
#include "session/TargetCounter.h"

namespace Kestrov::GoalTests {

// A chip without colour, destroyed at once by a hit.
class PlainExtraChip : public Field::IChip, public Field::IDestroyable {
    KESTROV_COMPONENT(PlainExtraChip)
public:
    int destroyReward() const override { return 2; }
    Engine::Routine Destroying() override { co_return; }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

// A coloured special chip (the life buoy stand-in).
class ColoredExtraChip : public Field::IChip, public Field::IColored, public Field::IDestroyable {
    KESTROV_COMPONENT(ColoredExtraChip)
public:
    Level::ItemColor chipColor = Level::ItemColor::Blue;
    Level::ItemColor color() const override { return chipColor; }
    void SetColor(Level::ItemColor value) override { chipColor = value; }
    int destroyReward() const override { return 3; }
    Engine::Routine Destroying() override { co_return; }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

// A modifier that is never destroyed by hits (the gummy bear stand-in); freed by being killed.
class StandInModifier : public Field::ISlotModifier {
    KESTROV_COMPONENT(StandInModifier)
public:
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
};

inline Level::LevelParameter Value(const std::string& name, float value) {
    return Level::LevelParameter::WithValue(name, value);
}
inline Level::LevelParameter Text(const std::string& name, const std::string& text) {
    return Level::LevelParameter::WithText(name, text);
}

// The goal prototypes the tests use: the shipped names plus variants with collection effects.
inline std::vector<Session::GoalPrototype> TestGoalPrototypes() {
    return {
        {"CollectSimpleChip",
         "CollectionGoal",
         {Text("target", "SimpleChip"), Value("toDestroyAllTargets", 0)}},
        {"CollectStoneChip",
         "CollectionGoal",
         {Text("target", "StoneChip"), Value("toDestroyAllTargets", 1)}},
        {"CollectSimpleChipFlying",
         "CollectionGoal",
         {Text("target", "SimpleChip"), Text("collectionEffect", "FlyingIcon")}},
        {"ColorCollectionGoal", "ColorCollectionGoal", {}},
        {"ColorCollectionFlying", "ColorCollectionGoal", {Text("collectionEffect", "FlyingIcon")}},
        {"FloodGoal", "FloodGoal", {Text("sodaChip", "LifeBuoyChip")}},
        {"GummyBearGoal", "GummyBearGoal", {Text("gummyBear", "GummyBear")}},
        {"IngredientsGoal", "IngredientsGoal", {Text("ingredientChip", "IngredientChip")}},
        {"StarsGoal", "StarsGoal", {}},
        {"TimerGoal", "TimerGoal", {}},
    };
}

inline void RegisterStandIns(Kit::Content& content) {
    content.CreatePrototype("StoneChip")->AddComponent<PlainExtraChip>();
    content.CreatePrototype("IngredientChip")->AddComponent<PlainExtraChip>();
    content.CreatePrototype("LifeBuoyChip")->AddComponent<ColoredExtraChip>();
    // The field's own gummy bear when the field registers one; a stand-in otherwise.
    if (!Kit::Content::GetPrototype("GummyBear")) content.CreatePrototype("GummyBear")->AddComponent<StandInModifier>();
    Session::RegisterGoalContents(content, TestGoalPrototypes());
}

// A level document with goals: `goals` are "goal" elements, `slots` "slot" elements.
inline std::string GoalDocument(int width, int height, const std::string& goals, const std::string& slots,
                                const std::string& attributes = "") {
    return "<level type=\"\" bonus=\"\" number=\"3\" deep=\"0\" deepHeight=\"12\" color=\"4\" r_colors=\"0\" "
           "size=\"(" +
           std::to_string(width) + ", " + std::to_string(height) +
           ")\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"20\" path=\"\" " + attributes +
           "><parameters/><goals>" + goals + "</goals><extensions/><slots>" + slots + "</slots></level>";
}

inline std::string Cell(int x, int y, const std::string& contents) {
    return "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">" + contents +
           "</slot>";
}
inline std::string Chip(const std::string& name, int color = 0) {
    return "<c name=\"" + name + "\" type=\"0\"><p name=\"color\" value=\"0\" color=\"" +
           std::to_string(color) + "\"/></c>";
}
inline std::string Goal(const std::string& type, const std::string& params = "") {
    return "<goal type=\"" + type + "\">" + params + "</goal>";
}
inline std::string Param(const std::string& name, int value) {
    return "<param name=\"" + name + "\" value=\"" + std::to_string(value) + "\"/>";
}

class GoalTestWorld : public FieldTests::FieldTestWorld {
public:
    GoalTestWorld() { RegisterStandIns(*content); }

    // Loads the document; the session emits its goals when it bakes.
    void LoadWithGoals(const std::string& document) {
        Load(document);
        ASSERT_EQ(session->GetGoals().size(), session->design().goals.size()) << "every goal entry is live";
    }
    static std::vector<Session::ILevelGoal*> Goals() {
        return Kit::ILiveContent::GetAll<Session::ILevelGoal>();
    }
    template <class T>
    static T* GoalOf() {
        auto list = Kit::ILiveContent::GetAll<T>();
        return list.empty() ? nullptr : list.front();
    }
    // Destroys the content of the slot's chip (or the given content) and runs until it is gone.
    void Destroy(Field::ISlotContent* content) {
        ASSERT_NE(content, nullptr);
        Engine::WeakRef<Field::ISlotContent> ref(content);
        content->StartDestroying();
        ASSERT_TRUE(world.RunUntil([&] { return !ref.get() || !ref->exists(); }, 5));
    }
    void DestroyChipAt(int x, int y) {
        Field::Slot* slot = At(x, y);
        ASSERT_NE(slot, nullptr);
        Destroy(slot->chip());
    }
    // The goal's counters as a panel makes them.
    static std::vector<Session::TargetCounter*> Subscribe(Session::ILevelGoal* goal) {
        auto made = goal->GetCurrentCounters(*Session::SessionInfo::current());
        for (auto* c : made) goal->SubsribeToUpdate(c);
        goal->ForceUpdateCounters();
        return made;
    }
};

}  // namespace Kestrov::GoalTests
