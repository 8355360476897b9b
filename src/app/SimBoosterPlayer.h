#pragma once
// The simulator's hand on the in-play boosters. With `kestrov sim --use-boosters` the automatic
// player follows one simple policy: once per run, when the rule begins to wait for a move with
// three moves or fewer left and the goals not yet reached, it takes the firework and taps a cell of
// the colour most cells of the active window hold (the first such cell in the field's order). A
// replay makes the recorded uses instead, at the same moments. Every use is told to `onUse`.

#include <functional>
#include <vector>

#include "app/SimRunResult.h"
#include "engine/Event.h"
#include "engine/Routine.h"

namespace Kestrov::Session {
class SessionInfo;
}

namespace Kestrov::App {

class SimBoosterPlayer {
public:
    static constexpr int kFireworkMovesLeft = 3;
    static constexpr const char* kFirework = "FireworkBooster";
    static constexpr double kTapWait = 10;  // Game seconds to wait for the booster to ask for its cell.

    // Follows the policy (no `replay`) or the booster uses of `replay` for the current session.
    explicit SimBoosterPlayer(const std::vector<SimMove>* replay = nullptr);
    std::function<void(const SimMove&)> onUse;

private:
    void OnWaitingForMove();
    void Use(const std::string& booster, Kit::int2 cell);
    static Engine::Routine TapWhenAsked(Kit::int2 cell);

    const std::vector<SimMove>* replay_ = nullptr;
    size_t next_ = 0;  // The next recorded use.
    bool usedFirework_ = false;
    Engine::ScopedConnection waiting_;
};

}  // namespace Kestrov::App
