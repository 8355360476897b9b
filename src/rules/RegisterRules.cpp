/*
 * Builds the prototypes of the three playing rules and fills them from rows of named values.
 * RegisterRules creates all three in the content registry, with built-in rows standing in for
 * missing click and chain values, while the two Build functions put a single rule on an object the
 * caller already has. Value problems travel back as results and do not stop the building.
 */
#include "rules/RegisterRules.h"

#include "engine/GameObject.h"
#include "kit/Content.h"
#include "rules/MatchChainRule.h"
#include "rules/MatchClickRule.h"
#include "rules/MatchThreeSwapRule.h"

namespace Kestrov::Rules {

namespace {

// Sets both the number and the text; a row that needs only one of them passes 0 or an empty text
// for the other.
Level::LevelParameter Row(const char* name, float value, const char* text) {
    Level::LevelParameter parameter(name);
    parameter.Float = value;
    parameter.Text = text;
    return parameter;
}

}  // namespace

const std::vector<Level::LevelParameter>& ClickRuleDefaults() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The order of the combination rows matters: a group of 8 misses the row for 9 and goes on to
    // the row for 7, so larger minimums must stay above smaller ones.
    static const std::vector<Level::LevelParameter> rows = {
        // The music of its levels.
        Row("soundTrack", 0, "Taps"),
        // Which bomb a tapped group leaves, first fitting row wins: value = least members.
        Row("combination", 9, "NodeGrayBomb 0 0 upright RainbowBomb"),
        Row("combination", 7, "GrayBomb 1 1 upright SimpleBomb"),
        Row("combination", 5, "VerticalBomb 1 0 upright LineBombVertical"),
        Row("combination", 5, "HorizontalBomb 0 1 lying LineBombHorizontal"),
        // A tapped bomb beside a listed chip.
        Row("mix", 0, "GrayBomb GrayBomb BigExplosionMix"),
        Row("mix", 0, "GrayBomb HorizontalBomb CrossExplosionMix"),
        Row("mix", 0, "GrayBomb VerticalBomb CrossExplosionMix"),
        Row("mix", 0, "HorizontalBomb HorizontalBomb CrossExplosionMix"),
        Row("mix", 0, "HorizontalBomb VerticalBomb CrossExplosionMix"),
        Row("mix", 0, "VerticalBomb VerticalBomb CrossExplosionMix"),
        Row("mix", 0, "NodeGrayBomb NodeGrayBomb IMixableChipMix"),
        Row("mix", 0, "NodeGrayBomb GrayBomb IMixableChipMix"),
        Row("mix", 0, "NodeGrayBomb HorizontalBomb IMixableChipMix"),
        Row("mix", 0, "NodeGrayBomb VerticalBomb IMixableChipMix"),
        Row("scoreBonus", 10, "Mix||Mix"),
    };
    return rows;
}

const std::vector<Level::LevelParameter>& ChainRuleDefaults() {
    static const std::vector<Level::LevelParameter> rows = {
        Row("soundTrack", 0, "Taps"),
        Row("maxStackSize", 7, ""),
        // A released chain of this shape turns a random chip into the bomb: value = least cells.
        Row("combination", 6, "VerticalBomb 3 0 upright"),
        Row("combination", 6, "HorizontalBomb 0 3 lying"),
        Row("scoreBonus", 10, "LongLine1||Long line"),
        Row("scoreBonus", 20, "LongLine2||Long line x2"),
        Row("scoreBonus", 30, "LongLine3||Long line x3"),
        Row("line", 0.24f, "Chain"),
        Row("lineSmooth", 6, ""),
        Row("lineSmoothPower", 0.33f, ""),
        Row("bombEmittionEffect", 0, "CollectionEffect"),
    };
    return rows;
}

Engine::Result<void> RegisterRules(Kit::Content& registry,
                                   const std::vector<Level::LevelParameter>& swapRuleValues,
                                   const std::vector<Level::LevelParameter>& clickRuleValues,
                                   const std::vector<Level::LevelParameter>& chainRuleValues) {
    auto* swap = registry.CreatePrototype(MatchThreeSwapRule::kPrototypeName, "Rules")
                     ->AddComponent<MatchThreeSwapRule>();
    // The result is held back instead of returned here, so a problem in the swap rule's values
    // does not keep the click and chain prototypes from being made.
    auto swapRead = swap->ReadPrototypeValues(swapRuleValues);
    auto* click =
        registry.CreatePrototype(MatchClickRule::kPrototypeName, "Rules")->AddComponent<MatchClickRule>();
    // Only an empty list brings in the defaults. A list with a single row replaces them whole;
    // nothing is merged. The swap rule has no such fallback.
    auto clickRead =
        click->ReadPrototypeValues(clickRuleValues.empty() ? ClickRuleDefaults() : clickRuleValues);
    auto* chain =
        registry.CreatePrototype(MatchChainRule::kPrototypeName, "Rules")->AddComponent<MatchChainRule>();
    auto chainRead =
        chain->ReadPrototypeValues(chainRuleValues.empty() ? ChainRuleDefaults() : chainRuleValues);
    // Runs once all three prototypes are in the registry, also when one of the reads failed.
    Kit::Content::Initialize();
    // Only the first problem is reported, in the order swap, click, chain: if the swap and chain
    // values are both bad, the caller sees the swap rule's error.
    if (!swapRead) return swapRead;
    if (!clickRead) return clickRead;
    return chainRead;
}

Engine::Result<void> BuildSwapRulePrototype(Engine::GameObject& prototype,
                                            const std::vector<Level::LevelParameter>& values) {
    // The component is added before its values are read, so the object keeps the rule even when an
    // error is returned.
    return prototype.AddComponent<MatchThreeSwapRule>()->ReadPrototypeValues(values);
}

Engine::Result<void> BuildClickRulePrototype(Engine::GameObject& prototype,
                                             const std::vector<Level::LevelParameter>& values) {
    return prototype.AddComponent<MatchClickRule>()->ReadPrototypeValues(values);
}

}  // namespace Kestrov::Rules
