/*
 * Keeps one music player per world, and main makes a headless one on first use when none is
 * installed.
 */
#include "session/IMusicPlayer.h"

#include "engine/World.h"
#include "session/HeadlessMusicPlayer.h"

namespace Kestrov::Session {

namespace {
struct Installed {
    std::unique_ptr<IMusicPlayer> player;
};
}  // namespace

IMusicPlayer& IMusicPlayer::main() {
    auto& installed = Engine::World::Current().State<Installed>();
    if (!installed.player) installed.player = std::make_unique<HeadlessMusicPlayer>();
    return *installed.player;
}

void IMusicPlayer::Install(std::unique_ptr<IMusicPlayer> player) {
    // The previous player is destroyed here, so a reference kept from main does not survive an
    // install.
    Engine::World::Current().State<Installed>().player = std::move(player);
}

}  // namespace Kestrov::Session
