#pragma once
// A headless world for the special chips and the modifiers that act on chips, under the swap rule:
// the field's contents, bombs and mixes, the real special prototypes, the reactions between moves,
// and the collection (stones, lava, pearls, dynamite), flood and ingredients goals.
//
// Levels are drawn as in BlockerTestWorld.h (top row first; R G B Y P O plain chips, '.' empty,
// ' ' a hole); what else lies on a cell, special chips included, is given as `extras` with the
// helpers below.

#include <gtest/gtest.h>

#include <string>

#include "BlockerTestWorld.h"
#include "contents/RegisterBombContents.h"
#include "contents/RegisterExtraContents.h"
#include "rules/Reaction.h"

namespace Kestrov::ContentsTests {

// A chip element; `color` < 0 leaves "color" out.
inline std::string ChipOf(const std::string& name, int color = -1, const std::string& more = "") {
    std::string params = more;
    if (color >= 0) params += "<p name=\"color\" value=\"0\" color=\"" + std::to_string(color) + "\"/>";
    return "<c name=\"" + name + "\" type=\"0\">" + params + "</c>";
}
inline std::string IntParam(const std::string& name, int value) {
    return "<p name=\"" + name + "\" value=\"" + std::to_string(value) + "\"/>";
}
inline std::string DynamiteOf(int color, int layer) {
    return ChipOf("Dynamite", color, IntParam("layer", layer));
}
inline std::string RiverOf(Kit::Side side, bool boat = false) {
    return "<c name=\"River\" type=\"2\">" + IntParam("direction", static_cast<int>(side)) +
           (boat ? IntParam("boat", 1) : "") + "</c>";
}
inline std::string TeleportTo(Kit::int2 cell) {
    return "<c name=\"Teleport\" type=\"2\"><p name=\"target\" value=\"0\" coord=\"" + cell.ToString() +
           "\"/></c>";
}

class ExtraChipsWorld : public RuleTests::RuleTestWorld {
public:
    explicit ExtraChipsWorld(uint64_t seed = 11) : RuleTests::RuleTestWorld(seed) {
        Contents::RegisterBombContents(*content);
        Contents::RegisterExtraContents(*content);
        std::vector<Session::GoalPrototype> goals;
        for (const char* target : {"StoneChip", "LavaChip", "Pearl", "Dynamite", "Ice"})
            goals.push_back(
                {std::string("Collect") + target, "CollectionGoal", {TextValue("target", target)}});
        goals.push_back({"FloodGoal", "FloodGoal", {}});
        goals.push_back({"IngredientsGoal", "IngredientsGoal", {}});
        Session::RegisterGoalContents(*content, goals);
        Kit::Content::Initialize();
    }

    void BuildLevel(const BlockerLevel& level) { Build(BlockerDocument(level)); }
    void StartLevel(const BlockerLevel& level) { Start(BlockerDocument(level)); }
    Field::Slot* At(int x, int y) const { return Field::Slot::HasSlot(x, y); }
    template <class T>
    T* ChipAt(int x, int y) const {
        Field::Slot* slot = At(x, y);
        return slot ? dynamic_cast<T*>(slot->chip()) : nullptr;
    }
    template <class T>
    T* ModifierAt(int x, int y) const {
        Field::Slot* slot = At(x, y);
        return slot ? slot->GetModifier<T>() : nullptr;
    }
    // The prototype name of the chip in a cell, "" for none.
    std::string NameAt(int x, int y) const {
        Field::Slot* slot = At(x, y);
        return slot && slot->chip() ? slot->chip()->gameObject()->name() : "";
    }

    // The session's reaction of that kind (a fresh one of each registered kind that suits it).
    template <class T>
    std::shared_ptr<Rules::Reaction> ReactionOf() const {
        for (auto& reaction : Rules::Reaction::CreateSuitable())
            if (dynamic_cast<T*>(reaction.get())) return reaction;
        return nullptr;
    }
    // Runs one reaction to its end; its result.
    Rules::ReactionResult React(Rules::Reaction& reaction) {
        Rules::ReactionResult result = Rules::ReactionResult::Complete;
        auto run = [](Rules::Reaction& r, Rules::ReactionResult& out) -> Engine::Routine {
            out = co_await r.React();
        };
        RunToEnd(run(reaction, result));
        return result;
    }
    template <class T>
    Rules::ReactionResult React() {
        auto reaction = ReactionOf<T>();
        EXPECT_NE(reaction, nullptr);
        return reaction ? React(*reaction) : Rules::ReactionResult::Complete;
    }

    void MatchAll() {
        RunToEnd(rule->MatchSolutions(rule->FindSolutions()));
        ASSERT_TRUE(RunUntilCalm());
    }
    int DirectHit(int x, int y, Field::HitReason reason = Field::HitReason::BombExplosion) {
        session->matchDate += 1;
        Field::Slot* slot = At(x, y);
        EXPECT_NE(slot, nullptr);
        const int points = slot ? slot->Hit(Field::HitContext::Make(slot, reason)) : 0;
        EXPECT_TRUE(RunUntilCalm());
        return points;
    }
    bool RunUntilCalm(double limit = 10) {
        return world.RunUntil(
            [] {
                if (Field::ISlotContent::IsGravityLocked()) return false;
                for (Field::Slot* s : Field::Slot::all())
                    for (Field::ISlotContent* c : s->Content())
                        if (c->destroying()) return false;
                return true;
            },
            limit);
    }
    static int Live(const std::string& prototype) {
        return Kit::ILiveContent::Count<Field::ISlotContent>([&](Field::ISlotContent* c) {
            return !c->destroying() && Session::ILevelGoal::IsOfPrototype(c, prototype);
        });
    }
};

}  // namespace Kestrov::ContentsTests
