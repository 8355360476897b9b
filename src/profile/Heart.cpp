/*
 * Works out a heart's alpha afresh on each update, so it returns to 1 once its life arrives or no
 * user is current.
 */
#include "profile/Heart.h"

#include "profile/CurrentUser.h"
#include "profile/LifeSystemTask.h"

namespace Kestrov::Profile {

void Heart::Update() {
    alpha = 1;
    CurrentUser* user = CurrentUser::main();
    if (!user) return;
    const LifeSystemTask& lives = *user->lifeSystem;
    if (!lives.IsFull() && user->GetItem(LifeSystemTask::lifeID) == number)
        alpha = lives.GetLifeProgression();
}

}  // namespace Kestrov::Profile
