/*
 * Hurries a level to its end after a press made once its goals are reached. Update notices the
 * press and notes the session in state kept per world; Run then plays a burst of fixed-step world
 * frames for as long as Active finds that same session still playing.
 */
#include "app/PlayFastForward.h"

#include "app/PlayScript.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "rules/LevelRule.h"
#include "session/SessionInfo.h"

namespace Kestrov::App {

namespace {
struct FastForwardState {
    const Session::SessionInfo* session = nullptr;  // The attempt being hurried; null when none.
};
FastForwardState& State() { return Engine::World::Current().State<FastForwardState>(); }

// The goals are reached and the attempt still runs: the bonus (or the page announcing it) is on.
bool Finishing(const Session::SessionInfo* session) {
    const Rules::LevelRule* rule = session ? session->rule() : nullptr;
    return rule && session->isPlaying && rule->targetIsReached;
}
}  // namespace

// Asking also clears the mark once the session has ended or been replaced, so the next attempt
// runs at normal speed until a new press.
bool PlayFastForward::Active() {
    FastForwardState& state = State();
    if (!state.session) return false;
    const Session::SessionInfo* session = Session::SessionInfo::current();
    if (session != state.session || !session->isPlaying) {
        state.session = nullptr;
        return false;
    }
    return true;
}

void PlayFastForward::Update() {
    const Session::SessionInfo* session = Session::SessionInfo::current();
    if (State().session || !Finishing(session) || !Engine::World::Current().input().pointerDown()) return;
    State().session = session;
    Engine::LogMessage("The rest of the level is fast-forwarded");
}

int PlayFastForward::Run(Engine::World& world) {
    if (!Active()) return 0;
    Engine::Clock& clock = world.clock();
    // Mode and step are read before the switch to the script's step, so that the clock can be put
    // back as it was after the burst.
    const bool real = clock.mode() == Engine::Clock::Mode::Real;
    const double step = clock.fixedStep();
    clock.UseFixedStep(PlayScript::kFixedFrameSeconds);
    int frames = 0;
    // Active is asked before every frame because a frame can end the session; the burst then stops
    // short of kFramesPerStep.
    while (frames < kFramesPerStep && Active()) {
        world.Frame();
        ++frames;
    }
    if (real) {
        clock.UseRealTime();
    } else {
        clock.UseFixedStep(step);
    }
    return frames;
}

}  // namespace Kestrov::App
