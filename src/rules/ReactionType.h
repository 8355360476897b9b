#pragma once
// When a reaction is queued and what the rule engine does after it ran.

namespace Kestrov::Rules {

// Flags: a reaction of type Move runs once for every move spent, one of type Match once after
// every player action.
enum class ReactionType : int { Move = 1, Match = 2 };
constexpr bool SharesBit(ReactionType a, ReactionType b) {
    return (static_cast<int>(a) & static_cast<int>(b)) != 0;
}
constexpr ReactionType operator|(ReactionType a, ReactionType b) {
    return static_cast<ReactionType>(static_cast<int>(a) | static_cast<int>(b));
}

// Gravity: let the chips fall, then the next reactor. GravityAndRepeate: let them fall, then run
// this reaction again from its start. Complete: the next reactor at once (also the result of a
// routine that gives none).
enum class ReactionResult : int { Gravity = 0, GravityAndRepeate = 1, Complete = 2 };

}  // namespace Kestrov::Rules
