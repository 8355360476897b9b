/*
 * Fills picture slots from a list of ids, paired by index, and destroys the slots left over, so a
 * shortened set cannot be filled again with more ids.
 */
#include "online/LevelMapAvatars.h"

#include "engine/GameObject.h"
#include "online/UserAvatar.h"

namespace Kestrov::Online {

void LevelMapAvatars::Set(const std::vector<std::string>& userIDs) {
    for (size_t i = 0; i < avatars.size(); ++i) {
        Engine::GameObject* slot = avatars[i].get();
        if (!slot) continue;
        if (i >= userIDs.size()) {
            Engine::GameObject::Destroy(slot);
            continue;
        }
        slot->SetActive(true);
        if (auto* avatar = slot->GetComponent<UserAvatar>()) {
            avatar->facebookUserID = userIDs[i];
            avatar->Refresh();
        }
    }
}

// Points a clone's slots at its own objects instead of the template's.
void LevelMapAvatars::RemapReferences(const Engine::CloneMap& map) {
    for (auto& avatar : avatars)
        if (avatar) avatar = map.Map(avatar.get());
}

}  // namespace Kestrov::Online
