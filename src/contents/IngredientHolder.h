#pragma once
// The collecting cell of the ingredients goal: an ingredient standing on it is collected by the
// ingredient reaction between moves (and a blast reaching it there destroys it). Hits leave the
// holder itself untouched.

#include "field/ISlotModifier.h"
#include "field/SlotTag.h"
#include "level/SlotSettings.h"
#include "session/IGoalExclusive.h"
#include "session/IngredientsGoal.h"

namespace Kestrov::Contents {

class IngredientHolder : public Field::ISlotModifier, public Session::IGoalExclusive {
    KESTROV_COMPONENT(IngredientHolder)
public:
    bool IsCompatibleWithGoal(const Session::ILevelGoal* goal) const override {
        return dynamic_cast<const Session::IngredientsGoal*>(goal) != nullptr;
    }
    int Hit(const Field::HitContextPtr&) override { return 0; }
    void Serialize(pugi::xml_node) const override {}
    void Deserialize(pugi::xml_node, Level::SlotContent&) override {}
    // Its mark in the character view of a design, on the cells IsTagVisible accepts.
    static constexpr Field::SlotTag designTag{'h', 0x6D4C41, 6, "ingredients are collected here"};
    static bool IsTagVisible(const Level::SlotSettings& cell) { return cell.HasContent("IngredientHolder"); }
};

}  // namespace Kestrov::Contents
