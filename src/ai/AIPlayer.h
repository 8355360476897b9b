#pragma once
// Automatic players: they make the moves of a running level by themselves, so a level can be played
// through unattended while it is designed, and the simulator can play it thousands of times.
//
// Contents
//   players / Create   one instance of every concrete player; the first that suits a session
//   Start              runs a player's Work on the session's rule (it stops with the rule)
//   StartFor           Create and Start; the catalogue's test run reaches it through its hook
//   ChooseSelector     asks the question dialog how to choose moves: best or random
//   Largest            the first element whose value beats every element before it
//   BrokenBeside       the cells beside a match that it breaks (stones, ice, sandwiches)
//   hooks              the player's random choices and an observer of the moves it makes
//
// A player acts only while the rule waits for the player (mode Wait), exactly where a person's input
// would act, and has no end of its own: it ends with the rule when the level ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "kit/int2.h"

namespace Kestrov::Session {
class SessionInfo;
}
namespace Kestrov::Field {
class Slot;
}

namespace Kestrov::AI {

class AIPlayer {
public:
    static constexpr const char* kQuestionTitle = "AI";
    static constexpr const char* kQuestion = "How to select the move?";
    static constexpr const char* kBestAnswer = "Best of avaliale";  // Answer 0.
    static constexpr const char* kRandomAnswer = "Randomly";        // Answer 1.
    static constexpr const char* kNotImplemented = "AI player is not implemented for this kind of levels";

    enum class Selection { None, Best, Random };

    virtual ~AIPlayer() = default;

    virtual bool IsSuitableFor(const Session::SessionInfo& session) const = 0;
    // The player's routine; see Start.
    virtual Engine::Routine Work(Session::SessionInfo& session) = 0;
    // A new player of the same class.
    virtual std::unique_ptr<AIPlayer> NewInstance() const = 0;

    // One instance of every concrete player, built on first use in this world and never changed.
    static const std::vector<std::unique_ptr<AIPlayer>>& players();
    // A new player of the first class that suits the session; null when none does.
    static std::unique_ptr<AIPlayer> Create(const Session::SessionInfo& session);
    // Starts the player's Work as a routine on the session's rule, which keeps the player alive until
    // the routine ends with the rule; false (nothing started) when the session has no rule.
    static bool Start(std::unique_ptr<AIPlayer> player, Session::SessionInfo& session);
    // Create, then `prepare` (may be empty) on the new player, then Start; false when no player suits.
    static bool StartFor(Session::SessionInfo& session, const std::function<void(AIPlayer&)>& prepare = {});
    // Makes the level catalogue's test run (LevelAssistant::RunAI) attach players through StartFor
    // to the current session.
    static void InstallCatalogueHook();

    // The first index whose value is strictly greater than every value before it (ties go to the
    // earlier element); none for an empty list.
    static std::optional<size_t> Largest(const std::vector<int>& values);
    // The active cells on the four straight sides of `cells` (and not among them) whose content a
    // match there breaks (ISlotContent::BreaksBesideMatches: the cell's block, else its chip, and
    // not already breaking); each once, in the order found.
    static std::vector<const Field::Slot*> BrokenBeside(const std::vector<Kit::int2>& cells);

    // Uniform choice of an index below `count` (count > 0) for the random selector and the tapped
    // cell of a group. Unset: the world's platform random source. The simulator gives each run a
    // generator of its own so the game's random stream does not depend on the player's choices.
    std::function<int(int count)> randomIndex;
    // Told of every move the player starts: the two cells of a swap, or the tapped cell twice.
    std::function<void(Kit::int2 from, Kit::int2 to)> onMove;
    // Per world: while it answers true the players make no move, as a person could not (a tutorial's
    // speech waits for its tap). Unset: never.
    static std::function<bool()>& holdMoves();
    // Told of every chain the chain player draws, its cells in drawing order.
    std::function<void(const std::vector<Kit::int2>& cells)> onChain;

protected:
    // How long a player that may make no move (a tutorial closed the field) waits before it looks again.
    static constexpr double kLookAgainSeconds = 0.25;
    // Steps 1 and 2 of every Work: asks the question dialog and waits for the answer. None when
    // there is no dialog or the answer is neither 0 nor 1.
    static Engine::Task<Selection> ChooseSelector();
    int RandomIndex(int count) const;
    static bool Held() {
        const auto& hold = holdMoves();
        return hold && hold();
    }
    // Checks for Engine::WaitFrameUntil on a rule (a `const Rules::LevelRule*`): it waits for a move
    // and nothing holds the player; it no longer waits for a move.
    static bool MayMove(const void* rule);
    static bool LeftWait(const void* rule);
    void ReportMove(Kit::int2 from, Kit::int2 to) const {
        if (onMove) onMove(from, to);
    }
    void ReportChain(const std::vector<Kit::int2>& cells) const {
        if (onChain) onChain(cells);
    }
};

}  // namespace Kestrov::AI
