#pragma once
// A headless world for the blockers under the swap rule: the field's contents with the blockers'
// default prototypes, the bombs and mixes, the real collection and gummy-bear goals, and a stone
// stand-in (a matchable chip filed as "StoneChip").
//
// Levels are drawn as pictures, top row first, one character per cell: R G B Y P O a plain chip of
// that colour, r g b y a stone stand-in of that colour, S a red area bomb, C a red colour bomb
// (ColoredNodeBomb), '.' an empty cell, ' ' a hole. What lies on a cell besides its chip is given as
// `extras` (cell -> content elements), multi-cell objects as `bigObjects` (origin -> name).

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "../rules/RuleTestWorld.h"
#include "contents/RegisterBombContents.h"
#include "field/HitContext.h"
#include "session/RegisterGoalContents.h"

namespace Kestrov::ContentsTests {

inline std::string Block(const std::string& name, int layer = 0, int color = -1) {
    std::string params;
    if (layer > 0) params += "<p name=\"layer\" value=\"" + std::to_string(layer) + "\"/>";
    if (color >= 0) params += "<p name=\"color\" value=\"0\" color=\"" + std::to_string(color) + "\"/>";
    return "<c name=\"" + name + "\" type=\"1\">" + params + "</c>";
}
inline std::string Modifier(const std::string& name, int layer = 0) {
    std::string params;
    if (layer > 0) params += "<p name=\"layer\" value=\"" + std::to_string(layer) + "\"/>";
    return "<c name=\"" + name + "\" type=\"2\">" + params + "</c>";
}

struct BlockerLevel {
    std::vector<std::string> rows;
    std::map<Kit::int2, std::string> extras;
    std::map<Kit::int2, std::string> bigObjects;
    std::string goals;
    bool generators = false;
    int moves = 20;
};

inline std::string BlockerDocument(const BlockerLevel& level) {
    const int height = static_cast<int>(level.rows.size());
    int width = 0;
    for (const auto& row : level.rows) width = std::max(width, static_cast<int>(row.size()));
    const std::string letters = "RGBYPO";
    std::string slots;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < static_cast<int>(level.rows[static_cast<size_t>(row)].size()); ++x) {
            const char c = level.rows[static_cast<size_t>(row)][static_cast<size_t>(x)];
            if (c == ' ') continue;
            const int y = height - 1 - row;
            slots += "<slot position=\"(" + std::to_string(x) + ", " + std::to_string(y) + ")\">";
            auto chip = [&slots](const char* name, size_t color) {
                slots += std::string("<c name=\"") + name +
                         "\" type=\"0\"><p name=\"color\" value=\"0\" color=\"" + std::to_string(color) +
                         "\"/></c>";
            };
            if (c == 'S') {
                chip("SimpleBomb", 0);
            } else if (c == 'C') {
                chip("ColoredNodeBomb", 0);
            } else if (std::islower(static_cast<unsigned char>(c))) {
                chip("StoneChip",
                     letters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c)))));
            } else if (c != '.') {
                chip("SimpleChip", letters.find(c));
            }
            if (auto it = level.extras.find({x, y}); it != level.extras.end()) slots += it->second;
            if (level.generators && row == 0) slots += "<c name=\"Generator\" type=\"2\"/>";
            slots += "</slot>";
        }
    std::string big;
    for (const auto& [origin, name] : level.bigObjects)
        big += "<bigObject position=\"" + origin.ToString() + "\"><c name=\"" + name + "\" type=\"" +
               (name == "Shell" ? "1" : "2") + "\"/></bigObject>";
    const std::string goals =
        level.goals.empty() ? "<goal type=\"CollectSimpleChip\"><param name=\"count\" value=\"1000\"/></goal>"
                            : level.goals;
    return "<level type=\"MatchThreeSwapRule\" bonus=\"\" number=\"1\" deep=\"0\" deepHeight=\"12\" "
           "color=\"4\" r_colors=\"0\" size=\"(" +
           std::to_string(width) + ", " + std::to_string(height) +
           ")\" star1=\"10\" star2=\"20\" star3=\"30\" moves=\"" + std::to_string(level.moves) +
           "\" path=\"\" physic=\"Straight\"><parameters/><goals>" + goals + "</goals><extensions/><slots>" +
           slots + "</slots><bigObjects>" + big + "</bigObjects></level>";
}

inline Level::LevelParameter TextValue(const char* name, const char* text) {
    Level::LevelParameter parameter(name);
    parameter.Text = text;
    return parameter;
}

class BlockerTestWorld : public RuleTests::RuleTestWorld {
public:
    BlockerTestWorld() {
        Contents::RegisterBombContents(*content);
        // A stone that a swap can line up: a plain chip filed under the stones' name.
        content->CreatePrototype("StoneChip", "StoneChip")->AddComponent<Contents::SimpleChip>();
        std::vector<Session::GoalPrototype> goals;
        for (const char* target : {"Ice", "LockBlock", "Sandwich", "Dirt", "Glass"})
            goals.push_back(
                {std::string("Collect") + target, "CollectionGoal", {TextValue("target", target)}});
        goals.push_back({"GummyBearGoal", "GummyBearGoal", {TextValue("gummyBear", "GummyBear")}});
        Session::RegisterGoalContents(*content, goals);
        Kit::Content::Initialize();
    }

    void BuildLevel(const BlockerLevel& level) { Build(BlockerDocument(level)); }
    void StartLevel(const BlockerLevel& level) { Start(BlockerDocument(level)); }

    Field::Slot* At(int x, int y) const { return Field::Slot::HasSlot(x, y); }
    template <class T>
    T* BlockAt(int x, int y) const {
        Field::Slot* slot = At(x, y);
        return slot ? dynamic_cast<T*>(slot->GetBlock()) : nullptr;
    }
    template <class T>
    T* ModifierAt(int x, int y) const {
        Field::Slot* slot = At(x, y);
        return slot ? slot->GetModifier<T>() : nullptr;
    }

    // One wave of the rule: every match now on the field is resolved (a new match date, hits, the
    // gathering), then the destructions run out. Nothing falls (the rule's cycle is not running).
    void MatchAll() {
        RunToEnd(rule->MatchSolutions(rule->FindSolutions()));
        ASSERT_TRUE(RunUntilCalm());
    }
    // A direct hit of one cell in a wave of its own, as a bomb's blast deals it; the points.
    int DirectHit(int x, int y) {
        session->matchDate += 1;
        Field::Slot* slot = At(x, y);
        EXPECT_NE(slot, nullptr);
        const int points =
            slot ? slot->Hit(Field::HitContext::Make(slot, Field::HitReason::BombExplosion)) : 0;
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
