/*
 * Keeps one current profile for each world and takes lives from it, stopping at zero but saving on
 * each call.
 */
#include "session/ProfileStandIn.h"

#include "engine/World.h"

namespace Kestrov::Profile {

namespace {
struct MainUser {
    std::shared_ptr<CurrentUser> user;
};
}  // namespace

std::shared_ptr<CurrentUser>& CurrentUser::main() { return Engine::World::Current().State<MainUser>().user; }

void LifeSystemTask::BurnLife() {
    int& life = user_[ItemID::life];
    if (life > 0) --life;
    user_.Save();
}

}  // namespace Kestrov::Profile
